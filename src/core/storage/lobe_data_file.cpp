#include "storage/lobe_data_file.h"

#include <algorithm>

#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "setup/cam_def_conversion.h"
#include "storage/stand_adjustment.h"
#include "storage/lbf_upgrade.h"
#include "util/byte_cursor.h"
#include "util/file_io.h"
#include "util/file_names.h"
#include "util/text.h"

namespace ridgeline {

namespace {

constexpr std::size_t kSignatureLength = 7;
constexpr std::size_t kFinishedByte = 2;

// ---- reading ---------------------------------------------------------------------------------

int ReadRecord(const std::string& path, const LbfImage& head, int k, LbfRecord& rec) {
    const auto bytes = ReadFileRange(NativePath(path), head.RecordOffset(k), LbfRecord::kPackedSize);
    if (!bytes || bytes->size() != LbfRecord::kPackedSize) return kLbfFailed;
    ByteReader r(*bytes);
    rec = LbfRecord::Unpack(r, head.Header.Version);
    return r.Failed() ? kLbfFailed : kLbfOk;
}

// 0-based entry index of a lobe, -1 when it is not there or its shaft is not 1..4.
int FindLobe(const LbfImage& head, int shaft, int lobe) {
    if (shaft < 1 || shaft > kShaftCount) return -1;
    return head.Find(shaft, lobe);
}

// The valve-train record of a stored lobe: its description block, or for older files (and blocks
// of version 0) the header's radii with no adjustment.
ValveTrainAdj StoredValveTrain(const LbfHeader& header, const LbfRecord& rec) {
    if (rec.DescriptionVersion >= 1) return rec.ValveTrain;
    ValveTrainAdj vt;
    vt.MeasFollowerRadius = static_cast<float>(header.FollowerRadius);
    vt.BaseCircleRadius = static_cast<float>(header.BaseCircleRadius);
    return vt;
}

void RawLiftToGrid(const RawLiftArray& raw, CurveGrid& grid) {
    for (int i = 0; i < kRawLiftPoints; ++i) grid[kGridMin + i] = raw[static_cast<std::size_t>(i)];
    grid.CloseLoop();
}

RawLiftArray RawLiftOf(const CurveGrid& grid) {
    RawLiftArray raw{};
    for (int i = 0; i < kRawLiftPoints; ++i) raw[static_cast<std::size_t>(i)] = grid[kGridMin + i];
    return raw;
}

std::size_t PerShaftIndex(int shaft, int value) { return static_cast<std::size_t>((shaft - 1) * 2 + value); }

ContentsEntry EntryOf(const CamLobe& lobe) {
    ContentsEntry e;
    e.ShaftNumber = lobe.ShaftNumber;
    e.LobeNumber = lobe.LobeNumber;
    e.MeasuredCL = lobe.MeasuredCL;
    e.BCRunout = lobe.BCRunout;
    e.Lash = lobe.Lash;
    e.RockerRatio = lobe.RockerRatio;
    e.RawOpenDeg = lobe.RawOpenDeg;
    e.RawCloseDeg = lobe.RawCloseDeg;
    e.Smoothing = lobe.Smoothing;
    e.CamCenterLine = lobe.CamCenterLine;
    return e;
}

// The description fields a lobe carries into its record.
void ApplyDescription(const CamLobe& lobe, LbfRecord& rec) {
    rec.ValveTrain = lobe.ValveTrain;
    rec.CenterlineMethod = lobe.CenterlineMethod;
    rec.PlotColor = lobe.PlotColor;
    rec.OLFShift = lobe.OLFShift;
}

RecordBytes PackRecord(const LbfRecord& rec, int version) {
    RecordBytes bytes;
    ByteWriter w(bytes);
    rec.Pack(w, version);
    return bytes;
}

// ---- changing --------------------------------------------------------------------------------

// Loads a whole file for a change. An empty file is deleted, as reading its header does.
int LoadForChange(const std::string& path, LbfImage& image) {
    const std::string native = NativePath(path);
    const auto size = FileSize(native);
    if (!size) return kLbfFailed;
    if (*size == 0) {
        DeleteFile(path);
        return kLbfEmptyDeleted;
    }
    const auto bytes = ReadWholeFile(native);
    if (!bytes) return kLbfFailed;
    return LbfImage::Parse(*bytes, false, image);
}

int Store(const std::string& path, const LbfImage& image) {
    const auto bytes = image.Serialize();
    return WriteFileAtomically(NativePath(path), bytes) ? kLbfOk : kLbfFailed;
}

// Everything one lobe write puts into a file (both forms of C2DataWrite).
struct PendingWrite {
    ContentsEntry Entry;
    LbfRecord Record;  // raw lift and description; the smoothed half is made for the file's version
    double FollowerRadius = 0.375;
    double BaseCircleRadius = 0.5;
    CamDefHead Def;
    bool DefReplacesFiles = false;  // form 2 rewrites the definition; form 1 brings it to new files only
    std::string NewFileNotes = std::string(kNotesLength, ' ');
    int NewFileVersion = kLbfCurrentVersion;
    int NewFileCapacity = kLbfFullCapacity;
    bool Finish = false;
    bool KeywayOnly = false;
};

// An existing file that is not a valid lobe data file is replaced by the write. Rather than delete
// it, we keep a copy under the backup name first: it may be a damaged file someone can still mend.
int KeepInvalidFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string backup = LbfBackupName(path);
    if (backup.empty()) return kLbfFailed;
    return WriteFileAtomically(NativePath(backup), bytes) ? kLbfOk : kLbfFailed;
}

// Opens the target of a write: the existing valid file, or a new one (missing, empty or invalid).
// A file whose last lobe was deleted (count 0) is still our file: its header, notes and per-shaft
// values (a keyway written before any lobe) are kept rather than the file being replaced.
int OpenForWrite(const std::string& path, LbfImage& image, bool& isNew) {
    const std::string native = NativePath(path);
    isNew = true;
    const auto size = FileSize(native);
    if (!size || *size == 0) return kLbfOk;
    const auto bytes = ReadWholeFile(native);
    if (!bytes) return kLbfFailed;
    const int flag = LbfImage::Parse(*bytes, true, image);
    if (flag == kLbfOk) {
        isNew = false;
        return kLbfOk;
    }
    if (flag != kLbfInvalid) return flag;
    return KeepInvalidFile(path, *bytes);
}

void StartNewFile(const PendingWrite& w, LbfImage& image) {
    image = LbfImage{};
    image.Header.Version = w.NewFileVersion;
    image.Header.Capacity = static_cast<std::int16_t>(w.NewFileCapacity);
    image.Header.Notes = w.NewFileNotes;
    image.Header.Def = w.Def;
}

int PutLobe(PendingWrite& w, LbfImage& image) {
    const int shaft = w.Entry.ShaftNumber;
    if (shaft < 1 || shaft > kShaftCount) return kLbfFailed;  // no read could ever find it
    LbfHeader& h = image.Header;
    if (w.KeywayOnly) {
        h.PerShaft[PerShaftIndex(shaft, 0)] = w.Entry.MeasuredCL;
        return kLbfOk;
    }
    int i = image.Find(shaft, w.Entry.LobeNumber);
    if (i < 0) {
        // A full table has no slot left: appending would run into the first record.
        if (static_cast<int>(image.Entries.size()) >= std::min<int>(h.Capacity, h.MaxLobes())) return kLbfFailed;
        image.Entries.emplace_back();
        image.Records.emplace_back();
        i = static_cast<int>(image.Entries.size()) - 1;
    }
    if (LbfRecord::DescriptionVersionFor(h.Version) == 0)
        w.Record.SmoothedLift = SmoothRawLift(w.Record.RawLift, std::max<int>(0, w.Entry.Smoothing));
    image.Entries[static_cast<std::size_t>(i)] = w.Entry;
    image.Records[static_cast<std::size_t>(i)] = PackRecord(w.Record, h.Version);
    return kLbfOk;
}

int WriteLobe(const std::string& path, PendingWrite& w) {
    LbfImage image;
    bool isNew = true;
    if (const int flag = OpenForWrite(path, image, isNew); flag != kLbfOk) {
        if (w.Finish) C2MakeChangable(path);
        return flag;
    }
    if (isNew) StartNewFile(w, image);
    else if (w.DefReplacesFiles) image.Header.Def = w.Def;
    image.Header.FollowerRadius = w.FollowerRadius;
    image.Header.BaseCircleRadius = w.BaseCircleRadius;
    image.Header.Finished = w.Finish;
    if (const int flag = PutLobe(w, image); flag != kLbfOk) return flag;
    return Store(path, image);
}

// Capacity of a new early-version (C) file: one slot per valve of the engine.
int EarlyVersionCapacity(const MeasurementSetup& setup) {
    const int valves = setup.CylinderCount * (setup.IntakeValves + setup.ExhaustValves);
    return std::clamp(valves, 1, kLbfOldMaxLobes);
}

// Listing key and text of one entry; false when the entry is not listed, error set when it is bad.
struct ListedLobe {
    std::string Key;
    LobeDescription Line;
};

std::string ShaftLabel(const CamDefHead& def, int shaft) {
    const std::string name = QPTrim(def.ShaftNames[static_cast<std::size_t>(shaft - 1)]);
    return name.empty() ? "Shaft No. " + std::to_string(shaft) : name;
}

}  // namespace

void ApplyEntry(const ContentsEntry& e, CamLobe& lobe) {
    lobe.ShaftNumber = e.ShaftNumber;
    lobe.LobeNumber = e.LobeNumber;
    lobe.MeasuredCL = e.MeasuredCL;
    lobe.BCRunout = e.BCRunout;
    lobe.Lash = e.Lash;
    lobe.RockerRatio = e.RockerRatio;
    lobe.RawOpenDeg = e.RawOpenDeg;
    lobe.RawCloseDeg = e.RawCloseDeg;
    lobe.Smoothing = e.Smoothing;
    lobe.CamCenterLine = e.CamCenterLine;
}

// ---- public operations -----------------------------------------------------------------------

std::string LbfBackupName(const std::string& path) {
    const std::string stem = path.substr(0, path.size() - std::min<std::size_t>(3, path.size()));
    std::string suffix = "BK1";
    // Three characters step through 26 x 26 x 10 names before they repeat.
    for (int tries = 0; tries < 26 * 26 * 10; ++tries) {
        if (!FileExists(stem + suffix)) return stem + suffix;
        suffix = Sequence(suffix);
    }
    return {};
}

int C2HeadRead(const std::string& path, LbfImage& head, bool headerOnly) {
    const std::string native = NativePath(path);
    const auto size = FileSize(native);
    if (!size) return kLbfFailed;
    if (*size == 0) {
        DeleteFile(path);
        return kLbfEmptyDeleted;
    }
    if (*size < static_cast<std::uint64_t>(kLbfMinFileSize)) return kLbfInvalid;
    const auto bytes = ReadFileRange(native, 0, static_cast<std::size_t>(std::min<std::uint64_t>(*size, kLbfHeadReadLimit)));
    if (!bytes) return kLbfFailed;
    return LbfImage::ParseHead(*bytes, *size, false, head, headerOnly);
}

int C2DataRead(CamLobe& lobe, const std::string& pathFile, int shaftNo, int lobeNo, const AnalysisSettings& settings,
               bool headerOnly) {
    lobe.PathFile = pathFile;
    lobe.ShaftNumber = static_cast<std::int16_t>(shaftNo);
    lobe.LobeNumber = static_cast<std::int16_t>(lobeNo);
    LbfImage head;
    if (const int flag = C2HeadRead(pathFile, head, headerOnly); flag != kLbfOk) return flag;
    lobe.Header = head.Header;
    if (headerOnly) return kLbfOk;

    const int i = FindLobe(head, shaftNo, lobeNo);
    if (i < 0) return kLbfFailed;
    LbfRecord rec;
    if (const int flag = ReadRecord(pathFile, head, i + 1, rec); flag != kLbfOk) return flag;

    ApplyEntry(head.Entries[static_cast<std::size_t>(i)], lobe);
    RawLiftToGrid(rec.RawLift, lobe.Raw());
    lobe.OLFShift = rec.OLFShift;  // zero before version H
    lobe.LinearLoc = head.Header.Def.LinearOnValve;
    lobe.PerShaftValue = head.Header.PerShaft[PerShaftIndex(shaftNo, 1)];
    lobe.ValveTrain = StoredValveTrain(head.Header, rec);
    if (rec.DescriptionVersion >= 1) {
        lobe.MeasurementFollowerRadius = lobe.ValveTrain.MeasFollowerRadius;
        lobe.MeasurementBaseCircleRadius = lobe.ValveTrain.BaseCircleRadius;
    } else {
        lobe.MeasurementFollowerRadius = head.Header.FollowerRadius;
        lobe.MeasurementBaseCircleRadius = head.Header.BaseCircleRadius;
    }
    lobe.CenterlineMethod = rec.DescriptionVersion >= 2 ? rec.CenterlineMethod : settings.DefaultCenterlineMethod;
    lobe.PlotColor = rec.DescriptionVersion >= 3 ? rec.PlotColor : -1;
    lobe.Dirty = 0;
    DataCalc(lobe, settings);
    return kLbfOk;
}

int C2DataDescriptionRead(const std::string& path, std::vector<LobeDescription>& lobes, bool sorted) {
    lobes.clear();
    LbfImage head;
    if (const int flag = C2HeadRead(path, head); flag != kLbfOk) return flag;
    const CamDefHead& def = head.Header.Def;
    const bool severalShafts = def.CamCount > 1;
    if (severalShafts)
        for (const ContentsEntry& e : head.Entries)
            if (e.ShaftNumber < 1 || e.ShaftNumber > kShaftCount) return kLbfFailed;

    std::vector<ListedLobe> listed;
    for (const ContentsEntry& e : head.Entries) {
        const int n = e.LobeNumber;
        // Journals (1001..1999) have no lift of their own to open; their hundreds are no valve letter.
        if (n == 0 || IsJournalLobeNumber(n)) continue;
        char kind = 'I';
        int a = n;
        if (n > 2000) {
            kind = 'F';
            a = n - 2000;
        } else if (n < 0) {
            kind = 'e';
            a = -n;
        }
        const int letter = a / 100;
        const int cylinder = a % 100;
        if (letter > 3) {
            return kLbfFailed;
        }
        const char letterChar = letter > 0 ? static_cast<char>(96 + letter) : ' ';
        ListedLobe item;
        item.Key = {static_cast<char>(e.ShaftNumber), kind, static_cast<char>(cylinder), letterChar};
        item.Line.Text = std::string("  ") + static_cast<char>(kind == 'e' ? 'E' : kind) +
                         (cylinder > 0 ? std::to_string(cylinder) : std::string()) + letterChar;
        if (severalShafts) item.Line.Text += " : " + ShaftLabel(def, e.ShaftNumber);
        item.Line.ShaftNumber = e.ShaftNumber;
        item.Line.LobeNumber = e.LobeNumber;
        listed.push_back(std::move(item));
    }
    if (sorted)
        std::stable_sort(listed.begin(), listed.end(),
                         [](const ListedLobe& x, const ListedLobe& y) { return x.Key < y.Key; });
    for (ListedLobe& item : listed) lobes.push_back(std::move(item.Line));
    return kLbfOk;
}

int C2ContentsTableRW(const std::string& path, std::vector<ContentsEntry>& table, int action, float& standAdj) {
    standAdj = 0;
    if (action == kTableWriteBack) {
        LbfImage image;
        if (const int flag = LoadForChange(path, image); flag != kLbfOk) return flag;
        if (image.Header.Finished) return kLbfOk;  // a finished file's table is not rewritten
        if (table.size() != image.Entries.size()) return kLbfFailed;  // entries must keep their records
        image.Entries = table;
        return Store(path, image);
    }
    if (action != kTableEndSession) {
        LbfImage head;
        if (const int flag = C2HeadRead(path, head); flag != kLbfOk) return flag;
        table = head.Entries;
        if (action == kTableRevise) standAdj = CalcAndApplyStandAdj(head.Header.Def, table);
        return kLbfOk;
    }
    LbfImage image;
    if (const int flag = LoadForChange(path, image); flag != kLbfOk) return flag;
    table = image.Entries;
    standAdj = CalcAndApplyStandAdj(image.Header.Def, table);
    if (image.Header.Finished) return kLbfOk;
    if (standAdj != 0) image.Entries = table;
    image.Header.Finished = true;
    return Store(path, image);
}

int C2DataWrite(const CamLobe& lobe, const std::string& path) {
    PendingWrite w;
    w.Entry = EntryOf(lobe);
    w.Record.RawLift = RawLiftOf(lobe.Raw());
    ApplyDescription(lobe, w.Record);
    w.FollowerRadius = lobe.MeasurementFollowerRadius;
    w.BaseCircleRadius = lobe.MeasurementBaseCircleRadius;
    w.Def = lobe.Header.Def;
    w.NewFileNotes = lobe.Header.Notes;
    w.Finish = true;
    return WriteLobe(path, w);
}

int C2DataWrite(const CamLobe& lobe, const std::string& path, const MeasurementSetup& setup,
                const std::array<ValveTrainAdj, 2>& valveTrains, const CurveGrid& rawLift,
                const ContentsEntry& entry, int mode) {
    const ValveTrainAdj& valveTrain = entry.LobeNumber > 0 ? valveTrains[0] : valveTrains[1];
    PendingWrite w;
    w.Entry = entry;
    // Lobes written from a setup are placed by their measured centerline.
    w.Entry.CamCenterLine = 2 * entry.MeasuredCL;
    w.Record.RawLift = RawLiftOf(rawLift);
    ApplyDescription(lobe, w.Record);
    w.Record.ValveTrain = valveTrain;
    w.FollowerRadius = valveTrain.MeasFollowerRadius;
    w.BaseCircleRadius = valveTrain.BaseCircleRadius;
    w.Def = MeasurementSetupToCamDefHead(setup);
    w.DefReplacesFiles = true;
    if (mode == kWriteEarlyVersion) {
        w.NewFileVersion = 3;
        w.NewFileCapacity = EarlyVersionCapacity(setup);
    }
    w.KeywayOnly = mode == kWriteKeyway;
    return WriteLobe(path, w);
}

int C2UpdateFileW(CamLobe& lobe, int actionFlag) {
    if (lobe.IsCsvLobe()) return kLbfCsvLobe;
    LbfImage image;
    if (const int flag = LoadForChange(lobe.PathFile, image); flag != kLbfOk) return flag;
    if (!image.Header.Finished) return kLbfInSession;
    UpgradeToCurrentVersion(image);
    const int i = FindLobe(image, lobe.ShaftNumber, lobe.LobeNumber);
    if (i < 0) return kLbfFailed;
    const auto k = static_cast<std::size_t>(i);

    LbfHeader& h = image.Header;
    image.Entries[k] = EntryOf(lobe);
    h.FollowerRadius = lobe.MeasurementFollowerRadius;
    h.BaseCircleRadius = lobe.MeasurementBaseCircleRadius;
    // The carried per-shaft value goes back where reading takes it from: the second value of the
    // lobe's shaft pair. (Writing it at the float numbered by the shaft would overwrite another
    // shaft's keyway angle and never round-trip.)
    h.PerShaft[PerShaftIndex(lobe.ShaftNumber, 1)] = lobe.PerShaftValue;
    if (actionFlag == 1 || actionFlag == 2) h.Notes = lobe.Header.Notes;

    ByteReader r(image.Records[k]);
    LbfRecord rec = LbfRecord::Unpack(r, h.Version);
    if (actionFlag == 1) rec.RawLift = RawLiftOf(lobe.Raw());
    ApplyDescription(lobe, rec);
    image.Records[k] = PackRecord(rec, h.Version);

    if (const int flag = Store(lobe.PathFile, image); flag != kLbfOk) return flag;
    if (lobe.Dirty >= actionFlag) lobe.Dirty = 0;
    const std::string notes = lobe.Header.Notes;
    lobe.Header = h;
    lobe.Header.Count = static_cast<std::int16_t>(image.Entries.size());
    lobe.Header.Notes = notes;
    return kLbfOk;
}

int C2RenameLobe(const std::string& path, int oldShaft, int oldLobe, const ContentsEntry& newEntry) {
    LbfImage image;
    if (const int flag = LoadForChange(path, image); flag != kLbfOk) return flag;
    const int i = image.Find(oldShaft, oldLobe);
    if (i < 0) return kLbfFailed;
    // Two entries of one identity would hide one of the lobes from every read.
    const int clash = image.Find(newEntry.ShaftNumber, newEntry.LobeNumber);
    if (clash >= 0 && clash != i) return kLbfFailed;
    image.Entries[static_cast<std::size_t>(i)] = newEntry;
    return Store(path, image);
}

int C2DeleteLobe(const std::string& path, int shaft, int lobe) {
    LbfImage image;
    if (const int flag = LoadForChange(path, image); flag != kLbfOk) return flag;
    const int i = image.Find(shaft, lobe);
    if (i < 0) return kLbfOk;
    image.Entries.erase(image.Entries.begin() + i);
    image.Records.erase(image.Records.begin() + i);
    return Store(path, image);
}

bool C2FileIsChangeable(const std::string& pathFile) {
    const auto bytes = ReadFileRange(NativePath(pathFile), 0, kFinishedByte + 1);
    return bytes && bytes->size() == kFinishedByte + 1 && (*bytes)[kFinishedByte] == 'D';
}

int C2MakeChangable(const std::string& path) {
    const std::string native = NativePath(path);
    auto bytes = ReadWholeFile(native);
    if (!bytes) return kLbfFailed;
    // Only a lobe data file's signature is touched; any other file is left alone.
    const std::string_view sig(reinterpret_cast<const char*>(bytes->data()), std::min(bytes->size(), kSignatureLength));
    if (sig != "C2data\x1e" && sig != "C2Data\x1e") return kLbfInvalid;
    if ((*bytes)[kFinishedByte] == 'D') return kLbfOk;
    (*bytes)[kFinishedByte] = 'D';
    return WriteFileAtomically(native, *bytes) ? kLbfOk : kLbfFailed;
}

int C2Read(const std::string& path, MeasurementSetup& setup, std::array<ValveTrainAdj, 2>& valveTrains,
           CurveGrid& rawLift, ContentsEntry& entry) {
    LbfImage head;
    if (const int flag = C2HeadRead(path, head); flag != kLbfOk) return flag;
    const int i = FindLobe(head, entry.ShaftNumber, entry.LobeNumber);
    if (i < 0) return kLbfFailed;
    LbfRecord rec;
    if (const int flag = ReadRecord(path, head, i + 1, rec); flag != kLbfOk) return flag;
    entry = head.Entries[static_cast<std::size_t>(i)];
    RawLiftToGrid(rec.RawLift, rawLift);
    valveTrains[0] = valveTrains[1] = StoredValveTrain(head.Header, rec);
    setup = GetMeasurementSetup(head.Header.Def);
    return kLbfOk;
}

std::string SaveLobeAsNotFound(const std::string& path) { return "Save Lobe As failed because " + path + "was not found."; }

int DoSaveAsCsvLobe(CamLobe& lobe, const std::string& newPath, std::string& message) {
    message.clear();
    if (!FileExists(lobe.PathFile)) {
        message = SaveLobeAsNotFound(lobe.PathFile);
        return kLbfFailed;
    }
    if (!lobe.IsCsvLobe()) return kLbfFailed;
    if (EndsWithNoCase(newPath, ".CSV")) {
        message = "Lobe data are not written over the CSV file " + newPath + ".";
        return kLbfCsvLobe;
    }
    if (const int flag = C2DataWrite(lobe, newPath); flag != kLbfOk) {
        message = "There was a file write error while trying to save " + lobe.PathFile + " as " + newPath;
        return flag;
    }
    lobe.PathFile = newPath;
    lobe.Dirty = 0;
    // The lobe now belongs to the new file: take its header as a later read would.
    LbfImage head;
    if (C2HeadRead(newPath, head) == kLbfOk) {
        lobe.Header = head.Header;
        lobe.PerShaftValue = head.Header.PerShaft[PerShaftIndex(lobe.ShaftNumber, 1)];
    }
    return kLbfOk;
}

}  // namespace ridgeline
