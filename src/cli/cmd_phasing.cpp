// ridgeline-cli phasing: where each lobe of a shaft is ground against the keyway, as JSON.

#include <ostream>

#include "cli/cli_command.h"
#include "cli/json_writer.h"
#include "inspect/phasing.h"
#include "inspect/phasing_report.h"
#include "setup/lobe_id.h"
#include "storage/lobe_data_file.h"
#include "storage/project_settings.h"
#include "util/number_scan.h"

namespace ridgeline::cli {
namespace {

// A number option, or a usage error when it is given but not a number.
bool OptionalNumber(CliContext& ctx, std::string_view name, std::optional<double>& out) {
    // An absent option succeeds and leaves `out` empty. A present one takes whatever
    // WholeTextNumber makes of its text, so text that is not wholly a number leaves `out` without
    // a value and returns false, which the callers turn into a usage error.
    if (!ctx.Args.Has(name)) return true;
    out = WholeTextNumber(ctx.Args.Value(name));
    return out.has_value();
}

// The command's output is either JSON or the phasing report text. All option checks, and the
// header read, finish before the lift curves are read for centerlines.
int RunPhasing(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    if (pos.size() != 1) return UsageError(ctx, "phasing takes one FILE.LBF");
    std::optional<double> shaft;
    PhasingNominal nominal;
    // The range is checked only when --shaft is given; an absent shaft later becomes 0 for
    // LobePhasing.
    if (!OptionalNumber(ctx, "--shaft", shaft) || (shaft && (*shaft < 1 || *shaft > kShaftCount)))
        return UsageError(ctx, "--shaft takes a shaft number 1..4");
    std::optional<double> intakeCl, exhaustCl;
    if (!OptionalNumber(ctx, "--intake-cl", intakeCl) || !OptionalNumber(ctx, "--exhaust-cl", exhaustCl) ||
        !OptionalNumber(ctx, "--lsa", nominal.Lsa))
        return UsageError(ctx, "--intake-cl and --exhaust-cl take crank degrees (the exhaust before TDC), "
                               "--lsa cam degrees");
    // Cam cards give the intake centerline after TDC and the exhaust centerline before TDC, both in
    // crank degrees; the phasing works in engine-referred cam degrees, exhausts negative.
    if (intakeCl) nominal.IntakeCenterline = *intakeCl / 2;
    // The exhaust is negated because cam cards give it before TDC. For example, --exhaust-cl 114
    // becomes -57 cam degrees, and the intake line above turns --intake-cl 106 into 53.
    if (exhaustCl) nominal.ExhaustCenterline = -*exhaustCl / 2;
    LbfImage image;
    // The header is read first, so a file that is not a readable LBF stops with its LBF error text
    // before any lift curve is read.
    if (const int f = C2HeadRead(pos[0], image); f != kLbfOk)
        return FileError(ctx, f, std::string(LbfErrorText(f)) + ": " + pos[0]);
    std::string unreadable;
    int flag = kLbfOk;
    // A non-empty `unreadable` is the message for a lift curve that could not be read, and `flag`
    // carries its error number into the exit.
    const PhasingCenterlines centerlines = PhasingCenterlinesFromLift(pos[0], ctx.Settings, unreadable, flag);
    if (!unreadable.empty()) return FileError(ctx, flag, unreadable);

    // Shaft 0 asks LobePhasing for every shaft; otherwise the given number is truncated to an int.
    const auto shafts = LobePhasing(image, nominal, shaft ? static_cast<int>(*shaft) : 0, centerlines);
    // With --report, the text goes out in its file form and no JSON is written.
    if (ctx.Args.Has("--report")) {
        ctx.Out << PhasingReport(pos[0], shafts, ReportSettings{}, {OutDevice::File, {}, {}}).Output();
        return kExitOk;
    }
    // The units object comes first, then one object per shaft, holding its lobes, its per-cylinder
    // separations and its spread.
    JsonWriter json(ctx.Out);
    json.BeginObject();
    json.Key("units").BeginObject();
    json.Key("angle").Value("cam degrees");
    json.Key("nominal").Value("cam degrees");
    json.Key("error").Value("cam degrees");
    json.Key("lsa").Value("cam degrees");
    json.EndObject();
    json.Key("shafts").BeginArray();
    for (const ShaftPhasing& s : shafts) {
        json.BeginObject();
        json.Key("shaft").Value(s.Shaft);
        json.Key("datum").Value(PhasingDatumText(s));
        json.Key("lobes").BeginArray();
        for (const PhasingLobe& l : s.Lobes) {
            json.BeginObject();
            json.Key("id").Value(CNo2LobeIDString(l.LobeNumber));
            json.Key("lobe").Value(l.LobeNumber);
            json.Key("angle").Value(l.Angle);
            json.Key("nominal").Value(l.Nominal);
            json.Key("error").Value(l.Error);
            json.EndObject();
        }
        json.EndArray();
        json.Key("separation").BeginArray();
        for (const PhasingSeparation& sep : s.Separations) {
            json.BeginObject();
            json.Key("cylinder").Value(sep.Cylinder);
            json.Key("lsa").Value(sep.Lsa);
            json.EndObject();
        }
        json.EndArray();
        json.Key("spread").Value(s.Spread);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.Finish();
    return kExitOk;
}

const CommandRegistrar kPhasing{
    {"phasing",
     "FILE.LBF [--shaft N] [--intake-cl CRANK_DEG] [--exhaust-cl CRANK_DEG] [--lsa CAM_DEG] [--report]",
     "each lobe's angle from the keyway (or lobe 1), its nominal and error (cam degrees), the lobe "
     "separation per cylinder (cam degrees), as JSON (or the phasing report with --report); each "
     "lobe is placed by the centerline of its lift curve (the centerline method of --settings); "
     "--intake-cl and --exhaust-cl are crank degrees as cam cards give them (the exhaust before TDC)",
     {"--report"},
     RunPhasing}};

}  // namespace
}  // namespace ridgeline::cli
