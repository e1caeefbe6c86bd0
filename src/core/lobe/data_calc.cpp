#include "lobe/data_calc.h"

#include <cmath>

#include "lobe/cam_lobe.h"
#include "lobe/centerline.h"
#include "lobe/follower_geometry.h"
#include "lobe/grid_math.h"
#include "lobe/smooth.h"
#include "setup/measurement_setup.h"

namespace ridgeline {
namespace {

// Grid turn: the cam-grid index k holds the raw value at raw angle k + f and stands for true angle
// k + FractionalAngShift. False when the turn is out of range (nothing is then computed).
bool TurnGrid(CamLobe& lobe) {
    double b = -static_cast<double>(lobe.CamCenterLine) / 2.0 - lobe.OLFShift;
    if (b < 0) b += 360;
    if (!(b >= 0 && b <= 360)) return false;  // also refuses NaN
    int f = static_cast<int>(std::floor(b));
    if (b != f) {
        lobe.FractionalAngShift = static_cast<float>(1.0 - (b - f));
        f = (f + 1) % 360;
    } else {
        lobe.FractionalAngShift = 0;
    }
    lobe.WholeAngShift = static_cast<std::int16_t>(f);
    return true;
}

// Velocity, acceleration and jerk from the lift W by central differences; entry k of the velocity
// uses W at k + shift +- 1.
void Differentiate(const CurveGrid& w, int shift, CurveGrid& vel, CurveGrid& acc, CurveGrid& jerk) {
    for (int k = kGridMin; k <= kGridMax; ++k) vel[k] = (w.At(k + shift + 1) - w.At(k + shift - 1)) / 2;
    auto next = [](const CurveGrid& from, CurveGrid& to) {
        for (int k = kGridMin + 1; k < kGridMax; ++k) to[k] = (from[k + 1] - from[k - 1]) / 2;
        to[kGridMin] = (from[kGridMin + 1] - from[kGridMax - 1]) / 2;
        to[kGridMax] = to[kGridMin];
    };
    next(vel, acc);
    next(acc, jerk);
}

// Zeroes the three curves at norm(i) for i from `from` up to `to` (to + 360 when to < from).
void ClearSpan(CamLobe& lobe, int firstCurve, int from, int to) {
    if (to < from) to += 360;
    for (int i = from; i <= to; ++i)
        for (int c = firstCurve; c < firstCurve + 3; ++c) lobe.Curves[static_cast<std::size_t>(c)][WrapGridIndex(i)] = 0;
}

void CopyEndToStart(CamLobe& lobe, int firstCurve) {
    for (int c = firstCurve; c < firstCurve + 3; ++c) {
        CurveGrid& g = lobe.Curves[static_cast<std::size_t>(c)];
        g[kGridMin] = g[kGridMax];
    }
}

// A walk from a peak index away in steps of `step`: stops where the lift is at or below the
// base-circle threshold and no longer falling. Returns the index it stopped at, or one step beyond
// its last index when it never stopped (`found` false).
int WalkToBaseCircle(const CurveGrid& lift, int start, int step, bool& found) {
    float p = lift.At(start);
    int k = start + step;
    for (int n = 0; n < 360; ++n, k += step) {
        float x = lift.At(k);
        if (x <= kBaseCircleThreshold && x >= p) {
            found = true;
            return k;
        }
        p = x;
    }
    found = false;
    return k;
}

}  // namespace

void DataCalc(CamLobe& lobe, const AnalysisSettings& settings) {
    lobe.CenterlineAdjust = 0;
    if (!TurnGrid(lobe)) return;
    const int f = lobe.WholeAngShift;
    if (lobe.Header.Def.TestLocation == kFromSpintron) lobe.LinearLoc = kFromSpintron;
    const bool spintron = lobe.LinearLoc == kFromSpintron;
    const bool onFollower = lobe.LinearLoc == 0;
    const int type = AdjustTypeOf(lobe);
    const bool converts = ConvertsFollower(type);
    auto& curve = lobe.Curves;
    const CurveGrid& raw = curve[kRawLift];

    // Cam lift (or, measured on the valve, valve lift) and the runout curve.
    if (onFollower) {
        for (int k = kGridMin; k <= kGridMax; ++k) curve[kRunout][k] = curve[kCLift][k] = raw.At(k + f);
        FollowerProfileCalc(lobe);
    }
    if (!onFollower || !converts) {
        CurveGrid& target = onFollower ? curve[kCLift] : curve[kVLift];
        for (int k = kGridMin; k <= kGridMax; ++k) {
            float r = raw.At(k + f);
            curve[kRunout][k] = r;
            float x = r - lobe.BCRunout;
            target[k] = x < 0 ? 0.0f : x;
        }
    }

    // Where the flanks meet the base circle, walking out from raw angle 0.
    const CurveGrid& eventLift = onFollower ? curve[kCLift] : curve[kVLift];
    bool openFound = false, closeFound = false;
    lobe.RawOpenDeg = static_cast<std::int16_t>(WrapGridIndex(WalkToBaseCircle(eventLift, -f, -1, openFound) + f));
    lobe.RawCloseDeg = static_cast<std::int16_t>(WrapGridIndex(WalkToBaseCircle(eventLift, -f, 1, closeFound) + f));

    // Lift conversion.
    if (spintron) {
        for (int k = kGridMin; k <= kGridMax; ++k)
            curve[kCLift][k] = lobe.RockerRatio == 0 ? 0.0f : (curve[kVLift][k] + lobe.Lash) / lobe.RockerRatio;
    } else if (onFollower) {
        if (type >= kAdjustEndPivot) {
            RockerValveLift(lobe);
        } else {
            for (int k = kGridMin; k <= kGridMax; ++k) {
                float x = curve[kCLift][k] * lobe.RockerRatio - lobe.Lash;
                curve[kVLift][k] = x < 0 ? 0.0f : x;
            }
        }
    }

    // Cam velocity, acceleration and jerk.
    if (onFollower || spintron) {
        const bool fromCamLift = spintron || converts;
        CurveGrid w = fromCamLift ? curve[kCLift] : raw;
        Smooth(w, lobe.Smoothing);
        Differentiate(w, fromCamLift ? 0 : f, curve[kCVel], curve[kCAcc], curve[kCJerk]);
        // The base circle carries no motion. When a flank never reached the base circle there is no
        // base circle to clear.
        if (openFound && closeFound) ClearSpan(lobe, kCVel, lobe.RawCloseDeg - f, lobe.RawOpenDeg - f);
        CopyEndToStart(lobe, kCVel);
    }

    // Where the valve opens and closes, walking out from the centerline.
    const int h = RoundToGridIndex(lobe.CamCenterLine / 2.0);
    bool unused = false;
    lobe.ValveOpenDeg = static_cast<float>(WrapGridIndex(WalkToBaseCircle(curve[kVLift], h, -1, unused)));
    lobe.ValveCloseDeg = static_cast<float>(WrapGridIndex(WalkToBaseCircle(curve[kVLift], h, 1, unused)));

    // Valve velocity, acceleration and jerk.
    if (!onFollower) {
        CurveGrid w = raw;
        Smooth(w, lobe.Smoothing);
        Differentiate(w, f, curve[kVVel], curve[kVAcc], curve[kVJerk]);
    } else if (type != kAdjustNone) {
        CurveGrid w = curve[kVLift];
        Smooth(w, lobe.Smoothing);
        Differentiate(w, 0, curve[kVVel], curve[kVAcc], curve[kVJerk]);
        int a = 0, b = 0;
        for (int i = 0; i >= -360; --i)
            if (w.At(i) <= 0) {
                a = i;
                break;
            }
        for (int i = 0; i <= 360; ++i)
            if (w.At(i) <= 0) {
                b = i;
                break;
            }
        ClearSpan(lobe, kVVel, b, a);
        const double c = CenterlineByMethod(std::span<const float>(curve[kVLift].data(), kGridSize),
                                            lobe.CenterlineMethod, 360, settings.CustomValues, kGridMin);
        lobe.CenterlineAdjust =
            static_cast<float>(c - lobe.CamCenterLine / 2.0 + lobe.FractionalAngShift);
    } else {
        for (int c = kVVel; c <= kVJerk; ++c)
            for (int k = kGridMin; k <= kGridMax; ++k)
                curve[static_cast<std::size_t>(c)][k] = curve[static_cast<std::size_t>(c - 4)][k] * lobe.RockerRatio;
        int d = 0, c = 0;
        for (int r = lobe.RawOpenDeg - 1; r <= lobe.RawOpenDeg + 359; ++r)
            if (curve[kVLift].At(r - f) > 0) {
                d = WrapGridIndex(r - f);
                break;
            }
        for (int r = lobe.RawCloseDeg + 1; r >= lobe.RawCloseDeg - 359; --r)
            if (curve[kVLift].At(r - f) > 0) {
                c = WrapGridIndex(r - f);
                break;
            }
        ClearSpan(lobe, kVVel, c, d);
    }
    CopyEndToStart(lobe, kVVel);
}

CurveGrid UnclippedCamLift(const CamLobe& lobe) {
    const bool spintron = lobe.LinearLoc == kFromSpintron || lobe.Header.Def.TestLocation == kFromSpintron;
    const bool onFollower = lobe.LinearLoc == 0 && !spintron;
    if (onFollower ? ConvertsFollower(AdjustTypeOf(lobe)) : !spintron) return lobe.Curves[kCLift];
    // RUNOUT holds the turned raw lift before the base-circle runout comes off.
    CurveGrid lift;
    for (int k = kGridMin; k <= kGridMax; ++k) {
        const float x = lobe.Curves[kRunout][k] - lobe.BCRunout;
        if (onFollower)
            lift[k] = x;
        else
            lift[k] = lobe.RockerRatio == 0 ? 0.0f : (x + lobe.Lash) / lobe.RockerRatio;
    }
    return lift;
}

}  // namespace ridgeline
