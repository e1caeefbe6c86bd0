#pragma once
// A lobe slot's run turned into a lobe: journal runout compensation, the crankshaft half-cycle
// choice, the centerline, the lift table at whole cam degrees, the event ends, the start check,
// the measured centerline and the base-circle runout.

#include "lobe/analysis_settings.h"
#include "lobe/curve_grid.h"
#include "setup/measurement_setup.h"
#include "measure/processing/journal_runout.h"
#include "measure/processing/run_scan.h"

namespace ridgeline {

struct LobeRunInput {
    const MeasurementSetup* Setup = nullptr;  // the session's copy, journals numbered
    int Shaft = 1;
    int Slot = 1;
    double F = 1;            // rotary counts per 0.1 degree
    bool DualRev = false;
    int CenterlineMethod = 0;
    CustomCenterlineValues Custom = kDefaultCustomCenterlineValues;
    int RunoutMethod = 0;    // already forced to 0 in the dealer mode
    const JournalRunout* Journals = nullptr;
};

struct LobeRunResult {
    CurveGrid LiftTable;     // lift at whole cam degrees from the centerline
    double Centre = 0;       // c: the centerline as a fractional FixedLift entry
    int CentreEntry = 0;     // C = round(c)
    int ZeroIdx = 0;         // after the half-cycle choice
    int CentredStart = 0;    // WrapIndex(C - N/2): a listing from here has the nose in the middle
    int RawOpenDeg = 0;
    int RawCloseDeg = 0;
    bool StartWarning = false;  // the run did not begin on the base circle
    float OLFShift = 0;
    float MeasuredCL = 0;
    float BCRunout = 0;
};

// The title and text of the start check's warning box.
inline constexpr std::string_view kStartWarningTitle = "              !!! WARNING !!!";
extern const std::string_view kStartWarningText;

// `scan` is the run of the slot, checked and on the base circle; its lift is compensated in place.
LobeRunResult BuildLobeRun(ScanResult& scan, const LobeRunInput& in);

// The keyway angle of a keyway slot's run, cam degrees to 0.005.
float KeywayAngle(const ScanResult& scan, int centerlineMethod, const CustomCenterlineValues& custom);

// Subtracts the runout of the journals on either side of the slot, weighted by distance; nothing
// when either is missing or not yet measured.
void CompensateJournalRunout(ScanResult& scan, const ShaftDef& shaft, int slot, const JournalRunout& journals);

// The first nose: the entry 1..N with the largest lift.
int NoseEntry(const FixedLift& lift);

}  // namespace ridgeline
