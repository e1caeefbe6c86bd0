#pragma once
// Export of whole lobe data files to the early version of the format (version C, 26-byte entries,
// capacity of one slot per valve of the engine) for older installations.

#include <string>
#include <vector>

namespace ridgeline {

class UserInterface;

// Writes every lobe of `source`, in table order, into `dest` in the early version and marks it
// finished, replacing a file of that name only once the new one is complete. A file without lobes
// fails. On failure `dest` is as it was. Returns the lobe data file's error flag.
int ExportEarlyVersionFile(const std::string& source, const std::string& dest);

// "Convert ->" is enabled only while the two folders differ (trimmed, without regard to case).
bool CanExportEarlyVersion(const std::string& sourceFolder, const std::string& destFolder);

// The dialog's "Convert ->": every selected file in turn, asking before a file of the same name in
// the destination is replaced; a failure is reported and Cancel ends the batch; at the end the count
// of files exported is shown. Returns that count.
int ExportEarlyVersionFiles(const std::string& sourceFolder, const std::vector<std::string>& names,
                            const std::string& destFolder, UserInterface& ui);

}  // namespace ridgeline
