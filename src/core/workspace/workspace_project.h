#pragma once
// The workspace as the project file sees it: the open lobes it writes, and the lobes it reopens.

#include <functional>
#include <string>

#include "storage/project_file.h"
#include "workspace/workspace.h"

namespace ridgeline {

class WorkspaceProjectLobes : public ProjectWorkspace {
public:
    // Opens the Spintron column of a CSV file as a lobe; false when it cannot.
    using CsvLoader = std::function<bool(const std::string& file, const std::string& column, CamLobe& lobe)>;

    explicit WorkspaceProjectLobes(Workspace& ws, CsvLoader csvLoader = {})
        : m_ws(ws), m_csvLoader(std::move(csvLoader)) {}

    // Runs once a read has its settings and before any lobe opens, so that the lobes are derived
    // under the project's own settings (the caller installs them in the workspace).
    void OnSettingsRead(std::function<void()> settingsRead) { m_settingsRead = std::move(settingsRead); }

    ProjectLobeList ProjectLobes() const override;
    void ClearLobes() override;
    bool LoadProjectLobe(const ProjectLobeEntry& entry) override;
    void ApplyProjectLobes(const LoadedProjectLobes& loaded) override;

private:
    Workspace& m_ws;
    CsvLoader m_csvLoader;
    std::function<void()> m_settingsRead;
};

}  // namespace ridgeline
