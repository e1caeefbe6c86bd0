/*
 * Adapts the Workspace to the ProjectWorkspace interface that the project file code drives.
 * ProjectLobes snapshots the open lobes for writing. ClearLobes, LoadProjectLobe and
 * ApplyProjectLobes serve a read: they clear the workspace, reopen entries, and restore tags,
 * mates and the reference. Workspace lobes and rows are indexed from 1.
 */
#include "program/workspace_project.h"

#include "convert/spintron_import.h"
#include "lobe/lbf_error.h"

namespace ridgeline {

ProjectLobeList WorkspaceProjectLobes::ProjectLobes() const {
    ProjectLobeList list;
    for (int i = 1; i <= m_ws.Count(); ++i) {
        const CamLobe& l = m_ws.Lobe(i);
        ProjectLobeEntry e;
        e.File = l.PathFile;
        e.Shaft = l.ShaftNumber;
        e.Lobe = l.LobeNumber;
        e.Color = l.PlotColor;
        e.Mate = l.Mate;
        e.Tagged = m_ws.Row(i).Tagged;
        // Only the lobe at the reference index is marked, so at most one entry has Reference set.
        e.Reference = m_ws.Reference() == i;
        e.Rpm = l.Rpm;
        list.push_back(std::move(e));
    }
    return list;
}

void WorkspaceProjectLobes::ClearLobes() {
    m_ws.CloseAll();
    m_ws.SetHighlighted(1);
    // The reader closes the lobes right after reading the settings.
    if (m_settingsRead) m_settingsRead();
}

bool WorkspaceProjectLobes::LoadProjectLobe(const ProjectLobeEntry& entry) {
    // Entries IsSpintronEntry rejects reopen their shaft and lobe from the file and count as
    // loaded only when the loader returns kLbfOk.
    if (!IsSpintronEntry(entry)) return m_ws.LoadLBFFile(entry.File, entry.Shaft, entry.Lobe) == kLbfOk;
    return AddSpintronColumn(m_ws, entry.File, SpintronColumnName(entry.Rpm), m_ws.Settings());
}

void WorkspaceProjectLobes::ApplyProjectLobes(const LoadedProjectLobes& loaded) {
    // Tags and mates are applied by position up to the shorter of the open lobes and the loaded
    // entries, so a count mismatch never indexes past either list.
    int n = std::min<int>(m_ws.Count(), static_cast<int>(loaded.Lobes.size()));
    for (int i = 1; i <= n; ++i) {
        const auto& e = loaded.Lobes[static_cast<std::size_t>(i - 1)];
        m_ws.Row(i).Tagged = e.Tagged;
        m_ws.Lobe(i).Mate = e.Mate;
    }
    m_ws.SetRefLobe(loaded.Reference);
    // EnsureReference runs after SetRefLobe, so it sees the reference just loaded.
    m_ws.EnsureReference();
    m_ws.SetHighlighted(1);
}

}  // namespace ridgeline
