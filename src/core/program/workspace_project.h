#pragma once
// The workspace as the project file sees it: the open lobes it writes, and the lobes it reopens.

#include <functional>
#include <string>

#include "storage/project_file.h"
#include "workspace/workspace.h"

namespace ridgeline {

// Lobe data file entries reopen from their files; Spintron entries (a ".CSV" file) reopen the
// column their rpm names, under the workspace's settings.
class WorkspaceProjectLobes : public ProjectWorkspace {
public:
    explicit WorkspaceProjectLobes(Workspace& ws) : m_ws(ws) {}

    // Runs once a read has its settings and before any lobe opens, so that the lobes are derived
    // under the project's own settings (the caller installs them in the workspace).
    void OnSettingsRead(std::function<void()> settingsRead) { m_settingsRead = std::move(settingsRead); }

    ProjectLobeList ProjectLobes() const override;
    void ClearLobes() override;
    bool LoadProjectLobe(const ProjectLobeEntry& entry) override;
    void ApplyProjectLobes(const LoadedProjectLobes& loaded) override;

private:
    Workspace& m_ws;
    std::function<void()> m_settingsRead;
};

}  // namespace ridgeline
