#pragma once
// The program's file-name dialog without its drawing: the fifteen kinds of file it asks for (default
// extension, filter, title, open or save), the name it starts with, and the checks after the user
// chose a file, which either accept the file or show the dialog again. The platform's own file
// dialog is handed in as a function, so the checks run the same under tests.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ridgeline {

class UserInterface;

// File-name dialog kinds.
enum FileNameKindNo : int {
    kFileLobeResults = 0,
    kFileReport = 1,
    kFileSetupSave = 2,
    kFileSetupOpen = 3,
    kFileProjectSave = 4,
    kFileProjectOpen = 5,
    kFileDrDrIntake = 6,
    kFileDrDrExhaust = 7,
    kFileDrDrC1 = 8,
    kFileS96 = 9,
    kFileValveMotion = 10,
    kFileCamMotion = 11,
    kFileLobeSaveAs = 12,
    kFileGraphImage = 13,
    kFileRawData = 14,
    kFileToleranceSave = 15,
    kFileToleranceOpen = 16,
    kFileBatchStats = 17,
    kFileEndView = 18,
    kFileCertificates = 19,  // a folder: the certificates are named after the camshaft
};
inline constexpr int kFileNameKindCount = 20;

struct FileFilter {
    std::string Description;  // "Text Files (*.txt)"
    std::string Pattern;      // "*.txt"
};

struct FileNameKind {
    std::string DefaultExt;  // without the dot
    std::vector<FileFilter> Filters;
    std::string Title;
    bool Save = false;       // a save dialog; else an open dialog
    bool MustExist = false;  // the file must exist (open kinds)
    // A name typed without an extension gets DefaultExt, so that the open dialog of the same kind
    // lists the file again.
    bool AddsExtension = false;
    bool Folder = false;  // the dialog chooses a folder, not a file
};

// `path` with ".DefaultExt" added when the kind adds extensions and the name has none.
std::string WithDefaultExtension(const FileNameKind& kind, std::string path);

// The kind's settings; the cam-motion kind looks at the proposed name (".CMR" gives roller files).
// Unknown kinds give the report kind.
FileNameKind FileNameKindOf(int kind, std::string_view proposed);

// The name the dialog starts with: the trimmed proposal; a folder (ending in a separator) gets
// "*." and the default extension so that the dialog opens in it.
std::string InitialFileName(const FileNameKind& kind, std::string_view proposed);

// What the checks said about a chosen file.
enum class FileChoice { Accept, ShowAgain };

// The checks after the user confirmed `path`: an unusable file (a folder, read-only or hidden)
// beeps and says "Not able to use: " and the path; a must-exist kind refuses a missing file; a save
// kind asks "Over-write existing file?" about an existing one (No shows the dialog again).
FileChoice CheckChosenFile(const FileNameKind& kind, const std::string& path, UserInterface& ui);

// The platform's dialog: shows the kind with the start name; the chosen path, or nothing on Cancel.
using FileDialogFunction = std::function<std::optional<std::string>(const FileNameKind&, const std::string& start)>;

// The whole dialog: shows it until a choice passes the checks or the user cancels. The next showing
// starts at the file just refused.
std::optional<std::string> GetFileName(int kind, std::string_view proposed, const FileDialogFunction& dialog,
                                       UserInterface& ui);

}  // namespace ridgeline
