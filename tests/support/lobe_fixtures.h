#pragma once
// Lobes built from closed forms, for the tests and the benchmarks.

#include <cmath>
#include <functional>

#include "lobe/cam_lobe.h"
#include "lobe/curve_grid.h"
#include "setup/valve_train_adj.h"

namespace ridgeline::testing {

inline constexpr double kPiExact = 3.14159265358979323846;
inline double Rad(double deg) { return deg * kPiExact / 180.0; }

// Fills the raw lift from a function of the raw angle (degrees) and closes the loop.
inline void FillRaw(CamLobe& lobe, const std::function<double(double)>& lift) {
    for (int k = kGridMin; k <= kGridMax; ++k) lobe.Raw()[k] = static_cast<float>(lift(k));
    lobe.Raw().CloseLoop();
}

// A smooth symmetric lobe with its nose at raw angle `centre`: peak * (1 + cos) / 2 over
// +-halfWidth degrees, zero elsewhere.
inline std::function<double(double)> CosineBump(double peak, double halfWidth, double centre = 0) {
    return [=](double deg) {
        double x = std::remainder(deg - centre, 360.0);
        return std::abs(x) >= halfWidth ? 0.0 : peak * (1 + std::cos(kPiExact * x / halfWidth)) / 2;
    };
}

// A smooth lobe of height `height` peaking at `peakDeg` (any real angle), rising over `openSpan`
// degrees and falling over `closeSpan` degrees, on base circle `base`: the cosine bump with two
// half widths. Lift at angle `deg`.
inline double LobeLift(double deg, double peakDeg, double height, double openSpan, double closeSpan, double base = 0) {
    const double d = std::remainder(deg - peakDeg, 360.0);
    const double span = d < 0 ? openSpan : closeSpan;
    if (std::abs(d) >= span) return base;
    return base + height * (1 + std::cos(kPiExact * d / span)) / 2;
}

// The grid of a lift function of the raw angle (degrees).
inline CurveGrid GridOf(const std::function<double(double)>& lift) {
    CurveGrid g;
    for (int k = kGridMin; k <= kGridMax; ++k) g[k] = static_cast<float>(lift(k));
    return g;
}

// A disc of radius R whose centre sits e from the turning axis, nose at raw angle 0.
// Flat-faced follower: lift e (1 + cos t) above the base circle R - e.
inline std::function<double(double)> EccentricFlatLift(double e) {
    return [=](double deg) { return e * (1 + std::cos(Rad(deg))); };
}
// Roller of radius r: the roller centre runs on a circle of radius R + r about the disc centre.
inline double EccentricRollerCentre(double R, double e, double r, double deg) {
    double s = e * std::sin(Rad(deg));
    return e * std::cos(Rad(deg)) + std::sqrt((R + r) * (R + r) - s * s);
}
inline std::function<double(double)> EccentricRollerLift(double R, double e, double r) {
    return [=](double deg) { return EccentricRollerCentre(R, e, r, deg) - (R - e + r); };
}
// Knife edge: the disc's radius along the follower's line.
inline std::function<double(double)> EccentricKnifeLift(double R, double e) {
    return EccentricRollerLift(R, e, 0);
}

// The dimensions of a workable end pivot rocker.
inline void SetWorkableRocker(ValveTrainAdj& vt) {
    vt.PadRadius = 0.6f;
    vt.PivotToFollower = 1.2f;
    vt.PivotToCam = 1.9f;
    vt.PivotToTip = 1.8f;
    vt.PivotToStem = 1.8f;
    vt.TipRadius = 0.4f;
}

// A follower-measured lobe with no adjustment, nose at raw angle 0.
inline CamLobe PlainLobe(const std::function<double(double)>& lift, float camCenterLine = 0) {
    CamLobe lobe;
    lobe.PathFile = "/data/LBF/TEST.LBF";
    lobe.ShaftNumber = 1;
    lobe.LobeNumber = 1;
    lobe.RockerRatio = 1.5f;
    lobe.CamCenterLine = camCenterLine;
    FillRaw(lobe, lift);
    return lobe;
}

}  // namespace ridgeline::testing
