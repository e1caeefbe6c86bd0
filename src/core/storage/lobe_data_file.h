#pragma once
// The lobe data file (.LBF): the program's own store of measured lobes. One file holds the lobes of
// one camshaft set: a header (notes and camshaft definition), a contents table and one 2880-byte
// record per lobe. Layouts: lbf_header.h, lbf_record.h, cam_def_head.h.
//
// Every operation opens, reads or writes and closes the file within the call and returns an error
// flag (lbf_error.h); none throws. Reads are small (header and table in one read of at most 10310
// bytes, a record in one 2880-byte read). Every change to an existing file builds the complete new
// content in memory and replaces the file crash-safely, so a failure leaves the old file as it was.
// Paths may use "\" separators and a drive prefix; they are opened through NativePath.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lobe/analysis_settings.h"
#include "lobe/curve_grid.h"
#include "setup/measurement_setup.h"
#include "setup/valve_train_adj.h"
#include "lobe/lbf_error.h"
#include "lobe/lbf_header.h"
#include "storage/lbf_image.h"

namespace ridgeline {

class CamLobe;

// Modes of C2DataWrite form 2.
inline constexpr int kWriteCurrentVersion = 0;  // a complete lobe in a version-I file
inline constexpr int kWriteEarlyVersion = 1;    // a new file is made in version C (early-version export)
inline constexpr int kWriteKeyway = -2;         // no lobe: the keyway angle of the entry's shaft

// Actions of C2ContentsTableRW.
inline constexpr int kTableWriteBack = -1;  // write the given table back while the session runs
inline constexpr int kTableRead = 0;
inline constexpr int kTableEndSession = 1;  // stand adjustment, written back, file marked finished
inline constexpr int kTableRevise = 2;      // stand adjustment applied to the returned table only

// Reads header and contents table (the entries in use), or with `headerOnly` just the header. An
// empty file is deleted (kLbfEmptyDeleted).
int C2HeadRead(const std::string& path, LbfImage& head, bool headerOnly = false);

// Reads lobe (shaft, lobe number) of the file into `lobe` and derives its curves (DataCalc with
// `settings`, whose centerline method also stands in for files that store none). With `headerOnly`
// only the file's header is taken. Sets PathFile, ShaftNumber and LobeNumber.
int C2DataRead(CamLobe& lobe, const std::string& pathFile, int shaftNo, int lobeNo,
               const AnalysisSettings& settings = AnalysisSettings{}, bool headerOnly = false);

// The lobe's identity and the values its contents entry keeps (centerlines, runout, lash, rocker
// ratio, raw ends, smoothing) copied from the entry.
void ApplyEntry(const ContentsEntry& e, CamLobe& lobe);

// One line of the open-lobes listing.
struct LobeDescription {
    std::string Text;  // "  I 3a" style: two blanks, kind, cylinder, letter; " : shaft" with several shafts
    std::int16_t ShaftNumber = 0;
    std::int16_t LobeNumber = 0;
};
// Lists the lobes of a file; with `sorted` per shaft F lobes, intakes, exhausts, then cylinder and
// letter. Lobe number 0 and journals are not listed.
int C2DataDescriptionRead(const std::string& path, std::vector<LobeDescription>& lobes, bool sorted);

// Reads the contents table (actions >= 0) or writes `table` back (kTableWriteBack). Actions 1 and 2
// apply the stand adjustment (CalcAndApplyStandAdj) to the returned centerlines and give it in
// `standAdj`; action 1 writes a non-zero adjustment back while the session runs and then marks the
// file finished. Table writes happen only while the file is still being measured.
int C2ContentsTableRW(const std::string& path, std::vector<ContentsEntry>& table, int action, float& standAdj);

// Form 1: writes `lobe` (raw lift, description, contents entry) into the file at `path`, replacing
// the entry of the same shaft and lobe number or appending one, and marks the file finished.
int C2DataWrite(const CamLobe& lobe, const std::string& path);

// Form 2 (measuring, converters, keyboard entry): writes the lobe given by `entry` and `rawLift`
// (indexes -180..179 are stored) with the header's camshaft definition built from `setup`. The
// valve-train record is valveTrains[0] (intake) for lobe numbers above 0, else valveTrains[1].
// CenterlineMethod, PlotColor and OLFShift come from `lobe`. The file is left in the measuring
// state. `mode`: kWriteCurrentVersion, kWriteEarlyVersion or kWriteKeyway.
int C2DataWrite(const CamLobe& lobe, const std::string& path, const MeasurementSetup& setup,
                const std::array<ValveTrainAdj, 2>& valveTrains, const CurveGrid& rawLift,
                const ContentsEntry& entry, int mode);

// Writes the lobe's changes back to its file (PathFile), upgrading an older file to version I
// first. `actionFlag` 1 writes the raw lift too, 2 the contents entry, description and notes only.
// Dirty becomes 0 when it is at least `actionFlag`.
int C2UpdateFileW(CamLobe& lobe, int actionFlag);

// Gives lobe (oldShaft, oldLobe) the new contents entry; its record stays where it is.
int C2RenameLobe(const std::string& path, int oldShaft, int oldLobe, const ContentsEntry& newEntry);

// Removes a lobe (entry and record) from the file; a lobe that is not there is no error.
int C2DeleteLobe(const std::string& path, int shaft, int lobe);

// True when the file is marked finished (no measuring session writes it).
bool C2FileIsChangeable(const std::string& pathFile);
// Marks the file finished.
int C2MakeChangable(const std::string& path);

// Reads one lobe's raw lift (-180..180), full contents entry (found by entry's shaft and lobe
// number) and valve-train record (into both of `valveTrains`), and rebuilds the setup from the
// header, without deriving curves.
int C2Read(const std::string& path, MeasurementSetup& setup, std::array<ValveTrainAdj, 2>& valveTrains,
           CurveGrid& rawLift, ContentsEntry& entry);

// The file part of Save Lobe As for a lobe that has no lobe data file (a CSV lobe): writes it with
// form 1 into `newPath` and makes that its file. On failure `message` holds the text to show:
// the CSV file missing (SaveLobeAsNotFound), a CSV file as the target (kLbfCsvLobe: lobe data are
// never written over a CSV file, the lobe's own or another), or the write error. A lobe that has a
// lobe data file gives kLbfFailed and is left alone (its lobes are chosen through the save-as
// lobe picker).
int DoSaveAsCsvLobe(CamLobe& lobe, const std::string& newPath, std::string& message);
// "Save Lobe As failed because " + path + "was not found."
std::string SaveLobeAsNotFound(const std::string& path);

// Name under which an invalid file is kept before a write replaces it: the path's last three
// characters become BK1, stepped (BK2, ...) while a file of that name exists. Empty when none is free.
std::string LbfBackupName(const std::string& path);

}  // namespace ridgeline
