/*
 * Computes per-lobe figures from the timing and peak routines. OverlapAt builds on TimingAt;
 * TimingAt returns cam angles, which OverlapAt and Duration double into crank degrees.
 */
#include "reports/lobe_figures.h"

#include <algorithm>

#include "lobe/cam_lobe.h"
#include "lobe/follower_geometry.h"
#include "lobe/lobe_peaks.h"
#include "lobe/lobe_timing.h"

namespace ridgeline {
namespace {

constexpr double kRadiansPerDegree = 0.0174532925;

}  // namespace

HeightTiming TimingAt(const CamLobe& lobe, double height, int curve) {
    float open = 0, close = 0;
    auto h = static_cast<float>(height);
    DurationTiming(lobe, h, h, true, false, open, close, curve);
    HeightTiming t;
    // The same height serves for opening and closing. A closing angle equal to kHeightNotReached
    // marks a miss, and Open and Close then stay 0.
    t.Reached = close != kHeightNotReached;
    if (t.Reached) t.Open = open, t.Close = close;
    return t;
}

double OverlapAt(const CamLobe& lobe, const CamLobe& mate, double height, int curve) {
    HeightTiming a = TimingAt(lobe, height, curve);
    HeightTiming b = TimingAt(mate, height, curve);
    if (!a.Reached || !b.Reached) return 0;
    // Takes the later opener against the other lobe's closing, doubled to crank degrees. For
    // example, openings -10 and -120 with closings 110 and 5 give 5 - (-10) = 15 cam degrees,
    // which doubles to 30 crank degrees.
    double overlap = a.Open > b.Open ? b.Close - a.Open : a.Close - b.Open;
    return 2 * std::max(overlap, 0.0);
}

double CamFactor(double area, double height, double duration, double peak) {
    double divisor = (peak - height) * duration;
    if (divisor == 0) return 0;
    return 100 * (2 * area - height * duration) / divisor;
}

int TimingCurveOf(const CamLobe& lobe) {
    int type = lobe.ValveTrain.AdjustType;
    return lobe.MeasuredOnValve() || (type >= kAdjustEndPivot && type <= kAdjustCenterPivotKnife) ? kVLift : kCLift;
}

double MinimumFollowerDiameter(const CamLobe& lobe) {
    float open = 0, close = 0;
    VelPeaks(lobe, open, close, kCVel);
    // The closing velocity peak is negated so that the larger of the two flank magnitudes is used.
    return 2 * std::max<double>(open, -close) / kRadiansPerDegree;
}

}  // namespace ridgeline
