// ridgeline-cli curves: every curve of one lobe as CSV.

#include "cli/cli_command.h"
#include "cli/curves_csv.h"
#include "cli/lobe_argument.h"

namespace ridgeline::cli {
namespace {

// Takes exactly one lobe argument, loads it, and hands it to WriteCurvesCsv on ctx.Out. If the
// lobe fails to load, the loader's code is returned and no CSV is written, so a bad lobe never
// leaves a partial table on the output.
int RunCurves(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    if (pos.size() != 1) return UsageError(ctx, "curves takes one lobe, FILE.LBF:SHAFT:LOBE");
    CamLobe lobe;
    if (int rc = LoadLobeArgument(ctx, pos[0], lobe); rc != kExitOk) return rc;
    WriteCurvesCsv(ctx.Out, lobe);
    return kExitOk;
}

const CommandRegistrar kCurves{{"curves",
                                "FILE.LBF:SHAFT:LOBE",
                                "every curve of the lobe as CSV, one row per degree of its grid -180..180; the last column, "
                                "true_deg, is the row's true cam angle (grid degree plus the lobe's fractional shift)",
                                {},
                                RunCurves}};

}  // namespace
}  // namespace ridgeline::cli
