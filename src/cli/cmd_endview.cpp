// ridgeline-cli endview: the end view of a camshaft as a picture file.
//
// The command line links only the core, which has no drawing library; the core writes the picture
// as SVG itself. A .png or .pdf name is refused with a message that points to the desktop program's
// end view window, which paints the same model with Qt, rather than pulling a drawing library into
// the tool.

#include <ostream>

#include "cli/cli_command.h"
#include "inspect/end_view.h"
#include "lobe/lbf_error.h"
#include "util/file_io.h"
#include "util/file_names.h"
#include "util/number_scan.h"

namespace ridgeline::cli {
namespace {

std::string LowerExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

int RunEndView(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    if (pos.size() != 1 || !ctx.Args.Has("--out"))
        return UsageError(ctx, "endview takes one FILE.LBF and --out FILE.svg");
    int shaft = 0;
    if (ctx.Args.Has("--shaft")) {
        const auto n = WholeTextNumber(ctx.Args.Value("--shaft"));
        if (!n || *n < 1 || *n > kShaftCount || *n != static_cast<int>(*n))
            return UsageError(ctx, "--shaft takes a shaft number 1..4");
        shaft = static_cast<int>(*n);
    }
    const std::string out = ctx.Args.Value("--out");
    const std::string ext = LowerExtension(out);
    if (ext == "png" || ext == "pdf")
        return UsageError(ctx,
                          "the command line writes the end view as SVG only (it links no drawing library); "
                          "PNG and PDF are saved from the desktop program's End View window");
    if (ext != "svg") return UsageError(ctx, "--out takes a file name ending in .svg");

    EndView view;
    if (const int flag = LoadEndView(pos[0], shaft, ctx.Settings, view); flag != kLbfOk)
        return FileError(ctx, flag, std::string(LbfErrorText(flag)) + ": " + pos[0]);
    if (!WriteFileAtomically(out, EndViewSvg(view))) return FileError(ctx, -1, "cannot write " + out);
    return kExitOk;
}

const CommandRegistrar kEndView{
    {"endview",
     "FILE.LBF [--shaft N] --out FILE.svg",
     "writes the end view of a camshaft (every lobe at its ground angle, the journals and "
     "the keyway) as an SVG picture",
     {},
     RunEndView}};

}  // namespace
}  // namespace ridgeline::cli
