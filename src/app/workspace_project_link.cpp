/*
 * Adapts the workspace to the project file's interface. It lists the open lobes as project
 * entries, clears them, reopens lobe files one at a time, and then reapplies tags, mates and the
 * reference. Workspace rows are numbered from 1.
 */
#include "app/workspace_project_link.h"

#include "storage/lbf_error.h"

namespace ridgeline {

ProjectLobeList WorkspaceProjectLink::ProjectLobes() const {
    ProjectLobeList list;
    for (int i = 1; i <= m_workspace.Count(); ++i) {
        const CamLobe& lobe = m_workspace.Lobe(i);
        ProjectLobeEntry e;
        e.File = lobe.PathFile;
        e.Shaft = lobe.ShaftNumber;
        e.Lobe = lobe.LobeNumber;
        e.Color = lobe.PlotColor;
        e.Mate = lobe.Mate;
        // Only the row equal to the workspace's reference row is flagged as the reference.
        e.Tagged = m_workspace.Row(i).Tagged;
        e.Reference = i == m_workspace.Reference();
        e.Rpm = lobe.Rpm;
        list.push_back(e);
    }
    return list;
}

void WorkspaceProjectLink::ClearLobes() {
    m_workspace.CloseAll();
    // After everything is closed, the highlight is put back on row 1.
    m_workspace.SetHighlighted(1);
}

bool WorkspaceProjectLink::LoadProjectLobe(const ProjectLobeEntry& entry) {
    // Spintron entries return false without touching the workspace. Other entries count as loaded
    // only when the loader returns kLbfOk.
    if (IsSpintronEntry(entry)) return false;
    return m_workspace.LoadLBFFile(entry.File, entry.Shaft, entry.Lobe) == kLbfOk;
}

void WorkspaceProjectLink::ApplyProjectLobes(const LoadedProjectLobes& loaded) {
    // Entries are matched to rows by position, up to the smaller of the two counts. With 3 entries
    // and 2 open rows, the third entry's tag and mate are skipped.
    const int n = std::min<int>(m_workspace.Count(), static_cast<int>(loaded.Lobes.size()));
    for (int i = 1; i <= n; ++i) {
        const ProjectLobeEntry& e = loaded.Lobes[static_cast<std::size_t>(i - 1)];
        m_workspace.Row(i).Tagged = e.Tagged;
        m_workspace.Lobe(i).Mate = e.Mate;
    }
    // The reference is changed only when it is positive and names a valid row; otherwise the
    // current reference stays.
    if (loaded.Reference > 0 && m_workspace.IsValidRow(loaded.Reference)) m_workspace.SetRefLobe(loaded.Reference);
    m_workspace.SetHighlighted(1);
}

}  // namespace ridgeline
