#pragma once
// The project file's view of the workspace: which lobes to write, and how to reopen them.

#include "storage/project_file.h"
#include "workspace/workspace.h"

namespace ridgeline {

class WorkspaceProjectLink : public ProjectWorkspace {
public:
    explicit WorkspaceProjectLink(Workspace& workspace) : m_workspace(workspace) {}

    ProjectLobeList ProjectLobes() const override;
    void ClearLobes() override;
    // Lobe data files only: a Spintron column cannot be reopened until its reader exists.
    bool LoadProjectLobe(const ProjectLobeEntry& entry) override;
    void ApplyProjectLobes(const LoadedProjectLobes& loaded) override;

private:
    Workspace& m_workspace;
};

}  // namespace ridgeline
