/*
 * Runs the program's file dialog through a function that is handed in. FileNameKindOf describes
 * each kind of request, and InitialFileName gives the starting name. After each choice,
 * WithDefaultExtension completes the name and CheckChosenFile decides whether to accept it or show
 * the dialog again. GetFileName loops over these steps, starting each new showing at the path just
 * refused, until a choice is accepted or the user cancels.
 */
#include "workspace/file_name_request.h"

#include <filesystem>

#include "util/file_names.h"
#include "util/text.h"
#include "util/user_interface.h"

namespace ridgeline {

namespace {

// These filters are shared by several kinds below.
const FileFilter kLobeFiles{"Ridgeline cam files (*.lbf)", "*.LBF"};
const FileFilter kTextFiles{"Text Files (*.txt)", "*.txt"};
const FileFilter kAllFiles{"All Files (*.*)", "*.*"};
const FileFilter kSetupFiles{"Measurment Setup Files (*.cdf)", "*.cdf"};
const FileFilter kProjectFiles{"Project Files (*.prj)", "*.prj"};
const FileFilter kToleranceFiles{"Tolerance files (*.TOL)", "*.TOL"};
constexpr std::string_view kDrDrTitle = "Export Lobe as Doctor Doctor File";

// Open kinds never add extensions and are not folders; only the certificates kind sets Folder
// afterwards.
FileNameKind Open(std::string ext, std::vector<FileFilter> filters, std::string title, bool mustExist) {
    return {std::move(ext), std::move(filters), std::move(title), false, mustExist};
}

// Save kinds never require the file to exist.
FileNameKind Save(std::string ext, std::vector<FileFilter> filters, std::string title) {
    return {std::move(ext), std::move(filters), std::move(title), true, false};
}

// Both separators count. An empty string is not a folder.
bool EndsWithSeparator(std::string_view s) { return !s.empty() && (s.back() == '/' || s.back() == '\\'); }

FileNameKind WithExtension(FileNameKind kind) {
    kind.AddsExtension = true;
    return kind;
}

// Whether a file may be used at all: the dialog never hands out folders, read-only or hidden files.
bool Usable(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(NativePath(path));
    const fs::file_status st = fs::status(p, ec);
    // A path that does not exist, or whose status cannot be read, passes unless it ends in a
    // separator, so a new save name is allowed.
    if (ec || !fs::exists(st)) return !EndsWithSeparator(path);
    if (fs::is_directory(st) || !fs::is_regular_file(st)) return false;
    // Only the owner write bit is tested.
    if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) return false;
    const std::string name = p.filename().string();
    // A leading dot counts as hidden.
    return name.empty() || name.front() != '.';
}

}  // namespace

// kFileReport has no case and shares the default with unknown numbers.
FileNameKind FileNameKindOf(int kind, std::string_view proposed) {
    switch (kind) {
        case kFileLobeResults: return Open("LBF", {kLobeFiles}, "Designate a file for the results", false);
        case kFileSetupSave: return Save("CDF", {kSetupFiles}, "Saving Measurement Setup File");
        case kFileSetupOpen: return Open("CDF", {kSetupFiles}, "Select the Measurement Setup File", true);
        case kFileProjectSave: return Save("PRJ", {kProjectFiles}, "Save Project File As");
        case kFileProjectOpen: return Open("PRJ", {kProjectFiles}, "Select a Project File", true);
        case kFileDrDrIntake: return Save("INC", {{"Doctor Doctor Intake Files (*.inc)", "*.inc"}}, std::string(kDrDrTitle));
        case kFileDrDrExhaust: return Save("EXC", {{"Doctor Doctor Exhaust Files (*.exc)", "*.exc"}}, std::string(kDrDrTitle));
        case kFileDrDrC1: return Save("C1", {{"Doctor Doctor C1 Files (*.c1)", "*.c1"}}, std::string(kDrDrTitle));
        case kFileS96: return Save("S96", {{"S96 Files (*.s96)", "*.s96"}}, "Export Lobe as S96 File");
        // The valve-motion files are ".mvl" files; a default extension of "Text" would give names
        // that the 4stHEAD program does not list.
        case kFileValveMotion:
            return Save("mvl", {{"4stHEAD Files (*.mvl)", "*.mvl"}}, "Export Lobe as 4stHEAD Valve Motion File");
        case kFileCamMotion:
            // The match ignores case on the trimmed proposal. Anything else, including an empty
            // proposal, gives flat ".cmf" files.
            if (EndsWithNoCase(QPTrim(proposed), ".CMR")) {
                return Save("cmr", {{"4stHEAD Roller Cam Files (*.cmr)", "*.cmr"}}, "Export Lobe as 4stHEAD Cam Motion File");
            }
            return Save("cmf", {{"4stHEAD Flat Cam Files (*.cmf)", "*.cmf"}}, "Export Lobe as 4stHEAD Cam Motion File");
        case kFileLobeSaveAs: return Save("LBF", {kLobeFiles}, "Save LBF Lobe Data File As");
        case kFileGraphImage:
            return Save("BMP", {{"bmp Files (*.bmp)", "*.bmp"}, kAllFiles}, "Designate a file for the graph image");
        case kFileRawData: return Open("TXT", {kTextFiles, kAllFiles}, "Select the ASCII Raw Data file to read", true);
        // Only the tolerance save, batch statistics and end view kinds add extensions.
        case kFileToleranceSave: return WithExtension(Save("TOL", {kToleranceFiles}, "Save Tolerance Band"));
        case kFileToleranceOpen: return Open("TOL", {kToleranceFiles}, "Load Tolerance Band", true);
        case kFileBatchStats:
            return WithExtension(Save("csv", {{"CSV files (*.csv)", "*.csv"}}, "Export Batch Statistics"));
        case kFileEndView:
            return WithExtension(Save("png",
                                      {{"PNG pictures (*.png)", "*.png"},
                                       {"SVG pictures (*.svg)", "*.svg"},
                                       {"PDF documents (*.pdf)", "*.pdf"}},
                                      "Save End View"));
        case kFileCertificates: {
            // CheckChosenFile tests Folder first, so MustExist never applies to this kind.
            FileNameKind k = Open("", {}, "Folder for the Inspection Certificates", true);
            k.Folder = true;
            return k;
        }
        default: break;
    }
    return Save("TXT", {kTextFiles, kAllFiles}, "Designate a file for the report");
}

std::string WithDefaultExtension(const FileNameKind& kind, std::string path) {
    // The path is returned unchanged when the kind adds no extension, has no default extension,
    // the path is empty, or the path names a folder.
    if (!kind.AddsExtension || kind.DefaultExt.empty() || path.empty() || EndsWithSeparator(path)) return path;
    const std::string name = SplitPathFromFileName(path).Name;
    // Only the file name part is searched, so "C:\a.b\stats" still becomes "C:\a.b\stats.csv".
    // "stats." counts as having an extension and is left as it is.
    if (name.find('.') == std::string::npos) path += "." + kind.DefaultExt;
    return path;
}

std::string InitialFileName(const FileNameKind& kind, std::string_view proposed) {
    std::string name = QPTrim(proposed);
    // For example, "C:\cams\" for lobe results starts as "C:\cams\*.LBF". Folder kinds keep the
    // bare folder.
    if (EndsWithSeparator(name) && !kind.Folder) name += "*." + kind.DefaultExt;
    return name;
}

FileChoice CheckChosenFile(const FileNameKind& kind, const std::string& path, UserInterface& ui) {
    // Folder kinds skip Usable, which refuses directories, and accept only an existing directory.
    if (kind.Folder) {
        std::error_code ec;
        if (std::filesystem::is_directory(NativePath(path), ec)) return FileChoice::Accept;
        ui.Beep();
        ui.Message("Not able to use: " + path, "Ridgeline", MsgIcon::Warning);
        return FileChoice::ShowAgain;
    }
    if (!Usable(path)) {
        ui.Beep();
        ui.Message("Not able to use: " + path, "Ridgeline", MsgIcon::Warning);
        return FileChoice::ShowAgain;
    }
    // Usable lets missing paths through, so existence is tested here separately.
    const bool exists = FileExists(NativePath(path));
    if (kind.MustExist) {
        if (exists) return FileChoice::Accept;
        ui.Beep();
        ui.Message("Can not read a file that does not exist", "Ridgeline", MsgIcon::Warning);
        return FileChoice::ShowAgain;
    }
    // Open kinds without MustExist accept any usable path; save kinds accept new names without
    // asking.
    if (!exists || !kind.Save) return FileChoice::Accept;
    ui.Beep();
    // Only a Yes answer accepts the overwrite; any other answer shows the dialog again.
    return ui.Ask("Over-write existing file?", "Ridgeline", MsgIcon::Question, false) == Answer::Yes ? FileChoice::Accept
                                                                                                   : FileChoice::ShowAgain;
}

std::optional<std::string> GetFileName(int kind, std::string_view proposed, const FileDialogFunction& dialog,
                                       UserInterface& ui) {
    const FileNameKind k = FileNameKindOf(kind, proposed);
    std::string start = InitialFileName(k, proposed);
    for (;;) {
        std::optional<std::string> chosen = dialog(k, start);
        if (!chosen) return std::nullopt;
        *chosen = WithDefaultExtension(k, std::move(*chosen));
        if (CheckChosenFile(k, *chosen, ui) == FileChoice::Accept) return chosen;
        start = *chosen;
    }
}

}  // namespace ridgeline
