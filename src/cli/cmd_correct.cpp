// ridgeline-cli correct: from lobes measured after grinding to a corrected table for the grinder,
// with the figures a grinder decides by.

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/json_writer.h"
#include "cli/lobe_argument.h"
#include "inspect/correction_outputs.h"
#include "inspect/grind_correction.h"
#include "util/file_names.h"
#include "util/numbers.h"

namespace ridgeline::cli {
namespace {

// Exit code handed to FileError both when the output file already exists without --force and when
// writing the corrected table fails.
constexpr int kWriteFailed = -1;

// The whole text as one number; nullopt when it is not one.
std::optional<double> WholeNumber(const std::string& text) {
    // ParseNumberPrefix reports how many characters it used, and anything left over refuses the
    // text: "1.5x" parses 1.5 with 3 of 4 characters used, so it gives nullopt.
    std::size_t used = 0;
    const auto value = ParseNumberPrefix(text, &used);
    if (!value || used != text.size()) return std::nullopt;
    return value;
}

// Out must name a .LBF, .S96 or .CSV file, checked in ParseArguments; Step stays 1 cam degree
// unless --step gives another table step.
struct CorrectArguments {
    std::string Out;
    double Step = 1;
    GrindCorrectionOptions Options;
};

// Everything that needs no file, checked before any file is read. Empty when all is well.
std::string ParseArguments(CliContext& ctx, CorrectArguments& a) {
    // The checks run in order (master, out, out kind, then each optional number), and the first
    // problem found is the one returned.
    if (!ctx.Args.Has("--master")) return "correct needs --master FILE.LBF:SHAFT:LOBE";
    a.Out = ctx.Args.Value("--out");
    if (a.Out.empty()) return "correct needs --out FILE.LBF|FILE.S96|FILE.CSV";
    if (!CorrectionOutputKindOf(a.Out)) return "--out must name a .LBF, .S96 or .CSV file, not " + a.Out;
    // The analysis settings go into the options here so that CheckCorrectionOptions and the
    // correction itself see them.
    a.Options.Settings = ctx.Settings;
    if (ctx.Args.Has("--gain")) {
        const auto gain = WholeNumber(ctx.Args.Value("--gain"));
        // Only the number form is tested here; the range that the message names is left to
        // CheckCorrectionOptions at the end.
        if (!gain)
            return "--gain takes a number above 0 and at most 1, not \"" + ctx.Args.Value("--gain") + "\"";
        a.Options.Gain = *gain;
    }
    if (ctx.Args.Has("--max-order")) {
        const auto order = WholeNumber(ctx.Args.Value("--max-order"));
        // The value must be whole: 2.5 casts to 2, and 2 != 2.5, so it is refused.
        if (!order || *order != static_cast<int>(*order))
            return "--max-order takes a whole number, not \"" + ctx.Args.Value("--max-order") + "\"";
        a.Options.MaxOrder = static_cast<int>(*order);
    }
    if (ctx.Args.Has("--wheel-radius")) {
        const auto radius = WholeNumber(ctx.Args.Value("--wheel-radius"));
        if (!radius) return "--wheel-radius takes a length, not \"" + ctx.Args.Value("--wheel-radius") + "\"";
        // The radius is typed in the display unit and is stored converted, like every other
        // length.
        a.Options.WheelRadius = FromDisplay(*radius);
    }
    if (ctx.Args.Has("--step")) {
        const auto step = WholeNumber(ctx.Args.Value("--step"));
        // IsLiftTableStep decides which steps pass; the text lists 1, 0.5 and 0.1.
        if (!step || !IsLiftTableStep(*step))
            return "--step takes 1, 0.5 or 0.1 cam degrees, not \"" + ctx.Args.Value("--step") + "\"";
        a.Step = *step;
    }
    // The last word goes to the option check: its message, or empty when the options hold
    // together.
    return CheckCorrectionOptions(a.Options);
}

// Called whether or not the correction succeeded, so the figures are written on failure too;
// lengths pass through ToDisplay, angles and counts stay raw, and "wheel" is null when there is no
// wheel check.
void WriteFigures(JsonWriter& json, const GrindCorrection& c, const std::vector<std::string>& names) {
    json.Key("used").Value(static_cast<int>(c.Used));
    json.Key("phase_error").Value(c.PhaseError);
    json.Key("error_before_max").Value(ToDisplay(c.ErrorBeforeMax));
    json.Key("scatter_max").Value(ToDisplay(c.ScatterMax));
    json.Key("correction_max").Value(ToDisplay(c.CorrectionMax));
    json.Key("predicted_after_max").Value(ToDisplay(c.PredictedAfterMax));
    json.Key("acceleration_change_max").Value(ToDisplay(c.Checks.AccelerationChangeMax));
    json.Key("velocity_max").Value(ToDisplay(c.Checks.VelocityMax));
    json.Key("acceleration_max").Value(ToDisplay(c.Checks.AccelerationMax));
    json.Key("acceleration_min").Value(ToDisplay(c.Checks.AccelerationMin));
    json.Key("wheel");
    if (c.Checks.Wheel) {
        const WheelCheck& w = *c.Checks.Wheel;
        json.BeginObject();
        json.Key("radius").Value(ToDisplay(w.Radius));
        json.Key("max_pressure_angle").Value(w.MaxPressureAngle);
        json.Key("max_pressure_angle_deg").Value(w.MaxPressureAngleDeg);
        json.Key("min_radius_of_curvature").Value(ToDisplay(w.MinRadiusOfCurvature));
        json.Key("min_radius_deg").Value(w.MinRadiusDeg);
        json.Key("undercut").Array(w.Undercut);
        json.EndObject();
    } else {
        json.Null();
    }
    json.Key("refused").BeginArray();
    for (const RefusedLobe& r : c.Refused) {
        json.BeginObject();
        // r.Index indexes names, which are in the same order as the measured vector given to the
        // correction.
        json.Key("lobe").Value(names[r.Index]);
        json.Key("reason").Value(r.Reason);
        json.EndObject();
    }
    json.EndArray();
}

int RunCorrect(CliContext& ctx) {
    CorrectArguments a;
    if (const std::string problem = ParseArguments(ctx, a); !problem.empty()) return UsageError(ctx, problem);
    // The measured lobes from every --measured come first, then the positional arguments, all in
    // one list.
    std::vector<std::string> given = ctx.Args.Values("--measured");
    for (const std::string& p : ctx.Args.Positional()) given.push_back(p);
    if (given.empty())
        return UsageError(ctx, "correct needs --measured LOBE|FILE.LBF... (the lobes ground and measured)");
    // As export does: nobody is there to answer whether the file may be replaced.
    if (!ctx.Args.Has("--force") && FileExists(NativePath(a.Out)))
        return FileError(ctx, kWriteFailed, a.Out + " exists (give --force to replace it)");

    CamLobe master;
    if (int rc = LoadLobeArgument(ctx, ctx.Args.Value("--master"), master); rc != kExitOk) return rc;
    // The lobe ground from is a copy of the master unless --ground-from names another lobe.
    CamLobe sent = master;
    if (ctx.Args.Has("--ground-from"))
        if (int rc = LoadLobeArgument(ctx, ctx.Args.Value("--ground-from"), sent); rc != kExitOk) return rc;
    std::vector<std::string> names;
    // CollectLobeNames expands each argument into lobe names (a FILE.LBF can give several), and
    // the first failure returns its code.
    for (const std::string& arg : given)
        if (int rc = CollectLobeNames(ctx, arg, names); rc != kExitOk) return rc;
    if (names.empty()) return UsageError(ctx, "the measured lobe data files list no lobes");
    std::vector<CamLobe> measured(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        if (int rc = LoadLobeArgument(ctx, names[i], measured[i]); rc != kExitOk) return rc;

    // The master, the lobe ground from, the measured lobes and the options give the correction,
    // its figures and the refused lobes.
    const GrindCorrection c = CorrectGrindingMaster(master, sent, measured, a.Options);
    // The table is written only when the correction succeeded; a write failure returns before any
    // JSON is printed.
    if (c.Ok())
        if (const std::string failed = WriteCorrectedTable(c.Corrected, a.Out, a.Step, IsMetricDisplay());
            !failed.empty())
            return FileError(ctx, kWriteFailed, failed);

    JsonWriter json(ctx.Out);
    json.BeginObject();
    // On failure "out" is an empty string and a "problem" key follows.
    json.Key("out").Value(c.Ok() ? a.Out : std::string());
    if (!c.Ok()) json.Key("problem").Value(c.Problem);
    WriteFigures(json, c, names);
    json.EndObject();
    json.Finish();
    // On failure the JSON has already gone to the output, and the exit code is the usage error
    // carrying the same problem.
    return c.Ok() ? kExitOk : UsageError(ctx, c.Problem + "; nothing was written");
}

const CommandRegistrar kCorrect{
    {"correct",
     "--master LOBE [--ground-from LOBE] --measured LOBE|FILE.LBF... [--gain G] [--max-order N] "
     "[--wheel-radius IN] [--step DEG] --out FILE.LBF|FILE.S96|FILE.CSV [--force]",
     "a corrected grinding table from lobes ground from the master (or from --ground-from) and measured: "
     "their repeatable lift error after the best-fit phase, orders up to --max-order (30), times --gain "
     "(1), taken off the table; JSON figures and the refused lobes; an existing file is replaced only "
     "with --force",
     {"--force"},
     RunCorrect}};

}  // namespace
}  // namespace ridgeline::cli
