// ridgeline-cli import: converts foreign lobe files into lobe data files, as the open-lobes
// dialog's conversion modes do, and prints the path of the file written.

#include <algorithm>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/cli_convert_ui.h"
#include "convert/contour_import.h"
#include "convert/drdr_s96_import.h"
#include "convert/quillon_import.h"
#include "convert/tracer_import.h"
#include "setup/setup_file.h"
#include "util/file_names.h"
#include "util/numbers.h"

namespace ridgeline::cli {
namespace {

constexpr int kNothingWritten = -1;

// Prints the destination path on its own line on ctx.Out and returns kExitOk. A successful import
// writes nothing else to standard output, so a script can read the path directly.
int Written(CliContext& ctx, const std::string& dest) {
    ctx.Out << dest << '\n';
    return kExitOk;
}

// The message depends on ui.Refused(). If the CliConvertUi declined to replace an existing
// destination because --force was not given, the user is told to give --force. Otherwise the
// conversion produced nothing. Both cases go through FileError with kNothingWritten.
int NotWritten(CliContext& ctx, const CliConvertUi& ui, const std::string& what) {
    if (ui.Refused()) return FileError(ctx, kNothingWritten, what + ": the destination exists (give --force to replace it)");
    return FileError(ctx, kNothingWritten, what + ": nothing was converted");
}

bool ReadSetupArgument(CliContext& ctx, MeasurementSetup& setup, ValveTrainPair& valveTrains) {
    const std::string path = ctx.Args.Value("--setup");
    // Gives false without reading anything when --setup is absent or empty. Otherwise success
    // means CdfRW returned zero, as the negation shows.
    return !path.empty() && !CdfRW(path, kCdfRead, setup, valveTrains);
}

// Lift tables carry no base circle: --base-circle IN gives it (else 0: pressure angle and radius of
// curvature are not available for the lobes).
ConversionContext LiftTableContext(CliContext& ctx, CliConvertUi& ui) {
    ConversionContext conv{ui, nullptr, ctx.Settings};
    // std::max clamps a negative value to 0, so --base-circle -0.5 gives a radius of 0.
    if (ctx.Args.Has("--base-circle")) conv.BaseCircleRadius = static_cast<float>(std::max(0.0, SafeDouble(ctx.Args.Value("--base-circle"))));
    return conv;
}

int ImportLiftText(CliContext& ctx, const std::vector<std::string>& files, CliConvertUi& ui) {
    // drdr and s96 share this path. Only one source is accepted because exactly one destination
    // path is printed.
    if (files.size() != 1) return UsageError(ctx, "import drdr|s96 takes one SRC");
    // The destination is worked out before converting. A source with no extension is rejected as a
    // usage error before any file is touched.
    const std::string dest = LbfBesideSource(files[0]);
    if (dest.empty()) return UsageError(ctx, "the source name has no extension: " + files[0]);
    LiftTextOptions options;
    // The command line never opens the converted file afterwards; the same holds for the other
    // kinds.
    options.OpenAfter = false;
    options.Metric = ctx.Args.Has("--metric");
    options.Swap = ctx.Args.Has("--swap");
    ConversionContext conv = LiftTableContext(ctx, ui);
    // ConvertLiftTextFiles returns a count. With one source, any result other than 1 means the
    // destination was not written.
    if (ConvertLiftTextFiles(files, options, conv) != 1) return NotWritten(ctx, ui, files[0]);
    return Written(ctx, dest);
}

int ImportTracer(CliContext& ctx, const std::vector<std::string>& files, CliConvertUi& ui) {
    if (files.size() != 1) return UsageError(ctx, "import tracer takes one BASE (folder and base name)");
    MeasurementSetup setup;
    ValveTrainPair valveTrains{};
    // The tracer and quillon kinds both need the setup read from --setup. An unreadable or missing
    // setup stops the command before any conversion starts.
    if (!ReadSetupArgument(ctx, setup, valveTrains))
        return FileError(ctx, kNothingWritten, "cannot read the setup file (--setup FILE.CDF)");
    TracerOptions options;
    options.OpenAfter = false;
    options.Reverse = ctx.Args.Has("--reverse");
    ConversionContext conv{ui, nullptr, ctx.Settings};
    // A zero result means nothing was converted. On success the printed path is BASE with .LBF
    // appended, so data/CAM7 gives data/CAM7.LBF.
    if (ConvertTracerSet(files[0], options, setup, valveTrains, conv) == 0) return NotWritten(ctx, ui, files[0]);
    return Written(ctx, files[0] + ".LBF");
}

int ImportQuillon(CliContext& ctx, const std::vector<std::string>& files, CliConvertUi& ui) {
    if (files.empty()) return UsageError(ctx, "import quillon takes one or more FILE");
    MeasurementSetup setup;
    ValveTrainPair valveTrains{};
    if (!ReadSetupArgument(ctx, setup, valveTrains))
        return FileError(ctx, kNothingWritten, "cannot read the setup file (--setup FILE.CDF)");
    ConversionContext conv{ui, nullptr, ctx.Settings};
    if (ConvertQuillonFiles(files, false, setup, valveTrains, conv) == 0) return NotWritten(ctx, ui, files[0]);
    // The batch goes into the file named by the first file whose name is in the proper format.
    for (const std::string& file : files)
        if (QuillonIdentity id; ParseQuillonName(file, id)) return Written(ctx, QuillonDestination(file));
    // Reached when the conversion reported work but no file name parses as a quillon identity, so
    // no destination path can be named.
    return NotWritten(ctx, ui, files[0]);
}

int ImportContour(CliContext& ctx, const std::vector<std::string>& files, CliConvertUi& ui) {
    if (files.size() != 1) return UsageError(ctx, "import contour takes one FILE");
    ConversionContext conv = LiftTableContext(ctx, ui);
    if (!ConvertContourFile(files[0], false, conv))
        return FileError(ctx, kNothingWritten, files[0] + ": not a readable Contour file, or the write failed");
    const PathParts parts = SplitPathFromFileName(files[0]);
    // The destination keeps the source folder and replaces the extension with .LBF, so /x/run2.ctr
    // gives /x/run2.LBF.
    return Written(ctx, parts.Folder + SplitOffFileExt(parts.Name).Base + ".LBF");
}

int RunImport(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    if (pos.empty()) return UsageError(ctx, "import needs a kind: drdr, s96, tracer, quillon or contour");
    const std::string& kind = pos[0];
    // Holds the positional arguments after the kind and may be empty. Each importer checks the
    // count it needs.
    const std::vector<std::string> files(pos.begin() + 1, pos.end());
    // A single CliConvertUi serves every kind. It writes its messages to ctx.Err, and --force
    // decides whether an existing destination is replaced.
    CliConvertUi ui(ctx.Err, ctx.Args.Has("--force"));
    if (kind == "drdr" || kind == "s96") return ImportLiftText(ctx, files, ui);
    if (kind == "tracer") return ImportTracer(ctx, files, ui);
    if (kind == "quillon") return ImportQuillon(ctx, files, ui);
    if (kind == "contour") return ImportContour(ctx, files, ui);
    return UsageError(ctx, "unknown import kind \"" + kind + "\"");
}

const CommandRegistrar kImport{
    {"import",
     "drdr|s96 SRC [--metric] [--swap] [--base-circle IN] | tracer BASE --setup FILE.CDF [--reverse] | quillon FILE... "
     "--setup FILE.CDF | contour FILE [--base-circle IN]  [--force]",
     "converts foreign lift files into a lobe data file beside the source and prints its path; an existing "
     "destination is replaced only with --force",
     {"--swap", "--reverse", "--force"},
     RunImport}};

}  // namespace
}  // namespace ridgeline::cli
