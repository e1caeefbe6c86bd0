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

    ProjectLobeList ProjectLobes() const override;
    void ClearLobes() override;
    bool LoadProjectLobe(const ProjectLobeEntry& entry) override;
    void ApplyProjectLobes(const LoadedProjectLobes& loaded) override;

private:
    Workspace& m_ws;
    CsvLoader m_csvLoader;
};

}  // namespace ridgeline
