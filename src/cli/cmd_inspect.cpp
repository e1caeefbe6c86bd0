// ridgeline-cli inspect: lobes against a master and a tolerance band, with a verdict per lobe and an
// exit code a production script can act on.

#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/json_writer.h"
#include "cli/lobe_argument.h"
#include "inspect/lobe_inspection.h"
#include "inspect/tolerance_file.h"
#include "storage/lobe_data_file.h"
#include "util/numbers.h"

namespace ridgeline::cli {
namespace {

// Exit code returned when at least one lobe fails. It lets a script tell out-of-tolerance lobes
// apart from success (0) and from usage or file errors.
constexpr int kExitOutOfTolerance = 3;
// The number of orders listed under dominant_orders for each lobe. The full spectrum is still
// written under harmonics.
constexpr std::size_t kDominantOrders = 10;

// Writes one object per harmonic. The amplitude goes through ToDisplay into the display unit,
// while order and phase are written as stored.
void WriteSpectrum(JsonWriter& json, const std::vector<Harmonic>& spectrum) {
    json.BeginArray();
    for (const Harmonic& h : spectrum) {
        json.BeginObject();
        json.Key("order").Value(h.Order);
        json.Key("amplitude").Value(ToDisplay(h.Amplitude));
        json.Key("phase").Value(h.Phase);
        json.EndObject();
    }
    json.EndArray();
}

// Length fields (lift, velocity and runout errors) pass through ToDisplay. The _deg fields and the
// phase errors are written unconverted.
void WriteResult(JsonWriter& json, const std::string& name, const CamLobe& lobe, const InspectionResult& r) {
    json.BeginObject();
    json.Key("id").Value(CNo2LobeIDString(lobe.LobeNumber));
    json.Key("name").Value(name);
    json.Key("verdict").Value(VerdictText(r.Verdict));
    json.Key("failed").Value(r.Failed);
    json.Key("phase_error").Value(r.PhaseError);
    json.Key("phase_error_crank").Value(r.PhaseErrorCrank());
    json.Key("lift_error_max").Value(ToDisplay(r.LiftErrorMax));
    json.Key("lift_error_max_deg").Value(r.LiftErrorMaxDeg);
    json.Key("lift_error_min").Value(ToDisplay(r.LiftErrorMin));
    json.Key("lift_error_min_deg").Value(r.LiftErrorMinDeg);
    json.Key("velocity_error_max").Value(ToDisplay(r.VelocityErrorMax));
    json.Key("velocity_error_max_deg").Value(r.VelocityErrorMaxDeg);
    json.Key("runout").Value(ToDisplay(r.Runout));
    json.Key("out_of_band").Array(r.OutOfBand);
    json.Key("dominant_orders").BeginArray();
    // DominantOrders chooses at most kDominantOrders entries from r.Harmonics, and only their
    // order numbers are written here.
    for (const Harmonic& h : DominantOrders(r.Harmonics, kDominantOrders)) json.Value(h.Order);
    json.EndArray();
    json.Key("harmonics");
    WriteSpectrum(json, r.Harmonics);
    json.Key("base_circle_harmonics");
    WriteSpectrum(json, r.BaseCircleHarmonics);
    json.EndObject();
}

int RunInspect(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    if (!ctx.Args.Has("--master")) return UsageError(ctx, "inspect needs --master FILE.LBF:SHAFT:LOBE");
    if (pos.empty()) return UsageError(ctx, "inspect takes one or more lobes or lobe data files");

    ToleranceBand band = DefaultToleranceBand();
    if (ctx.Args.Has("--tolerance")) {
        const std::string path = ctx.Args.Value("--tolerance");
        ToleranceParseError error;
        // On failure, the flag returned by ReadToleranceFile becomes the exit code. " line N" is
        // added only when the parser reported a positive line number.
        if (int flag = ReadToleranceFile(path, band, error); flag != kTolOk) {
            const std::string where = error.Line > 0 ? " line " + std::to_string(error.Line) : "";
            return FileError(ctx, flag, path + where + ": " + error.Text);
        }
    }
    CamLobe intakeMaster;
    // The master is loaded before any lobe names are collected, so a bad --master fails before the
    // lobes are read.
    if (int rc = LoadLobeArgument(ctx, ctx.Args.Value("--master"), intakeMaster); rc != kExitOk) return rc;
    InspectionMaster master(intakeMaster, ctx.Settings);
    // Left empty when --exhaust-master is absent. Every lobe is then compared with the intake
    // master.
    std::optional<InspectionMaster> exhaustMaster;
    if (ctx.Args.Has("--exhaust-master")) {
        CamLobe lobe;
        if (int rc = LoadLobeArgument(ctx, ctx.Args.Value("--exhaust-master"), lobe); rc != kExitOk)
            return rc;
        exhaustMaster.emplace(lobe, ctx.Settings);
    }

    std::vector<std::string> names;
    // Each positional argument may name one lobe or a whole file. CollectLobeNames expands it into
    // names, and names[i] becomes the name of lobes[i] in the output.
    for (const std::string& arg : pos)
        if (int rc = CollectLobeNames(ctx, arg, names); rc != kExitOk) return rc;
    // Every lobe is read before anything is printed, so a file error leaves no half document.
    std::vector<CamLobe> lobes(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        if (int rc = LoadLobeArgument(ctx, names[i], lobes[i]); rc != kExitOk) return rc;

    JsonWriter json(ctx.Out);
    json.BeginObject();
    json.Key("lobes").BeginArray();
    int passed = 0, failed = 0;
    for (std::size_t i = 0; i < lobes.size(); ++i) {
        // The sign of LobeNumber chooses the master. A negative number uses the exhaust master
        // when one was given; anything else uses the intake master.
        InspectionMaster& m = exhaustMaster && lobes[i].LobeNumber < 0 ? *exhaustMaster : master;
        const InspectionResult r = InspectLobe(lobes[i], &m, band);
        (r.Verdict == InspectionVerdict::Pass ? passed : failed) += 1;
        WriteResult(json, names[i], lobes[i], r);
    }
    json.EndArray();
    json.Key("summary").BeginObject();
    json.Key("inspected").Value(static_cast<int>(lobes.size()));
    json.Key("passed").Value(passed);
    json.Key("failed").Value(failed);
    json.EndObject();
    json.EndObject();
    json.Finish();
    // For example, 4 passed and 1 failed returns 3; 5 passed and 0 failed returns 0.
    return failed > 0 ? kExitOutOfTolerance : kExitOk;
}

const CommandRegistrar kInspect{
    {"inspect",
     "--master FILE.LBF:SHAFT:LOBE [--exhaust-master FILE.LBF:SHAFT:LOBE] [--tolerance FILE.TOL] "
     "FILE.LBF:SHAFT:LOBE|FILE.LBF...",
     "each lobe against the master (exhaust lobes against --exhaust-master when given) and the tolerance "
     "band: verdict, phase error, lift and velocity error, runout and harmonic orders 1..90 as JSON; exit 0 "
     "when every lobe is in tolerance, 3 when any is out",
     {},
     RunInspect}};

}  // namespace
}  // namespace ridgeline::cli
