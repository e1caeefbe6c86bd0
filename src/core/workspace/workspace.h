#pragma once
// The workspace: the ordered collection of open lobes (positions 1-based, as users see them), the
// parallel table of list rows (display name and tag), the highlighted row and the reference lobe.
// Windows observe it and call its operations; every rule about positions, mates and the reference
// when lobes come and go lives here.

#include <string>
#include <vector>

#include "lobe/analysis_settings.h"
#include "lobe/cam_lobe.h"

namespace ridgeline {

class UserInterface;

struct OpenLobeRow {
    std::string DisplayName;
    bool Tagged = true;
};

class Workspace {
public:
    int Count() const { return static_cast<int>(m_lobes.size()); }
    bool IsValidRow(int row) const { return row >= 1 && row <= Count(); }

    CamLobe& Lobe(int pos) { return m_lobes.at(static_cast<std::size_t>(pos - 1)); }
    const CamLobe& Lobe(int pos) const { return m_lobes.at(static_cast<std::size_t>(pos - 1)); }
    OpenLobeRow& Row(int pos) { return m_rows.at(static_cast<std::size_t>(pos - 1)); }
    const OpenLobeRow& Row(int pos) const { return m_rows.at(static_cast<std::size_t>(pos - 1)); }
    std::vector<CamLobe>& Lobes() { return m_lobes; }
    const std::vector<CamLobe>& Lobes() const { return m_lobes; }
    // Tag flags in row order.
    std::vector<bool> TaggedFlags() const;
    // Positions of the tagged rows, in row order.
    std::vector<int> TaggedRows() const;

    int Highlighted() const { return m_highlighted; }
    void SetHighlighted(int row) { m_highlighted = row; }
    int Reference() const { return m_reference; }
    // Makes `row` the reference lobe and recalculates every deviation.
    void SetRefLobe(int row);
    // The reference rule after lobes were opened or a project activated: none when no lobes are
    // open; the first lobe (with all deviations recalculated) when the index names no open lobe.
    void EnsureReference();

    const AnalysisSettings& Settings() const { return m_settings; }
    void SetSettings(const AnalysisSettings& s) { m_settings = s; }

    // Reads a lobe from its lobe data file and appends it: colour from the cycle when it has none,
    // a tagged row with its display name, and it becomes the highlighted lobe. Returns the file's
    // error flag; nothing is added on failure.
    int LoadLBFFile(const std::string& pathFile, int shaftNo, int lobeNo);
    // Appends a lobe that is already in memory (a CSV lobe, a typed-in lobe) the same way.
    void AddLobe(CamLobe lobe, bool tagged = true);

    // Close All Lobes after the user's "Yes".
    void CloseAll();
    // Asks "Remove all lobes from list?" and closes all on Yes. Returns whether it did.
    bool CloseAllAsk(UserInterface& ui);
    // Close Lobe: removes row r, keeping the reference, mates and highlight consistent.
    void CloseLobe(int row);
    // The close-lobes picker's OK: removes the given rows (positions at the picker's opening).
    void CloseRows(std::vector<int> rows);
    // The reorder picker's OK: `order[i]` is the position (1-based) that the lobe now at row i + 1
    // had before. Lobes, rows, the reference and every mate follow their lobes.
    void Reorder(const std::vector<int>& order);

    // Save changes to file: updates the highlighted lobe in its file at its Dirty level. On failure
    // shows "An error occurred while saving file" and the path. Returns the error flag.
    int SaveChangesToFile(int row, UserInterface& ui);

    // Deviations of every open lobe from the reference (or only lobe n when n is not the reference
    // and not -2).
    void RecalcDeviations(int n = -2);
    // Automatic mates over rows first..last (or all lobes of lobe first's file with `all`).
    void SetMates(int first, int last, bool all);
    // Lobes whose Dirty flag is set, in collection order.
    std::vector<int> DirtyRows() const;

private:
    void RemoveAt(int row);

    std::vector<CamLobe> m_lobes;
    std::vector<OpenLobeRow> m_rows;
    int m_highlighted = 1;
    int m_reference = 0;
    AnalysisSettings m_settings;
};

}  // namespace ridgeline
