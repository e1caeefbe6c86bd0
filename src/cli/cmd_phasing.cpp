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
    if (!ctx.Args.Has(name)) return true;
    out = WholeTextNumber(ctx.Args.Value(name));
    return out.has_value();
}

int RunPhasing(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    if (pos.size() != 1) return UsageError(ctx, "phasing takes one FILE.LBF");
    std::optional<double> shaft;
    PhasingNominal nominal;
    if (!OptionalNumber(ctx, "--shaft", shaft) || (shaft && (*shaft < 1 || *shaft > kShaftCount)))
        return UsageError(ctx, "--shaft takes a shaft number 1..4");
    if (!OptionalNumber(ctx, "--intake-cl", nominal.IntakeCenterline) ||
        !OptionalNumber(ctx, "--exhaust-cl", nominal.ExhaustCenterline) ||
        !OptionalNumber(ctx, "--lsa", nominal.Lsa))
        return UsageError(ctx, "--intake-cl, --exhaust-cl and --lsa take cam degrees");
    LbfImage image;
    if (const int flag = C2HeadRead(pos[0], image); flag != kLbfOk)
        return FileError(ctx, flag, std::string(LbfErrorText(flag)) + ": " + pos[0]);

    const auto shafts = LobePhasing(image, nominal, shaft ? static_cast<int>(*shaft) : 0);
    if (ctx.Args.Has("--report")) {
        ctx.Out << PhasingReport(pos[0], shafts, ReportSettings{}, {OutDevice::File, {}, {}}).Output();
        return kExitOk;
    }
    JsonWriter json(ctx.Out);
    json.BeginObject();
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
     "FILE.LBF [--shaft N] [--intake-cl DEG] [--exhaust-cl DEG] [--lsa DEG] [--report]",
     "each lobe's angle from the keyway (or lobe 1), its nominal and error, the lobe "
     "separation per cylinder, as JSON (or the phasing report with --report)",
     {"--report"},
     RunPhasing}};

}  // namespace
}  // namespace ridgeline::cli
