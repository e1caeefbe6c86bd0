/*
 * Opens a project file for a command. Lobes go into the workspace through `WorkspaceProjectLobes`,
 * and the workspace gets its analysis settings as soon as the project's settings have been read.
 * After the read, a reference is ensured and the first lobe is highlighted.
 */
#include "cli/project_opening.h"

#include "cli/stream_ui.h"
#include "storage/project_file.h"
#include "util/data_folders.h"
#include "util/file_names.h"
#include "program/workspace_project.h"

namespace ridgeline::cli {

int OpenProject(CliContext& ctx, const std::string& path, ProjectSettings& settings, Workspace& ws) {
    if (!FileExists(path)) return FileError(ctx, -1, "project file not found: " + path);
    ProjectFileOptions options;
    options.DataRoot = DataFolders::Under(DataFolders::DefaultRoot()).Root;
    ApplyProjectKeyDefaults(settings, options.DataRoot);
    WorkspaceProjectLobes lobes(ws);
    // The callback runs once the settings are read; `--settings`, when given, wins over the
    // project's own settings.
    lobes.OnSettingsRead([&] { ws.SetSettings(ctx.Args.Has("--settings") ? ctx.Settings : MakeAnalysisSettings(settings)); });
    StreamUi ui(ctx.Err);
    if (!ProjectFileRw(path, true, false, settings, lobes, ui, options))
        return FileError(ctx, -1, "cannot read project file " + path);
    ws.EnsureReference();
    // The first lobe is highlighted, or 0 is used when the project opened no lobes.
    ws.SetHighlighted(ws.Count() > 0 ? 1 : 0);
    return kExitOk;
}

}  // namespace ridgeline::cli
