/*
 * Supports Save Lobe As for lobe data files. SaveLobeAsProposal suggests a target name, and
 * ReadSaveAsLobes lists the old file's lobes for the picker. CopyLobesToNewFile copies the whole
 * old file, deletes the lobes that were not chosen from the copy, then points the open chosen
 * lobes at the new file and writes their unsaved changes there.
 */
#include "workspace/lobe_save_as.h"

#include "lobe/cam_lobe.h"
#include "lobe/lbf_error.h"
#include "storage/lbf_image.h"
#include "storage/lobe_data_file.h"
#include "util/file_io.h"
#include "util/file_names.h"
#include "util/user_interface.h"
#include "workspace/workspace.h"

namespace ridgeline {

namespace {

void WriteFailed(UserInterface& ui, const std::string& path) {
    ui.Message("An error occurred while writing to file\r" + path, "Warning", MsgIcon::Warning);
}

// A lobe is matched by shaft and lobe number; flags beyond the end of `chosen` count as not
// chosen.
bool IsChosen(const std::vector<SaveAsLobe>& all, const std::vector<bool>& chosen, int shaft, int lobe) {
    for (std::size_t i = 0; i < all.size() && i < chosen.size(); ++i) {
        if (chosen[i] && all[i].Shaft == shaft && all[i].Lobe == lobe) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> SaveLobeAsProposal(const Workspace& ws, int row, const std::string& lbfFolder,
                                              UserInterface& ui) {
    const CamLobe& lobe = ws.Lobe(row);
    if (!FileExists(lobe.PathFile)) {
        ui.Message(SaveLobeAsNotFound(lobe.PathFile), "Warning", MsgIcon::Warning);
        return std::nullopt;
    }
    // A lobe that is not a CSV lobe proposes its own file.
    if (!lobe.IsCsvLobe()) return lobe.PathFile;
    return lbfFolder + ws.Row(row).DisplayName + ".LBF";
}

bool ReadSaveAsLobes(const std::string& oldPath, std::vector<SaveAsLobe>& lobes) {
    lobes.clear();
    LbfImage image;
    if (C2HeadRead(oldPath, image) != kLbfOk) return false;
    // The list keeps the order of the file's contents table.
    for (const ContentsEntry& e : image.Entries) lobes.push_back({e.ShaftNumber, e.LobeNumber, CNo2LobeIDString(e.LobeNumber)});
    return true;
}

bool CopyLobesToNewFile(Workspace& ws, const std::string& oldPath, const std::string& newPath,
                        const std::vector<SaveAsLobe>& all, const std::vector<bool>& chosen, UserInterface& ui) {
    // The new file may replace an existing one the user agreed to overwrite: never leave it half written.
    const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(NativePath(oldPath));
    // If the old file cannot be read or the copy cannot be written, nothing else is touched.
    if (!bytes || !WriteFileAtomically(NativePath(newPath), *bytes)) {
        WriteFailed(ui, newPath);
        return false;
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Lobes without a true flag are deleted from the copy; a failed deletion is reported and
        // the loop goes on.
        if (i < chosen.size() && chosen[i]) continue;
        if (C2DeleteLobe(newPath, all[i].Shaft, all[i].Lobe) != kLbfOk) WriteFailed(ui, newPath);
    }
    for (int row = 1; row <= ws.Count(); ++row) {
        CamLobe& lobe = ws.Lobe(row);
        if (lobe.PathFile != oldPath || !IsChosen(all, chosen, lobe.ShaftNumber, lobe.LobeNumber)) continue;
        lobe.PathFile = newPath;
        // Pending changes are written to the new file; if that fails, the lobe is pointed back at
        // its old file.
        if (lobe.Dirty > 0 && C2UpdateFileW(lobe, lobe.Dirty) != kLbfOk) {
            WriteFailed(ui, newPath);
            lobe.PathFile = oldPath;
            continue;
        }
        ws.Row(row).DisplayName = lobe.DisplayName();
    }
    // The result is true even if deletions or updates failed; those failures are shown only as
    // messages.
    return true;
}

}  // namespace ridgeline
