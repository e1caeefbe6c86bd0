// ridgeline-cli spintron: one column of a Spintron CSV file opened as a lobe, printed as `curves`
// prints a lobe.

#include <ostream>

#include "cli/cli_command.h"
#include "cli/curves_csv.h"
#include "convert/spintron_import.h"
#include "util/file_io.h"
#include "util/file_names.h"

namespace ridgeline::cli {
namespace {

// The flag passed to FileError both when the file cannot be read and when no lobe comes out of it.
constexpr int kNotOpened = -1;

int RunSpintron(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    const std::string column = ctx.Args.Value("--column");
    // Both one positional file and a non-empty --column are required.
    if (pos.size() != 1 || column.empty()) return UsageError(ctx, "spintron takes FILE.CSV --column \"NAME\"");
    const auto bytes = ReadWholeFile(NativePath(pos[0]));
    if (!bytes) return FileError(ctx, kNotOpened, "cannot read " + pos[0]);
    CamLobe lobe;
    // The whole file is passed as text. Any false result is reported as a missing column.
    if (!SpintronLobeOf(pos[0], std::string(bytes->begin(), bytes->end()), column, ctx.Settings, lobe))
        return FileError(ctx, kNotOpened, "no column \"" + column + "\" in " + pos[0]);
    WriteCurvesCsv(ctx.Out, lobe);
    return kExitOk;
}

const CommandRegistrar kSpintron{{"spintron", "FILE.CSV --column \"NAME\"",
                                  "one column of a Spintron CSV file (named like \"4000 RPM\") as the curves CSV",
                                  {}, RunSpintron}};

}  // namespace
}  // namespace ridgeline::cli
