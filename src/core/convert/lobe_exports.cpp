/*
 * Drives the lobe picker's exports. The requested rows are first filtered to those the workspace
 * accepts. Then either one Doctor Doctor file is written for up to two chosen lobes, or one file
 * per row is written for the S96, valve-motion and cam-motion kinds. Each file goes through
 * WriteOne, which asks the dialog for a name, moves the kind's folder setting in settings.Paths to
 * the chosen folder and writes the text. The return value counts only the files actually written.
 */
#include "convert/lobe_exports.h"

#include "convert/text_export.h"
#include "util/file_names.h"
#include "workspace/workspace.h"

namespace ridgeline {

namespace {

// Names one file through the dialog and writes it; the folder setting follows the file chosen.
bool WriteOne(int fileKind, const std::string& proposed, std::string& folderSetting, const std::string& text,
              const FileDialogFunction& dialog, UserInterface& ui) {
    // A cancelled dialog returns before the folder setting is touched, so cancelling keeps the
    // previous folder.
    const std::optional<std::string> path = GetFileName(fileKind, proposed, dialog, ui);
    if (!path) return false;
    folderSetting = SplitPathFromFileName(*path).Folder;
    return WriteExportFile(*path, text);
}

// Both drops out of the switch into the two-lobe C1 kind below.
int FileKindOf(DrDrFileKind kind) {
    switch (kind) {
        case DrDrFileKind::Intake: return kFileDrDrIntake;
        case DrDrFileKind::Exhaust: return kFileDrDrExhaust;
        case DrDrFileKind::Both: break;
    }
    return kFileDrDrC1;
}

// A folder setting as a proposal: empty, or ending in a separator so the dialog opens in it.
std::string FolderProposal(const std::string& folder) {
    // "C:\cams" becomes "C:\cams/"; an empty setting stays empty.
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
    return folder + "/";
}

}  // namespace

int ExportLobes(LobeExportKind kind, Workspace& ws, const std::vector<int>& rows, ProjectSettings& settings,
                const FileDialogFunction& dialog, UserInterface& ui) {
    // Invalid rows are dropped silently, so the indices ChooseDrDrLobes returns refer to this
    // filtered list, not to `rows`.
    std::vector<int> valid;
    for (int r : rows) {
        if (ws.IsValidRow(r)) valid.push_back(r);
    }
    PathSettings& paths = settings.Paths;
    int written = 0;
    if (kind == LobeExportKind::DrDr) {
        std::vector<const CamLobe*> tagged;
        for (int r : valid) tagged.push_back(&ws.Lobe(r));
        const DrDrChoice choice = ChooseDrDrLobes(tagged);
        // Empty when no valid rows were passed; no dialog is shown.
        if (choice.Empty()) return 0;
        // A negative index marks a side with no lobe, which reaches DrDrExportText as nullptr.
        const CamLobe* intake = choice.Intake >= 0 ? tagged[static_cast<std::size_t>(choice.Intake)] : nullptr;
        const CamLobe* exhaust = choice.Exhaust >= 0 ? tagged[static_cast<std::size_t>(choice.Exhaust)] : nullptr;
        const std::string text = DrDrExportText(intake, exhaust, ws.Settings());
        // Doctor Doctor writes at most one file, so the result is 1 or 0.
        return WriteOne(FileKindOf(choice.Kind()), FolderProposal(paths.DrDrPath), paths.DrDrPath, text, dialog, ui) ? 1 : 0;
    }
    for (int r : valid) {
        const CamLobe& lobe = ws.Lobe(r);
        bool ok = false;
        switch (kind) {
            case LobeExportKind::S96:
                // S96 proposes only the folder; the two 4stHEAD kinds propose a whole file name
                // inside FourStHeadPath.
                ok = WriteOne(kFileS96, FolderProposal(paths.S96Path), paths.S96Path,
                              S96ExportText(lobe, settings.Conversion.S96At198), dialog, ui);
                break;
            case LobeExportKind::ValveMotion:
                ok = WriteOne(kFileValveMotion, ValveMotionFileName(lobe, paths.FourStHeadPath), paths.FourStHeadPath,
                              ValveMotionText(lobe), dialog, ui);
                break;
            case LobeExportKind::CamMotion:
                ok = WriteOne(kFileCamMotion, CamMotionFileName(lobe, paths.FourStHeadPath), paths.FourStHeadPath,
                              CamMotionText(lobe), dialog, ui);
                break;
            // Never reached, since Doctor Doctor returned above.
            case LobeExportKind::DrDr: break;
        }
        // A cancelled or failed file does not stop the remaining lobes.
        if (ok) ++written;
    }
    return written;
}

}  // namespace ridgeline
