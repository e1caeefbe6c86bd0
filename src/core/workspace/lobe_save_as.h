#pragma once
// Save As for lobes of a lobe data file: the lobes the save-as picker lists, and "Copy Lobes",
// which makes the new file a copy of the old one holding only the chosen lobes and moves the open
// lobes among them over to the new file.

#include <optional>
#include <string>
#include <vector>

namespace ridgeline {

class UserInterface;
class Workspace;

struct SaveAsLobe {
    int Shaft = 0;
    int Lobe = 0;
    std::string Id;  // the lobe identity the list shows
};

// The file name Save Lobe As proposes for the lobe in `row`: its lobe data file, or for a Spintron
// lobe a lobe data file of its display name in `lbfFolder` (never the CSV file, which a lobe data
// file must not replace). nullopt, after "Save Lobe As failed because <file>was not found.", when
// the lobe's own file is gone.
std::optional<std::string> SaveLobeAsProposal(const Workspace& ws, int row, const std::string& lbfFolder,
                                              UserInterface& ui);

// The lobes of `oldPath` in table order. False when its table cannot be read.
bool ReadSaveAsLobes(const std::string& oldPath, std::vector<SaveAsLobe>& lobes);

// Copy Lobes. Failures show "An error occurred while writing to file", a carriage return and the
// path; an open lobe whose changes cannot be written to the new file keeps its old file. False when
// the new file could not be made.
bool CopyLobesToNewFile(Workspace& ws, const std::string& oldPath, const std::string& newPath,
                        const std::vector<SaveAsLobe>& all, const std::vector<bool>& chosen, UserInterface& ui);

}  // namespace ridgeline
