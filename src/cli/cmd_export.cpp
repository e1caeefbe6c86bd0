// ridgeline-cli export: lobes to the foreign text formats, and whole lobe data files to the early
// version of the format.

#include <ostream>

#include "cli/cli_command.h"
#include "cli/lobe_argument.h"
#include "convert/early_version_export.h"
#include "convert/text_export.h"
#include "util/file_names.h"

namespace ridgeline::cli {
namespace {

// Exit code given to FileError for an existing file without --force and for a write that fails.
constexpr int kExportFailed = -1;

// Replacing an existing file needs --force: nobody is there to answer the question.
bool MayWrite(CliContext& ctx, const std::string& path) {
    // True when --force is given or no file exists yet at the path.
    return ctx.Args.Has("--force") || !FileExists(NativePath(path));
}

int ExistsError(CliContext& ctx, const std::string& path) {
    return FileError(ctx, kExportFailed, path + " exists (give --force to replace it)");
}

int WriteText(CliContext& ctx, const std::string& path, const std::string& text) {
    if (!MayWrite(ctx, path)) return ExistsError(ctx, path);
    if (!WriteExportFile(path, text)) return FileError(ctx, kExportFailed, "cannot write " + path);
    return kExitOk;
}

// ChooseDrDrLobes returns indexes into the pointer list; a negative index passes nullptr for that
// valve to DrDrExportText.
int ExportDrDr(CliContext& ctx, const std::vector<CamLobe>& lobes, const std::string& out) {
    std::vector<const CamLobe*> tagged;
    for (const CamLobe& lobe : lobes) tagged.push_back(&lobe);
    const DrDrChoice choice = ChooseDrDrLobes(tagged);
    const CamLobe* intake = choice.Intake >= 0 ? tagged[static_cast<std::size_t>(choice.Intake)] : nullptr;
    const CamLobe* exhaust = choice.Exhaust >= 0 ? tagged[static_cast<std::size_t>(choice.Exhaust)] : nullptr;
    return WriteText(ctx, out, DrDrExportText(intake, exhaust, ctx.Settings));
}

// Any kind other than s96 or mvl (here cmf) gets the cam motion text; at198 is used only by S96.
std::string OneLobeText(const std::string& kind, const CamLobe& lobe, bool at198) {
    if (kind == "s96") return S96ExportText(lobe, at198);
    if (kind == "mvl") return ValveMotionText(lobe);
    return CamMotionText(lobe);
}

int ExportLobes(CliContext& ctx, const std::string& kind, const std::vector<std::string>& names) {
    const std::vector<std::string> outs = ctx.Args.Values("--out");
    if (names.empty() || outs.empty()) return UsageError(ctx, "export " + kind + " takes LOBE... --out FILE");
    // drdr puts every lobe into one file; the other kinds need one --out per lobe, matched by
    // order.
    const bool onePerFile = kind != "drdr";
    if (onePerFile && outs.size() != names.size())
        return UsageError(ctx, "export " + kind + " writes one file per lobe: give one --out FILE for each LOBE");
    std::vector<CamLobe> lobes(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        if (const int rc = LoadLobeArgument(ctx, names[i], lobes[i]); rc != kExitOk) return rc;
    // For drdr only the last --out is used.
    if (!onePerFile) return ExportDrDr(ctx, lobes, outs.back());
    // Files are written in order and the loop stops at the first failure, leaving the files
    // already written in place.
    for (std::size_t i = 0; i < lobes.size(); ++i)
        if (const int rc = WriteText(ctx, outs[i], OneLobeText(kind, lobes[i], ctx.Args.Has("--at198"))); rc != kExitOk)
            return rc;
    return kExitOk;
}

int ExportEarly(CliContext& ctx, const std::vector<std::string>& files) {
    const std::string out = ctx.Args.Value("--out");
    if (files.size() != 1 || out.empty()) return UsageError(ctx, "export lbf-early takes SRC.LBF --out DEST.LBF");
    if (!MayWrite(ctx, out)) return ExistsError(ctx, out);
    // A nonzero flag from the converter becomes the exit code handed to FileError.
    if (const int flag = ExportEarlyVersionFile(files[0], out); flag != 0)
        return FileError(ctx, flag, "An error occured while trying to convert " + files[0]);
    return kExitOk;
}

int RunExport(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    if (pos.empty()) return UsageError(ctx, "export needs a kind: drdr, s96, mvl, cmf or lbf-early");
    const std::string& kind = pos[0];
    // Everything after the kind word is handed on: lobe arguments, or the one source file for
    // lbf-early.
    const std::vector<std::string> rest(pos.begin() + 1, pos.end());
    if (kind == "lbf-early") return ExportEarly(ctx, rest);
    if (kind == "drdr" || kind == "s96" || kind == "mvl" || kind == "cmf") return ExportLobes(ctx, kind, rest);
    return UsageError(ctx, "unknown export kind \"" + kind + "\"");
}

const CommandRegistrar kExport{
    {"export",
     "drdr|s96|mvl|cmf LOBE... --out FILE [--at198] [--metric] [--force] | lbf-early SRC.LBF --out DEST.LBF [--force]",
     "writes lobes as Doctor Doctor (the first two lobes), S96, 4stHEAD valve or cam motion files (one --out per "
     "lobe), or a lobe data file in the early version; an existing file is replaced only with --force",
     {"--at198", "--force"},
     RunExport}};

}  // namespace
}  // namespace ridgeline::cli
