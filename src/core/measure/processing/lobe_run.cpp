/*
 * Turns a scanned run into a lobe. BuildLobeRun first compensates journal runout in place, then
 * picks the crankshaft half-cycle zero and finds the centerline. It samples the lift at whole cam
 * degrees around the centerline, and from that table derives the event ends, the start warning,
 * the measured centerline and the base-circle runout. Throughout, k = N/360 converts entries to
 * cam degrees.
 */
#include "measure/processing/lobe_run.h"

#include <algorithm>
#include <cmath>

#include "lobe/centerline.h"
#include "lobe/lobe_timing.h"
#include "lobe/measurement_helpers.h"
#include "measure/processing/array_centerline.h"
#include "util/numbers.h"

namespace ridgeline {

const std::string_view kStartWarningText =
    "You  DID NOT BEGIN  the measurement\r"
    "of this lobe  ON THE BASE CIRCLE !!!\r"
    "\r"
    "This may cause centerline errors and spikes\r"
    "in the velocity, acceleration, and jerk curves.\r"
    "\r"
    "To re-measure this lobe:\r"
    "   Put the folower on the base circle.\r"
    "   Click on the lobe on the camshaft diagram.\r"
    "   Click on the measure button.\r"
    "   Answer 'Yes' to the 'Re-measure' question.";

namespace {

bool IsJournal(const LobeSlot& s) { return s.Kind == static_cast<std::int16_t>(SlotKind::Journal); }

// Crank angle of the cylinder in the cylinder map, halved: the cylinder's phase in cam degrees.
double CylinderPhase(const MeasurementSetup& setup, int cylinder) {
    // The count is clamped to the map size so an oversized CylinderCount cannot read past it. An
    // unmapped cylinder gets phase 0.
    const int cylinders = std::clamp<int>(setup.CylinderCount, 0, static_cast<int>(setup.CylinderMap.size()));
    for (int pos = 0; pos < cylinders; ++pos)
        if (setup.CylinderMap[static_cast<std::size_t>(pos)] == cylinder)
            return setup.CrankAngles[static_cast<std::size_t>(pos)] / 2.0;
    return 0;
}

double CircularDistance(double a, double b, int n) {
    // Shortest distance around a ring of n entries, e.g. a=10, b=3590, n=3600 gives 20.
    const double d = std::fmod(std::fabs(a - b), n);
    return std::min(d, n - d);
}

// With the rotary encoder on the crankshaft and a device that counts one crank turn, index 0 comes
// by twice a cam revolution; the one nearer where this cylinder's compression TDC should be wins.
int ChooseHalfCycle(const FixedLift& lift, int zeroIdx, int altZeroIdx, const LobeSlot& slot,
                    const MeasurementSetup& setup, double f) {
    const int n = lift.N();
    const double v = f == 1 ? 1 : 4;
    const bool exhaust = slot.Kind == static_cast<std::int16_t>(SlotKind::Exhaust);
    const double e = exhaust ? n - v * 1000 : v * 1000;
    const double h = CylinderPhase(setup, slot.Cylinder);
    // The expected zero is the nose shifted by the cylinder phase and the intake/exhaust term e,
    // rounded to hundredths and then wrapped into 0..N.
    double w = RoundHalfEven((NoseEntry(lift) - v * 20 * h - e) * 100) / 100;
    w = std::fmod(w, n);
    if (w < 0) w += n;
    // On a tie, zeroIdx is kept.
    return CircularDistance(w, zeroIdx, n) > CircularDistance(w, altZeroIdx, n) ? altZeroIdx : zeroIdx;
}

float RoundTo200ths(double deg) { return static_cast<float>(RoundHalfEven(200 * deg) / 200); }

}  // namespace

int NoseEntry(const FixedLift& lift) {
    const auto entries = lift.Entries();
    if (entries.empty()) return 1;
    // max_element returns the first of equal maxima, which gives the first nose. The +1 turns a
    // span position into an entry number.
    return static_cast<int>(std::max_element(entries.begin(), entries.end()) - entries.begin()) + 1;
}

void CompensateJournalRunout(ScanResult& scan, const ShaftDef& shaft, int slot, const JournalRunout& journals) {
    int a = 0, i = 0;
    for (int s = slot - 1; s >= 1 && a == 0; --s)
        if (IsJournal(shaft.Slot(s))) a = s;
    for (int s = slot + 1; s <= kSlotsPerShaft && i == 0; ++s) {
        // An empty slot ends the shaft, so no journal beyond it counts as the later neighbour.
        if (shaft.Slot(s).Kind == static_cast<std::int16_t>(SlotKind::Empty)) break;
        if (IsJournal(shaft.Slot(s))) i = s;
    }
    if (a == 0 || i == 0) return;
    // A journal slot's Cylinder field holds its journal number, which indexes the runout profiles.
    const int earlierNo = shaft.Slot(a).Cylinder, laterNo = shaft.Slot(i).Cylinder;
    if (!journals.Has(earlierNo) || !journals.Has(laterNo)) return;
    const auto& earlier = journals.Profile(earlierNo);
    const auto& later = journals.Profile(laterNo);
    const int n = scan.Lift.N();
    // Profiles recorded with a different N are not used.
    if (static_cast<int>(earlier.size()) != n || static_cast<int>(later.size()) != n) return;
    // d is the slot's position between the two journals. For example, with journals in slots 2 and
    // 6, slot 3 gives d=0.25, so 75% of the earlier and 25% of the later runout is subtracted.
    const double d = static_cast<double>(slot - a) / (i - a);
    for (int j = 1; j <= n; ++j) {
        // This inverts Store's rotation (entry j ↔ profile index j-ZeroIdx-1), aligning both at
        // rotary index 0.
        const auto f = static_cast<std::size_t>(WrapIndex(j - scan.ZeroIdx, n) - 1);
        scan.Lift[j] = static_cast<float>(scan.Lift[j] - ((1 - d) * earlier[f] + d * later[f]));
    }
    // Subtraction can leave lift below zero, so all entries are shifted to put the lowest back at
    // zero.
    auto entries = scan.Lift.Entries();
    const float lowest = *std::min_element(entries.begin(), entries.end());
    for (float& v : entries) v -= lowest;
}

float KeywayAngle(const ScanResult& scan, int centerlineMethod, const CustomCenterlineValues& custom) {
    // The custom methods fall back to method 0 for the keyway.
    const int method = (centerlineMethod == kClCustomFromMax || centerlineMethod == kClCustomFromBase) ? 0 : centerlineMethod;
    const double c = ArrayCenterline(scan.Lift, method, custom);
    const int k = scan.Lift.N() / 360;
    // E.g. N=3600, c=1250.3, ZeroIdx=50 gives (1200.3/10)=120.03 degrees, after rounding to 1/200
    // and wrapping to ±180.
    return static_cast<float>(WrapAngle180(RoundHalfEven(200 * (c - scan.ZeroIdx) / k) / 200));
}

LobeRunResult BuildLobeRun(ScanResult& scan, const LobeRunInput& in) {
    const MeasurementSetup& setup = *in.Setup;
    const LobeSlot& slot = setup.Shaft(in.Shaft).Slot(in.Slot);
    const int n = scan.Lift.N();
    const int k = n / 360;
    LobeRunResult r;
    // Compensation comes first so the centerline and every table after it see the corrected lift.
    if (in.Journals) CompensateJournalRunout(scan, setup.Shaft(in.Shaft), in.Slot, *in.Journals);

    r.ZeroIdx = scan.ZeroIdx;
    // Only with the rotary encoder on the crankshaft and not a dual-revolution run is there a
    // second index 0 to choose.
    if (setup.RotaryOnCrank != 0 && !in.DualRev)
        r.ZeroIdx = ChooseHalfCycle(scan.Lift, scan.ZeroIdx, scan.AltZeroIdx, slot, setup, in.F);

    r.Centre = ArrayCenterline(scan.Lift, in.CenterlineMethod, in.Custom);
    r.CentreEntry = static_cast<int>(RoundHalfEven(r.Centre));
    // LiftTable[b] is the lift b degrees from C, e.g. k=10, C=1800, b=-5 reads entry 1750.
    for (int b = kGridMin; b <= kGridMax; ++b) r.LiftTable[b] = scan.Lift[WrapIndex(k * b + r.CentreEntry, n)];
    r.CentredStart = WrapIndex(r.CentreEntry - n / 2, n);

    r.RawOpenDeg = EventExtent(r.LiftTable, kGridMin, -1);
    r.RawCloseDeg = EventExtent(r.LiftTable, kGridMax - 1, +1);
    const auto p = static_cast<int>(RoundHalfEven(r.Centre / k - 180));
    // p is the centerline in degrees less 180. If the event ends reach beyond ±179 degrees from
    // it, the event runs past the start or end of the recorded revolution.
    r.StartWarning = p + r.RawCloseDeg > 179 || p + r.RawOpenDeg < -179;

    // This is the rounding of c to C in degrees, e.g. c=1800.4, k=10 gives -0.04.
    r.OLFShift = static_cast<float>((r.CentreEntry - r.Centre) / k);
    r.MeasuredCL = static_cast<float>(WrapAngle180(RoundTo200ths((r.Centre - r.ZeroIdx) / k + MeasuredAdjForCL(setup, slot))));

    // No base-circle runout is taken when the linear encoder is on the valve.
    if (!setup.LinearOnValve) {
        if (in.RunoutMethod == 2) {
            // Method 2 reads a single table value at -180 minus MeasuredCL, wrapped, e.g.
            // MeasuredCL=110 gives -290, which wraps to 70.
            const auto at = static_cast<int>(RoundHalfEven(WrapAngle180(-180.0 - r.MeasuredCL)));
            r.BCRunout = static_cast<float>(RoundTo4Decimals(r.LiftTable[at]));
        } else {
            r.BCRunout = BaseCircleRunout(r.LiftTable, r.RawOpenDeg, r.RawCloseDeg, in.RunoutMethod);
        }
    }
    return r;
}

}  // namespace ridgeline
