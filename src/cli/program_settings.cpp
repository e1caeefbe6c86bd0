/*
 * Sets up the program settings a command runs under. `--metric` sets the display unit, and
 * `--settings FILE.PRJ` is read through the project-file reader. The reader gets a workspace that
 * takes no lobes and a user interface that gathers messages, and the settings it reads replace
 * `ctx.Settings`. Without `--settings`, `ctx.Settings` is left as it was.
 */
#include "cli/program_settings.h"

#include <sstream>

#include "storage/project_file.h"
#include "storage/project_settings.h"
#include "util/data_folders.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "util/user_interface.h"

namespace ridgeline::cli {
namespace {

// Reading settings only: the project's lobes are not opened.
class NoLobes : public ProjectWorkspace {
public:
    // Reports an empty lobe list and refuses every lobe, so the reader takes only the settings
    // from the project.
    ProjectLobeList ProjectLobes() const override { return {}; }
    void ClearLobes() override {}
    bool LoadProjectLobe(const ProjectLobeEntry&) override { return false; }
    void ApplyProjectLobes(const LoadedProjectLobes&) override {}
};

class CollectingUi : public UserInterface {
public:
    std::string Text;
    // Each core message becomes one line of `Text`, which is appended to the error when the read
    // fails.
    void Message(std::string_view text, std::string_view, MsgIcon) override { Text += std::string(text) + "\n"; }
    Answer Ask(std::string_view, std::string_view, MsgIcon, bool) override { return Answer::No; }
};

}  // namespace

int ApplyProgramSettings(CliContext& ctx) {
    // The display unit is set first, so `--metric` takes effect even when no settings file is
    // given.
    SetMetricDisplay(ctx.Args.Has("--metric"));
    if (!ctx.Args.Has("--settings")) return kExitOk;
    std::string path = ctx.Args.Value("--settings");
    if (!FileExists(path)) return FileError(ctx, -1, "settings project file not found: " + path);
    ProjectSettings settings;
    ProjectFileOptions options;
    options.DataRoot = DataFolders::Under(DataFolders::DefaultRoot()).Root;
    // Defaults are placed in `settings` before the read, which then fills it from the file.
    ApplyProjectKeyDefaults(settings, options.DataRoot);
    NoLobes none;
    CollectingUi ui;
    if (!ProjectFileRw(path, true, false, settings, none, ui, options))
        return FileError(ctx, -1, "cannot read settings from " + path + ": " + ui.Text);
    ctx.Settings = MakeAnalysisSettings(settings);
    return kExitOk;
}

}  // namespace ridgeline::cli
