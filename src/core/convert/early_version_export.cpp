#include "convert/early_version_export.h"

#include "lobe/cam_lobe.h"
#include "storage/lobe_data_file.h"
#include "util/file_io.h"
#include "util/file_names.h"
#include "util/text.h"
#include "util/user_interface.h"

namespace ridgeline {
namespace {

int CopyLobes(const std::string& source, const std::string& dest, std::string& notes) {
    LbfImage head;
    if (const int flag = C2HeadRead(source, head); flag != kLbfOk) return flag;
    notes = head.Header.Notes;
    if (head.Entries.empty()) return kLbfFailed;
    for (const ContentsEntry& listed : head.Entries) {
        MeasurementSetup setup;
        std::array<ValveTrainAdj, 2> valveTrains{};
        CurveGrid raw;
        ContentsEntry entry = listed;
        if (const int flag = C2Read(source, setup, valveTrains, raw, entry); flag != kLbfOk) return flag;
        const CamLobe carrier;  // version C holds no description block
        if (const int flag = C2DataWrite(carrier, dest, setup, valveTrains, raw, entry, kWriteEarlyVersion);
            flag != kLbfOk)
            return flag;
        if (const int flag = C2MakeChangable(dest); flag != kLbfOk) return flag;
    }
    return kLbfOk;
}

// The lobe writes start a file with blank notes; the notes belong to the file and go with it.
int ReplaceWithNotes(const std::string& built, const std::string& dest, const std::string& notes) {
    const auto bytes = ReadWholeFile(NativePath(built));
    if (!bytes) return kLbfFailed;
    LbfImage image;
    if (const int flag = LbfImage::Parse(*bytes, false, image); flag != kLbfOk) return flag;
    image.Header.Notes = notes;
    return WriteFileAtomically(NativePath(dest), image.Serialize()) ? kLbfOk : kLbfFailed;
}

}  // namespace

int ExportEarlyVersionFile(const std::string& source, const std::string& dest) {
    // The file is built under a name of its own and only then replaces the destination: a failure
    // half-way leaves neither a file with lobes missing nor a lost destination that was agreed to
    // be overwritten.
    const std::string building = dest + ".part";
    DeleteFile(building);
    std::string notes;
    int flag = CopyLobes(source, building, notes);
    if (flag == kLbfOk) flag = ReplaceWithNotes(building, dest, notes);
    DeleteFile(building);
    return flag;
}

bool CanExportEarlyVersion(const std::string& sourceFolder, const std::string& destFolder) {
    return !EqualsNoCase(QPTrim(sourceFolder), QPTrim(destFolder));
}

int ExportEarlyVersionFiles(const std::string& sourceFolder, const std::vector<std::string>& names,
                            const std::string& destFolder, UserInterface& ui) {
    int exported = 0;
    for (const std::string& name : names) {
        const std::string dest = JoinPath(destFolder, name);
        if (FileExists(dest)) {
            if (ui.Ask(name + " exists in the destination folder.  Overwrite existing file?", "Warning",
                       MsgIcon::Warning, false) != Answer::Yes)
                continue;
        }
        if (ExportEarlyVersionFile(JoinPath(sourceFolder, name), dest) == kLbfOk) {
            ++exported;
            continue;
        }
        // OK goes on with the next file, Cancel ends the batch.
        if (ui.Ask("An error occured while trying to convert " + name, "Notice", MsgIcon::Warning, true) ==
            Answer::Cancel)
            break;
    }
    ui.Message("Operation Finished.  " + std::to_string(exported) + " files exported.", "Status", MsgIcon::Information);
    return exported;
}

}  // namespace ridgeline
