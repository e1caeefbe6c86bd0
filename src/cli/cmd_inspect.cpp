// ridgeline-cli inspect: lobes against a master and a tolerance band, with a verdict per lobe and an
// exit code a production script can act on.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_command.h"
#include "cli/json_writer.h"
#include "cli/lobe_argument.h"
#include "inspect/lobe_inspection.h"
#include "inspect/tolerance_file.h"
#include "lobe/finite_lift.h"
#include "storage/lobe_data_file.h"
#include "util/numbers.h"

namespace ridgeline::cli {
namespace {

constexpr int kExitOutOfTolerance = 3;
constexpr std::size_t kDominantOrders = 10;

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
    json.Key("base_circle_offset").Value(ToDisplay(r.BaseCircleOffset));
    json.Key("out_of_band").Array(r.OutOfBand);
    json.Key("dominant_orders").BeginArray();
    for (const Harmonic& h : DominantOrders(r.Harmonics, kDominantOrders)) json.Value(h.Order);
    json.EndArray();
    json.Key("harmonics");
    WriteSpectrum(json, r.Harmonics);
    json.Key("base_circle_harmonics");
    WriteSpectrum(json, r.BaseCircleHarmonics);
    json.EndObject();
}

// Lift that is not a number in a lobe or a master is a fault of its file: nothing is judged.
int RefuseNonFinite(CliContext& ctx, const std::string& name, const CamLobe& lobe) {
    const std::string why = NonFiniteLiftMessage(lobe);
    return why.empty() ? kExitOk : FileError(ctx, kLbfInvalid, name + ": " + why);
}

// A master named by `option`, read and checked; nothing when the option is not given.
int LoadMaster(CliContext& ctx, std::string_view option, std::optional<InspectionMaster>& master) {
    if (!ctx.Args.Has(option)) return kExitOk;
    const std::string name = ctx.Args.Value(option);
    CamLobe lobe;
    if (int rc = LoadLobeArgument(ctx, name, lobe); rc != kExitOk) return rc;
    if (int rc = RefuseNonFinite(ctx, name, lobe); rc != kExitOk) return rc;
    master.emplace(std::move(lobe), ctx.Settings);
    return kExitOk;
}

int RunInspect(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    if (!ctx.Args.Has("--master") && !ctx.Args.Has("--exhaust-master"))
        return UsageError(ctx, "inspect needs --master FILE.LBF:SHAFT:LOBE (or --exhaust-master)");
    if (pos.empty()) return UsageError(ctx, "inspect takes one or more lobes or lobe data files");

    ToleranceBand band = DefaultToleranceBand();
    if (ctx.Args.Has("--tolerance")) {
        const std::string path = ctx.Args.Value("--tolerance");
        ToleranceParseError error;
        if (int flag = ReadToleranceFile(path, band, error); flag != kTolOk) {
            const std::string where = error.Line > 0 ? " line " + std::to_string(error.Line) : "";
            return FileError(ctx, flag, path + where + ": " + error.Text);
        }
    }
    // Intake lobes meet --master, exhaust lobes --exhaust-master: an exhaust lobe judged against an
    // intake master would fail on a phase that means nothing, so without its own master it has none.
    std::optional<InspectionMaster> intakeMaster, exhaustMaster;
    if (int rc = LoadMaster(ctx, "--master", intakeMaster); rc != kExitOk) return rc;
    if (int rc = LoadMaster(ctx, "--exhaust-master", exhaustMaster); rc != kExitOk) return rc;

    std::vector<std::string> names;
    for (const std::string& arg : pos)
        if (int rc = CollectLobeNames(ctx, arg, names); rc != kExitOk) return rc;
    // Every lobe is read before anything is printed, so a file error leaves no half document.
    std::vector<CamLobe> lobes(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (int rc = LoadLobeArgument(ctx, names[i], lobes[i]); rc != kExitOk) return rc;
        if (int rc = RefuseNonFinite(ctx, names[i], lobes[i]); rc != kExitOk) return rc;
    }

    JsonWriter json(ctx.Out);
    json.BeginObject();
    json.Key("lobes").BeginArray();
    int passed = 0, failed = 0, noMaster = 0;
    for (std::size_t i = 0; i < lobes.size(); ++i) {
        const int number = lobes[i].LobeNumber;
        std::optional<InspectionMaster>& m = number > 0 ? intakeMaster : exhaustMaster;
        const InspectionResult r = InspectLobe(lobes[i], number != 0 && m ? &*m : nullptr, band);
        (r.Verdict == InspectionVerdict::Pass ? passed : r.Verdict == InspectionVerdict::Fail ? failed : noMaster) += 1;
        WriteResult(json, names[i], lobes[i], r);
    }
    json.EndArray();
    json.Key("summary").BeginObject();
    json.Key("inspected").Value(passed + failed);
    json.Key("passed").Value(passed);
    json.Key("failed").Value(failed);
    json.Key("no_master").Value(noMaster);
    json.EndObject();
    json.EndObject();
    json.Finish();
    // A lobe without a master did not pass either.
    return failed + noMaster > 0 ? kExitOutOfTolerance : kExitOk;
}

const CommandRegistrar kInspect{
    {"inspect",
     "--master FILE.LBF:SHAFT:LOBE [--exhaust-master FILE.LBF:SHAFT:LOBE] [--tolerance FILE.TOL] "
     "FILE.LBF:SHAFT:LOBE|FILE.LBF...",
     "intake lobes against --master, exhaust lobes against --exhaust-master (without it they have \"no "
     "master\"), and the tolerance band: verdict, phase error, lift and velocity error measured from each "
     "lobe's own base circle, base_circle_offset, runout and harmonic orders 1..90 as JSON; exit 0 when "
     "every lobe is in tolerance, 3 when any is out or has no master, 2 for a file error or lift that is "
     "not a number",
     {},
     RunInspect}};

}  // namespace
}  // namespace ridgeline::cli
