/*
 * Keeps the open lobes and their list rows as two parallel vectors addressed by 1-based position,
 * plus the highlighted row and the reference position (0 for none). Every add, remove or reorder
 * changes both vectors together. It also renumbers mates and the reference so they still name the
 * same lobes. CloseLobe and CloseRows then recalculate all deviations.
 */
#include "workspace/workspace.h"

#include <algorithm>

#include "lobe/deviation.h"
#include "storage/lobe_data_file.h"
#include "util/user_interface.h"

namespace ridgeline {

std::vector<bool> Workspace::TaggedFlags() const {
    std::vector<bool> flags;
    flags.reserve(m_rows.size());
    for (const auto& r : m_rows) flags.push_back(r.Tagged);
    return flags;
}

std::vector<int> Workspace::TaggedRows() const {
    std::vector<int> rows;
    for (int i = 1; i <= Count(); ++i)
        if (Row(i).Tagged) rows.push_back(i);
    return rows;
}

void Workspace::SetRefLobe(int row) {
    m_reference = row;
    RecalcDeviations(-2);
}

void Workspace::EnsureReference() { m_reference = CheckReferenceIndex(m_lobes, m_reference); }

// The lobe is appended only when the read returns kLbfOk. Any other flag is passed back and the
// workspace is left unchanged.
int Workspace::LoadLBFFile(const std::string& pathFile, int shaftNo, int lobeNo) {
    CamLobe lobe;
    int flag = C2DataRead(lobe, pathFile, shaftNo, lobeNo, m_settings);
    if (flag != kLbfOk) return flag;
    AddLobe(std::move(lobe));
    return kLbfOk;
}

// A PlotColor of -1 marks a lobe without a colour. The appended lobe becomes highlighted; after
// the first append to an empty workspace that is row 1.
void Workspace::AddLobe(CamLobe lobe, bool tagged) {
    if (lobe.PlotColor == -1) lobe.PlotColor = NextPlotColor();
    m_rows.push_back({lobe.DisplayName(), tagged});
    m_lobes.push_back(std::move(lobe));
    m_highlighted = Count();
}

void Workspace::CloseAll() {
    m_lobes.clear();
    m_rows.clear();
    m_reference = 0;
    m_highlighted = 1;
}

bool Workspace::CloseAllAsk(UserInterface& ui) {
    if (ui.Ask("Remove all lobes from list?", "", MsgIcon::Question, false) != Answer::Yes) return false;
    CloseAll();
    return true;
}

// Only renumbers; callers recalculate. Example: removing row 2 of 4 with reference 3 makes the
// reference 2, a mate of 2 becomes 0, and a mate of 4 becomes 3. Removing the reference itself
// makes row 1 the reference, or none when it was the only lobe.
void Workspace::RemoveAt(int row) {
    int n = Count();
    m_lobes.erase(m_lobes.begin() + (row - 1));
    m_rows.erase(m_rows.begin() + (row - 1));
    if (m_reference == row) m_reference = n == 1 ? 0 : 1;
    else if (m_reference > row) --m_reference;
    for (auto& l : m_lobes) {
        if (l.Mate == row) l.Mate = 0;
        else if (l.Mate > row) --l.Mate;
    }
}

void Workspace::CloseLobe(int row) {
    if (!IsValidRow(row)) return;
    int n = Count();
    RemoveAt(row);
    // Example: closing row 3 of 3 highlights row 2. Closing row 2 of 3 leaves the highlight on row
    // 2, which is now the lobe that followed.
    m_highlighted = (row == n && n > 1) ? row - 1 : row;
    if (m_lobes.empty()) m_highlighted = 1;
    RecalcDeviations(-2);
}

void Workspace::CloseRows(std::vector<int> rows) {
    // Remove from the bottom up so that the positions given stay valid while removing.
    std::sort(rows.begin(), rows.end());
    // Duplicates are dropped so the same position is not removed twice. Positions outside the list
    // are skipped in the loop.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    int referenceBefore = m_reference;
    // Noted before any removal, because RemoveAt shifts m_reference as rows below it go.
    bool referenceRemoved = std::binary_search(rows.begin(), rows.end(), referenceBefore);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        int d = *it;
        if (!IsValidRow(d)) continue;
        RemoveAt(d);
        // Each removal at or above the highlight moves it up one row, never below 1.
        if (m_highlighted >= d) m_highlighted = std::max(1, m_highlighted - 1);
    }
    if (referenceRemoved) m_reference = m_lobes.empty() ? 0 : 1;
    EnsureReference();
    RecalcDeviations(-2);
}

// Example: order {3,1,2} on three lobes gives newPosOf[3]=1, newPosOf[1]=2 and newPosOf[2]=3, so a
// mate of 3 becomes 1. A wrong size or a non-permutation returns before anything has moved, so the
// workspace stays as it was.
void Workspace::Reorder(const std::vector<int>& order) {
    int n = Count();
    if (static_cast<int>(order.size()) != n) return;
    std::vector<int> newPosOf(static_cast<std::size_t>(n + 1), 0);
    for (int i = 0; i < n; ++i) {
        int old = order[static_cast<std::size_t>(i)];
        if (old < 1 || old > n || newPosOf[static_cast<std::size_t>(old)] != 0) return;  // not a permutation
        newPosOf[static_cast<std::size_t>(old)] = i + 1;
    }
    std::vector<CamLobe> lobes;
    std::vector<OpenLobeRow> rows;
    lobes.reserve(m_lobes.size());
    for (int old : order) {
        lobes.push_back(std::move(m_lobes[static_cast<std::size_t>(old - 1)]));
        rows.push_back(std::move(m_rows[static_cast<std::size_t>(old - 1)]));
    }
    for (auto& l : lobes)
        if (l.Mate >= 1 && l.Mate <= n) l.Mate = static_cast<std::int16_t>(newPosOf[static_cast<std::size_t>(l.Mate)]);
    if (IsValidRow(m_reference)) m_reference = newPosOf[static_cast<std::size_t>(m_reference)];
    m_lobes = std::move(lobes);
    m_rows = std::move(rows);
}

int Workspace::SaveChangesToFile(int row, UserInterface& ui) {
    // An invalid row beeps and returns kLbfFailed without touching any file.
    if (!IsValidRow(row)) {
        ui.Beep();
        return kLbfFailed;
    }
    CamLobe& lobe = Lobe(row);
    int flag = C2UpdateFileW(lobe, lobe.Dirty);
    if (flag != kLbfOk) ui.Message("An error occurred while saving file\r" + lobe.PathFile, "Warning", MsgIcon::Warning);
    return flag;
}

std::vector<int> Workspace::DirtyRows() const {
    std::vector<int> rows;
    for (int i = 1; i <= Count(); ++i)
        if (Lobe(i).Dirty != 0) rows.push_back(i);
    return rows;
}

void Workspace::RecalcDeviations(int n) { ridgeline::RecalcDeviations(m_lobes, m_reference, n); }

void Workspace::SetMates(int first, int last, bool all) { ridgeline::SetMates(m_lobes, first, last, all); }

}  // namespace ridgeline
