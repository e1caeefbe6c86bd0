/*
 * Builds the rows of the open-lobes picker. For each lobe data file in a folder there is a padded
 * header row naming the file, then one row per lobe, with lobes already in the workspace marked by
 * a leading asterisk. FileOfRow and NotesOfFile serve the picker's selection. OpenChosenLobes
 * loads the chosen rows, and FinishOpeningLobes then sets mates and the highlight and makes sure a
 * reference exists.
 */
#include "workspace/open_lobes_list.h"

#include "lobe/cam_lobe.h"
#include "lobe/lbf_error.h"
#include "storage/lobe_data_file.h"
#include "util/file_names.h"
#include "util/text.h"
#include "workspace/workspace.h"

namespace ridgeline {

namespace {

constexpr std::size_t kHeaderWidth = 30;
constexpr std::size_t kLobeWidth = 34;

// An open lobe is identified by file path, shaft number and lobe number together.
bool IsOpen(const Workspace& ws, const std::string& path, int shaft, int lobe) {
    for (const CamLobe& l : ws.Lobes()) {
        if (l.PathFile == path && l.ShaftNumber == shaft && l.LobeNumber == lobe) return true;
    }
    return false;
}

}  // namespace

std::vector<OpenLobesRow> BuildOpenLobesList(const std::string& folder, const Workspace& ws,
                                             const ListingProgress& progress) {
    std::vector<OpenLobesRow> rows;
    const std::vector<std::string> names = dirLister(JoinPath(folder, "*.LBF"), true);
    const int total = static_cast<int>(names.size());
    int done = 0;
    for (const std::string& name : names) {
        // Progress is called before each file with the files done and the total; returning false
        // stops and keeps the rows built so far. An empty callback never stops.
        if (progress && !progress(done++, total)) break;
        AppendLobesOfFile(rows, JoinPath(folder, name), ws);
    }
    return rows;
}

bool AppendLobesOfFile(std::vector<OpenLobesRow>& rows, const std::string& path, const Workspace& ws) {
    std::vector<LobeDescription> lobes;
    // An unreadable file, or one with no lobes, adds no rows, not even a header.
    if (C2DataDescriptionRead(path, lobes, true) != kLbfOk || lobes.empty()) return false;
    rows.push_back({PadRight(SplitPathFromFileName(path).Name, kHeaderWidth), path, true, false, 0, 0});
    for (const LobeDescription& d : lobes) {
        OpenLobesRow row{"", path, false, IsOpen(ws, path, d.ShaftNumber, d.LobeNumber), d.ShaftNumber, d.LobeNumber};
        const std::string_view text = d.Text;
        // Four spaces are put after the first character, so "AIntake" shows as "A    Intake".
        std::string shown = text.empty() ? std::string() : std::string(1, text.front()) + "    " + std::string(text.substr(1));
        // The asterisk replaces the first character; an empty text becomes "*".
        if (row.AlreadyOpen) shown = shown.empty() ? "*" : "*" + shown.substr(1);
        // The text is cut to kLobeWidth, then padded to it.
        row.Text = PadRight(shown.substr(0, kLobeWidth), kLobeWidth);
        rows.push_back(std::move(row));
    }
    return true;
}

std::string FileOfRow(const std::vector<OpenLobesRow>& rows, int index) {
    if (index < 0 || index >= static_cast<int>(rows.size())) return {};
    const auto i = static_cast<std::size_t>(index);
    if (!rows[i].Header) return rows[i].Path;
    // A header row gives the path of the row after it, which belongs to the same file; a header in
    // the last row gives its own path.
    return i + 1 < rows.size() ? rows[i + 1].Path : rows[i].Path;
}

std::string NotesOfFile(const std::string& path) {
    CamLobe lobe;
    // If the read fails, this error text is returned in place of the notes.
    if (C2DataRead(lobe, path, 0, 0, {}, true) != kLbfOk) return "*** ERROR READING FILE ***";
    const std::string& notes = lobe.FullLineNotes();
    std::vector<std::string> lines;
    // The notes are cut into 80-character lines and trimmed on the right; trailing empty lines are
    // dropped, and the rest are joined with newlines.
    for (std::size_t at = 0; at < notes.size(); at += 80) lines.push_back(TrimRight(notes.substr(at, 80)));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

int OpenChosenLobes(Workspace& ws, const std::vector<OpenLobesRow>& rows, const std::vector<int>& chosen) {
    // The first new row is recorded before loading, so mates are set only for the lobes opened
    // here.
    const int first = ws.Count() + 1;
    int opened = 0;
    for (int index : chosen) {
        if (index < 0 || index >= static_cast<int>(rows.size())) continue;
        const OpenLobesRow& row = rows[static_cast<std::size_t>(index)];
        // IsOpen is checked again against the current workspace, so an index chosen twice opens
        // its lobe only once.
        if (row.Header || row.AlreadyOpen || IsOpen(ws, row.Path, row.Shaft, row.Lobe)) continue;
        if (ws.LoadLBFFile(row.Path, row.Shaft, row.Lobe) == kLbfOk) ++opened;
    }
    FinishOpeningLobes(ws, first, opened);
    return opened;
}

void FinishOpeningLobes(Workspace& ws, int first, int opened) {
    if (opened > 0) {
        // Mates and the highlight change only when something opened, but EnsureReference runs
        // every time.
        ws.SetMates(first, ws.Count(), false);
        ws.SetHighlighted(ws.Count());
    }
    ws.EnsureReference();
}

}  // namespace ridgeline
