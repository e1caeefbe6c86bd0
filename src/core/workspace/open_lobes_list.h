#pragma once
// The lobe list of the open-lobes dialog for lobe data files: per file a header row and one row per
// lobe, lobes already open marked "*", and the opening of the chosen rows with the steps that follow
// it (mates among the new lobes, the reference rule, the last lobe opened highlighted).

#include <functional>
#include <string>
#include <vector>

namespace ridgeline {

class Workspace;

struct OpenLobesRow {
    std::string Text;
    std::string Path;         // the lobe data file
    bool Header = false;      // a file's header row
    bool AlreadyOpen = false; // marked "*": not opened again
    int Shaft = 0;
    int Lobe = 0;
};

// Progress of listing a folder: `done` of `total` files read. Returning false stops the listing.
using ListingProgress = std::function<bool(int done, int total)>;

// The rows for every "*.LBF" file of `folder`, files sorted by base name without regard to case.
// With `progress`, a stopped listing gives the rows of the files read so far.
std::vector<OpenLobesRow> BuildOpenLobesList(const std::string& folder, const Workspace& ws,
                                             const ListingProgress& progress = {});

// Appends the header row and the lobe rows of one lobe data file; false (nothing appended) when the
// file cannot be read or holds no lobes.
bool AppendLobesOfFile(std::vector<OpenLobesRow>& rows, const std::string& path, const Workspace& ws);

// The file whose notes go with a row: a header row takes the row below it. Empty when none.
std::string FileOfRow(const std::vector<OpenLobesRow>& rows, int index);

// The notes of a lobe data file as shown under the list (12 lines of 80 characters, trailing
// blanks removed), or "*** ERROR READING FILE ***".
std::string NotesOfFile(const std::string& path);

// Opens the chosen rows (indexes into `rows`, in list order), skipping header rows and rows marked
// "*"; a lobe that fails to open is skipped. Returns how many were opened.
int OpenChosenLobes(Workspace& ws, const std::vector<OpenLobesRow>& rows, const std::vector<int>& chosen);

// The steps after `opened` lobes were appended from row `first` on: mates among the new lobes, the
// last one highlighted, and the reference rule.
void FinishOpeningLobes(Workspace& ws, int first, int opened);

}  // namespace ridgeline
