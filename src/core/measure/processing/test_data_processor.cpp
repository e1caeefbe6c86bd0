/*
 * Turns a finished run of one slot into stored data. The samples are first scanned for gaps and
 * bad data and the operator is told what was found. The slot's kind then picks where the data
 * goes: a keyway angle is written to the lobe data file, a journal profile stays in the session,
 * and a lobe is built, written, reloaded into the workspace and has its file's centerlines
 * revised. SessionData carries the state shared across runs: FileStarted makes a session's first
 * write delete any older file of that name, and Unsaved holds a lobe whose write failed so that
 * SaveUnsavedLobe can retry it through the same WriteLobe path. Write and load flags travel in
 * ProcessOutcome to ReportStoreFailure, which decides whether the slot is marked measured.
 */
#include "measure/processing/test_data_processor.h"

#include <algorithm>
#include <cmath>

#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "measure/processing/lobe_run.h"
#include "measure/processing/run_scan.h"
#include "lobe/lbf_error.h"
#include "storage/lobe_data_file.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "util/user_interface.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

// Cap on the overlap that SampleOverlap returns. For example, f = 4 with the rotary encoder on the
// crank gives 4 x 700 = 2800, which is cut to 2200.
constexpr int kMaxOverlap = 2200;
constexpr std::string_view kMsgTitle = "Ridgeline";

// LobeSlot keeps its kind as a raw integer; this casts it to SlotKind so that it can be used in
// switches.
SlotKind KindOf(const LobeSlot& s) { return static_cast<SlotKind>(s.Kind); }

// The run's samples and scale, plus two setup flags, go into the scan input. The USB box's runs
// are scanned by ScanForMissingG and every other front end's by ScanForMissing. Bit 0 of
// MotionFlags is the same bit that StoreLobe passes as reverseLinear to the raw data output.
ScanResult Scan(const SessionData& session, const RunRecord& run) {
    ScanInput in;
    in.AngleIdx = run.AngleIdx;
    in.Lift = run.Lift;
    in.N = run.N;
    in.CountsPerRev = run.Scale.CountsPerRev;
    in.CounterCard = run.Front == FrontEnd::CounterCard;
    in.ReverseLinear = (session.Setup.MotionFlags & 0x0001) != 0;
    in.RotaryOnCrank = session.Setup.RotaryOnCrank != 0;
    return run.Front == FrontEnd::UsbBox ? ScanForMissingG(in) : ScanForMissing(in);
}

// Reports bad data. False when the run must not be stored.
bool AcceptData(int badData, FrontEnd front, ProcessOutcome& outcome, UserInterface& ui) {
    if (badData == 0) return true;
    ui.Beep();
    // Insufficient data is checked before any other bit and refuses the run on every front end,
    // the counter card included.
    if (badData & kBadInsufficientData) {
        ui.Message(kMsgInsufficientData, kMsgTitle, MsgIcon::Warning);
        return false;
    }
    const std::string reason = BadDataReason(badData);
    // On the counter card the other faults only produce the vanishing "Poor Test Data" note, and
    // the run is still stored; on the box and the board the same faults refuse it.
    if (front == FrontEnd::CounterCard) {
        outcome.Vanishing = std::string(kMsgPoorTestData) + reason;
        return true;
    }
    ui.Message(std::string(kMsgBadTestData) + reason, kMsgTitle, MsgIcon::Warning);
    return false;
}

// The first write of a session replaces a lobe data file left from an earlier one of that name.
void StartFile(SessionData& session) {
    // Once the flag is set, later lobes of the session go into the existing file. Only a new file
    // name, which clears the flag, lets the next write delete a file again.
    if (session.FileStarted) return;
    DeleteFile(session.LobeFile);
    session.FileStarted = true;
}

// Builds the contents-table entry that C2DataWrite stores. CamCenterLine is twice the measured
// centerline, e.g. 106 for a MeasuredCL of 53.
ContentsEntry LobeEntry(const SessionData& session, const LobeSlot& slot, int shaft, const LobeRunResult& r,
                        const MeasureSettings& settings) {
    ContentsEntry e;
    e.ShaftNumber = static_cast<std::int16_t>(shaft);
    e.LobeNumber = static_cast<std::int16_t>(SlotLobeNumber(slot));
    e.MeasuredCL = r.MeasuredCL;
    e.BCRunout = r.BCRunout;
    e.RawOpenDeg = static_cast<std::int16_t>(r.RawOpenDeg);
    e.RawCloseDeg = static_cast<std::int16_t>(r.RawCloseDeg);
    e.Smoothing = settings.Analysis.Smoothing;
    e.CamCenterLine = 2 * r.MeasuredCL;
    // When the setup measures on the valve, lash is 0 and the rocker ratio is 1. Otherwise both
    // come from the per-letter, per-kind tables of the setup.
    if (session.Setup.LinearOnValve) {
        e.Lash = 0;
        e.RockerRatio = 1.0f;
    } else {
        // A letter of 0 is read as 1, and anything outside 1..3 is clamped into that range.
        const int letter = std::clamp<int>(slot.ValveLetter == 0 ? 1 : slot.ValveLetter, 1, 3);
        // Intake and exhaust alternate within each letter. For example, letter 2 exhaust gives 2 x
        // 1 + 1 = 3, and letter 1 intake gives 0.
        const auto index = static_cast<std::size_t>(2 * (letter - 1) + (KindOf(slot) == SlotKind::Exhaust ? 1 : 0));
        e.Lash = session.Setup.Lash[index];
        e.RockerRatio = session.Setup.RockerRatio[index];
    }
    return e;
}

// Closes every loaded lobe from the same file with the same shaft and lobe number, so that the
// reload does not leave an old copy beside the new one. Walking from the last row down keeps the
// lower row numbers valid if closing a row moves the rows after it.
void ReplaceInWorkspace(Workspace& ws, const std::string& file, const ContentsEntry& e) {
    for (int row = ws.Count(); row >= 1; --row) {
        const CamLobe& l = ws.Lobe(row);
        if (l.PathFile == file && l.LobeNumber == e.LobeNumber && l.ShaftNumber == e.ShaftNumber) ws.CloseLobe(row);
    }
}

// Only the shaft number and the keyway angle are filled in, and the entry is written in keyway
// mode with an empty lobe and lift grid. Nothing is loaded into the workspace, so LoadFlag keeps
// its initial value.
void StoreKeyway(SessionData& session, const ScanResult& scan, int shaft, const MeasureSettings& settings,
                 ProcessOutcome& outcome) {
    ContentsEntry entry;
    entry.ShaftNumber = static_cast<std::int16_t>(shaft);
    entry.MeasuredCL = KeywayAngle(scan, settings.Analysis.DefaultCenterlineMethod, settings.Analysis.CustomValues);
    StartFile(session);
    CamLobe none;
    outcome.WriteFlag = C2DataWrite(none, session.LobeFile, session.Setup, session.ValveTrains, CurveGrid{}, entry,
                                    kWriteKeyway);
}

// A run whose result did not reach the file, or did not come back from it, is not stored: the
// operator is told why, and can measure the slot again or choose another file.
bool ReportStoreFailure(const std::string& file, const ProcessOutcome& outcome, UserInterface& ui) {
    // A failed write takes precedence; the load flag is only looked at when the write succeeded.
    // For example, write OK and load failed gives the "reading file" text with the load flag's
    // error.
    const bool writeFailed = outcome.WriteFlag != kLbfOk;
    const int flag = writeFailed ? outcome.WriteFlag : outcome.LoadFlag;
    // True tells the caller to return before marking the slot measured.
    if (flag == kLbfOk) return false;
    const std::string_view what = writeFailed ? kMsgFileWriteFailed : kMsgFileReadFailed;
    std::string text = std::string(what) + "\r" + file + "\r" + std::string(LbfErrorText(flag));
    // The note about the kept lobe is added only when WriteLobe put the lobe into
    // SessionData::Unsaved.
    if (outcome.Kept) text += "\r\r" + std::string(kMsgRunKept);
    ui.Message(text, "Warning", MsgIcon::Warning);
    return true;
}

// Writes a measured lobe to the session's file and loads it; a lobe whose write failed is kept in
// the session so that it can be saved again without measuring again. A kept lobe of another slot
// stays kept when this one is written: only writing its own slot ends it.
void WriteLobe(SessionData& session, const UnsavedLobe& kept, Workspace& ws, ProcessOutcome& outcome) {
    // Only these three fields come from the kept lobe; the rest of CamLobe stays at its defaults
    // for the write.
    CamLobe lobe;
    lobe.CenterlineMethod = kept.CenterlineMethod;
    lobe.OLFShift = kept.OLFShift;
    lobe.PlotColor = kept.PlotColor;
    outcome.WriteFlag = C2DataWrite(lobe, session.LobeFile, session.Setup, session.ValveTrains, kept.LiftTable,
                                    kept.Entry, kWriteCurrentVersion);
    // The session holds a single Unsaved lobe, so a failed write replaces whatever was kept before
    // it.
    if (outcome.WriteFlag != kLbfOk) {
        session.Unsaved = kept;
        outcome.Kept = true;
        return;
    }
    if (session.Unsaved && session.Unsaved->Shaft == kept.Shaft && session.Unsaved->Slot == kept.Slot)
        session.Unsaved.reset();
    // The old copy is closed before the load, and the load picks the lobe by shaft and
    // contents-table lobe number.
    ReplaceInWorkspace(ws, session.LobeFile, kept.Entry);
    outcome.LoadFlag = ws.LoadLBFFile(session.LobeFile, kept.Shaft, kept.Entry.LobeNumber);
    // Centerlines are revised in the non-final mode, and only after the lobe came back from the
    // file.
    if (outcome.LoadFlag == kLbfOk) ReviseCLsAfterMeasure(ws, session.LobeFile, false);
}

void StoreLobe(SessionData& session, ScanResult& scan, const RunRecord& run, int shaft, int slotNo,
               const MeasureSettings& settings, Workspace& ws, UserInterface& ui, ProcessOutcome& outcome) {
    const LobeSlot& slot = session.Setup.Shaft(shaft).Slot(slotNo);
    LobeRunInput in;
    in.Setup = &session.Setup;
    in.Shaft = shaft;
    in.Slot = slotNo;
    in.F = run.Scale.F;
    in.DualRev = run.Scale.DualRev;
    in.CenterlineMethod = settings.Analysis.DefaultCenterlineMethod;
    in.Custom = settings.Analysis.CustomValues;
    // Restricted mode always uses runout method 0, whatever the analysis settings say.
    in.RunoutMethod = settings.RestrictedMode ? 0 : settings.Analysis.RunoutMethod;
    in.Journals = &session.Journals;
    const LobeRunResult r = BuildLobeRun(scan, in);

    const bool reverseLinear = (session.Setup.MotionFlags & 0x0001) != 0;
    // Raw data is written before the lobe is stored, so it is produced even when the write later
    // fails.
    if (settings.Raw.Enabled)
        WriteRawData(settings.Raw, settings.Metric, RawDataBaseName(settings.Raw, session.LobeFile),
                     RawLobeName(KindOf(slot) == SlotKind::Exhaust, slot.Cylinder, slot.ValveLetter),
                     RawRun{&scan.Lift, r.CentredStart, r.ZeroIdx, scan.BaseLift, reverseLinear});
    // The start warning is shown, but the lobe is still stored.
    if (r.StartWarning) {
        outcome.StartWarning = true;
        ui.Message(kStartWarningText, kStartWarningTitle, MsgIcon::Warning);
    }
    // With the counter card and a linear offset, both valve trains get base lift plus offset as
    // their base circle radius (e.g. 0.6 + 0.25 = 0.85). C2DataWrite is passed these valve trains,
    // so the file gets the new radius.
    if (run.Front == FrontEnd::CounterCard && settings.UseLinearOffset)
        for (auto& vt : session.ValveTrains) vt.BaseCircleRadius = static_cast<float>(scan.BaseLift + settings.LinearOffset);

    // Everything needed for the write is gathered in the kept record first, so that a failed write
    // can keep it whole for a later retry.
    UnsavedLobe kept;
    kept.Shaft = shaft;
    kept.Slot = slotNo;
    kept.Entry = LobeEntry(session, slot, shaft, r, settings);
    kept.LiftTable = r.LiftTable;
    kept.CenterlineMethod = static_cast<std::int16_t>(settings.Analysis.DefaultCenterlineMethod);
    kept.OLFShift = r.OLFShift;
    // The colour is taken here, once per run, so a retry from Unsaved reuses it.
    kept.PlotColor = NextPlotColor();
    StartFile(session);
    WriteLobe(session, kept, ws, outcome);
}

}  // namespace

// Samples per camshaft revolution are f x 3600, or f x 7200 with the rotary on the crank, rounded
// half to even. For example, f = 1 gives 3600, f = 0.25 gives 900, and f = 1 on the crank gives
// 7200.
int SamplesPerRevolution(double f, bool rotaryOnCrank) {
    return static_cast<int>(RoundHalfEven(f * (rotaryOnCrank ? 7200 : 3600)));
}

// Overlap is f x 360, or f x 700 on the crank, rounded half to even and capped at kMaxOverlap. For
// example, f = 2 on the crank gives 1400.
int SampleOverlap(double f, bool rotaryOnCrank) {
    return std::min(kMaxOverlap, static_cast<int>(RoundHalfEven(f * (rotaryOnCrank ? 700 : 360))));
}

// For example, intake of cylinder 3 letter 1 gives 103, the matching exhaust gives -103, journal 2
// gives 1002, and F lobe 4 gives 2004. A keyway or any other kind gives 0.
int SlotLobeNumber(const LobeSlot& slot) {
    switch (KindOf(slot)) {
        case SlotKind::Journal: return slot.Cylinder + 1000;
        case SlotKind::FLobe: return slot.Cylinder + 2000;
        case SlotKind::Intake: return slot.Cylinder + 100 * slot.ValveLetter;
        case SlotKind::Exhaust: return -(slot.Cylinder + 100 * slot.ValveLetter);
        default: return 0;
    }
}

ProcessOutcome ProcessTestData(SessionData& session, const RunRecord& run, int shaft, int slotNo, bool remeasure,
                               const MeasureSettings& settings, Workspace& ws, UserInterface& ui) {
    (void)remeasure;  // a write replaces the entry of the same shaft and lobe number in any case
    ProcessOutcome outcome;
    // An out-of-range shaft or slot, or fewer than 360 samples per revolution, returns the default
    // outcome (Good false) without any message.
    if (shaft < 1 || shaft > kShaftCount || slotNo < 1 || slotNo > kSlotsPerShaft || run.N < 360) return outcome;
    LobeSlot& slot = session.Setup.Shaft(shaft).Slot(slotNo);
    ScanResult scan = Scan(session, run);
    // A refused run returns before anything is written or kept.
    if (!AcceptData(scan.BadData, run.Front, outcome, ui)) return outcome;

    switch (KindOf(slot)) {
        case SlotKind::Keyway: StoreKeyway(session, scan, shaft, settings, outcome); break;
        // Journals are kept only in the session's journal store, by their number in Cylinder. No
        // file is written, and the write and load flags stay at their initial values.
        case SlotKind::Journal: session.Journals.Store(slot.Cylinder, scan.Lift, scan.ZeroIdx); break;
        case SlotKind::Intake:
        case SlotKind::Exhaust:
        case SlotKind::FLobe: StoreLobe(session, scan, run, shaft, slotNo, settings, ws, ui, outcome); break;
        // An empty slot or any kind not listed returns without marking the slot.
        default: return outcome;
    }
    // A slot counts as measured only after its data reached the file and, for a lobe, came back
    // from it.
    if (ReportStoreFailure(session.LobeFile, outcome, ui)) return outcome;
    slot.Measured = true;
    session.HasData = true;
    outcome.Good = true;
    return outcome;
}

bool SaveUnsavedLobe(SessionData& session, const std::string& file, Workspace& ws, UserInterface& ui) {
    if (!session.Unsaved) return false;
    // Switching files clears FileStarted, so StartFile deletes any existing file of the new name
    // before the write.
    if (file != session.LobeFile) {
        // Another file: it becomes the session's file, started afresh like a session's first file.
        session.LobeFile = file;
        session.FileStarted = false;
    }
    // A copy is taken because a successful WriteLobe resets session.Unsaved, which would leave a
    // reference dangling.
    const UnsavedLobe kept = *session.Unsaved;
    StartFile(session);
    ProcessOutcome outcome;
    WriteLobe(session, kept, ws, outcome);
    // On failure WriteLobe has already put the lobe back into Unsaved, so it stays available for
    // another try.
    if (ReportStoreFailure(session.LobeFile, outcome, ui)) return false;
    session.Setup.Shaft(kept.Shaft).Slot(kept.Slot).Measured = true;
    session.HasData = true;
    return true;
}

void ReviseCLsAfterMeasure(Workspace& ws, const std::string& lobeFile, bool final) {
    std::vector<ContentsEntry> table;
    float standAdj = 0;
    // The contents table is read in either the end-of-session or the revise mode. If that read
    // fails, no loaded lobe is touched.
    if (C2ContentsTableRW(lobeFile, table, final ? kTableEndSession : kTableRevise, standAdj) != kLbfOk) return;
    int lastUpdated = 0;
    // Every entry is matched against every loaded lobe of the same file, shaft and lobe number. A
    // matched lobe gets its centerlines from the table, is recalculated, and has its deviations
    // redone.
    for (const ContentsEntry& e : table) {
        for (int row = 1; row <= ws.Count(); ++row) {
            CamLobe& lobe = ws.Lobe(row);
            if (lobe.PathFile != lobeFile || lobe.ShaftNumber != e.ShaftNumber || lobe.LobeNumber != e.LobeNumber) continue;
            lobe.CamCenterLine = static_cast<float>(2 * WrapAngle180(e.MeasuredCL));
            lobe.MeasuredCL = e.MeasuredCL;
            DataCalc(lobe, ws.Settings());
            ws.RecalcDeviations(row);
            // Only the last matching row is remembered; it is what SetMates is given below.
            lastUpdated = row;
        }
    }
    // The file's lobes are paired as opening them pairs them (intake with exhaust of the same
    // cylinder and valve letter): lobes arrive one at a time here, so pairing within the new ones
    // alone would pair nothing.
    if (lastUpdated != 0) ws.SetMates(lastUpdated, lastUpdated, true);
}

}  // namespace ridgeline
