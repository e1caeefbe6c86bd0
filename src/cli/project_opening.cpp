#include "cli/project_opening.h"

#include <ostream>

#include "storage/project_file.h"
#include "util/data_folders.h"
#include "util/file_names.h"
#include "util/user_interface.h"
#include "workspace/workspace_project.h"

namespace ridgeline::cli {
namespace {

// The first pass only wants the settings: no lobe opens.
class SettingsOnly : public ProjectWorkspace {
public:
    ProjectLobeList ProjectLobes() const override { return {}; }
    void ClearLobes() override {}
    bool LoadProjectLobe(const ProjectLobeEntry&) override { return false; }
    void ApplyProjectLobes(const LoadedProjectLobes&) override {}
};

// Messages go to `out` (or nowhere) one line each; questions are answered No.
class StreamUi : public UserInterface {
public:
    explicit StreamUi(std::ostream* out) : m_out(out) {}
    void Message(std::string_view text, std::string_view, MsgIcon) override {
        if (m_out) *m_out << text << '\n';
        m_text += std::string(text) + ' ';
    }
    Answer Ask(std::string_view, std::string_view, MsgIcon, bool) override { return Answer::No; }
    const std::string& Text() const { return m_text; }

private:
    std::ostream* m_out;
    std::string m_text;
};

}  // namespace

int OpenProject(CliContext& ctx, const std::string& path, ProjectSettings& settings, Workspace& ws) {
    if (!FileExists(path)) return FileError(ctx, -1, "project file not found: " + path);
    ProjectFileOptions options;
    options.DataRoot = DataFolders::Under(DataFolders::DefaultRoot()).Root;
    ApplyProjectKeyDefaults(settings, options.DataRoot);
    // The program derives a project's lobes under the settings it holds when the read begins; here
    // those are the project's own, so the figures do not depend on what was open before.
    SettingsOnly none;
    StreamUi quiet(nullptr);
    if (!ProjectFileRw(path, true, false, settings, none, quiet, options))
        return FileError(ctx, -1, "cannot read project file " + path + ": " + quiet.Text());
    ws.SetSettings(ctx.Args.Has("--settings") ? ctx.Settings : MakeAnalysisSettings(settings));
    WorkspaceProjectLobes lobes(ws);
    StreamUi ui(&ctx.Err);
    if (!ProjectFileRw(path, true, false, settings, lobes, ui, options))
        return FileError(ctx, -1, "cannot read project file " + path);
    ws.EnsureReference();
    ws.SetHighlighted(ws.Count() > 0 ? 1 : 0);
    return kExitOk;
}

}  // namespace ridgeline::cli
