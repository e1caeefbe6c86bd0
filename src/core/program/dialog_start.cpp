/*
 * Works out where a file-name dialog starts. KindFolder maps each dialog kind to a folder under
 * the data root. DialogStartPath prefers the folder of the remembered file when that folder exists
 * and is not the program's folder, and otherwise uses the kind's folder. ProposedMeasureFile
 * builds on that to propose a lobe data file name no file has yet. Folder tests and comparisons go
 * through NativePath, so both see paths as the system opens them. The remembered name survives
 * every fallback: only the folder in front of it changes.
 */
#include "program/dialog_start.h"

#include <filesystem>

#include "util/data_subfolders.h"
#include "util/file_names.h"
#include "util/text.h"
#include "workspace/file_name_request.h"

namespace ridgeline {

namespace {

bool IsFolder(const std::string& path) {
    std::error_code ec;
    // An empty path is refused before any filesystem call, and the error_code overload makes a
    // missing or unreadable folder answer false instead of throwing.
    return !path.empty() && std::filesystem::is_directory(NativePath(path), ec);
}

// Folders compared as this system opens them, trailing separator or not.
bool SameFolder(std::string_view a, std::string_view b) {
    // After NativePath, trailing '/' characters are stripped but a lone '/' is kept, so "/" never
    // becomes empty; "a/b/" and "a/b" compare equal.
    auto bare = [](std::string_view s) {
        std::string n = NativePath(s);
        while (n.size() > 1 && n.back() == '/') n.pop_back();
        return n;
    };
    return bare(a) == bare(b);
}

}  // namespace

std::string KindFolder(int kind, const DataFolders& folders) {
    switch (kind) {
        case kFileLobeResults:
        case kFileLobeSaveAs: return folders.Lbf;
        case kFileReport: return folders.Reports;
        case kFileSetupSave:
        case kFileSetupOpen: return folders.Cdf;
        case kFileProjectSave:
        case kFileProjectOpen: return folders.Prj;
        case kFileDrDrIntake:
        case kFileDrDrExhaust:
        case kFileDrDrC1: return folders.DrDr;
        case kFileS96: return folders.S96;
        case kFileGraphImage: return folders.GraphCaptures;
        case kFileToleranceSave:
        case kFileToleranceOpen: return DataSubfolder(folders, kTolerancesFolder);
        case kFileBatchStats: return DataSubfolder(folders, kStatisticsFolder);
        case kFileEndView: return DataSubfolder(folders, kEndViewsFolder);
        case kFileCertificates: return DataSubfolder(folders, kCertificatesFolder);
        default: return folders.Root;  // the 4stHEAD exports (their stem lies in the root) and raw data
    }
}

std::string DialogStartPath(int kind, std::string_view remembered, const DataFolders& folders,
                            std::string_view programFolder) {
    // A remembered bare folder ends in its separator and so yields an empty Name; the result is
    // then only a folder.
    const PathParts parts = SplitPathFromFileName(QPTrim(remembered));
    if (!parts.Folder.empty() && IsFolder(parts.Folder) && !SameFolder(parts.Folder, programFolder))
        return parts.Folder + parts.Name;
    std::string folder = KindFolder(kind, folders);
    // When the kind's folder is missing the root is used, and the root is not checked for
    // existence.
    if (!IsFolder(folder)) folder = folders.Root;
    return folder + parts.Name;
}

std::string ProposedMeasureFile(std::string_view lastFile, const DataFolders& folders, std::string_view programFolder) {
    std::string start = DialogStartPath(kFileLobeResults, lastFile, folders, programFolder);
    // An empty Name means the start is a bare folder, so a first numbered name is supplied before
    // FreshFileName steps from it.
    if (SplitPathFromFileName(start).Name.empty()) start += "LBF00001.LBF";
    return FreshFileName(start);
}

}  // namespace ridgeline
