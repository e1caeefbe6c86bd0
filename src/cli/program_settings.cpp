#include "cli/program_settings.h"

#include "util/file_names.h"
#include "util/numbers.h"

namespace ridgeline::cli {

int ApplyProgramSettings(CliContext& ctx) {
    SetMetricDisplay(ctx.Args.Has("--metric"));
    if (ctx.Args.Has("--settings")) {
        std::string path = ctx.Args.Value("--settings");
        if (!FileExists(path)) return FileError(ctx, -1, "settings project file not found: " + path);
    }
    return kExitOk;
}

}  // namespace ridgeline::cli
