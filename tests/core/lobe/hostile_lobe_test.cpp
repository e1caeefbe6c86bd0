// Lobes with hostile contents (as a damaged or crafted lobe data file can deliver them) are derived
// and measured without a crash, a hang or undefined behaviour. The sanitizer build checks the last.
// The lobe data file reader runs DataCalc on every lobe it reads, so the file fuzzer covers this
// derivation too.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "lobe/cam_lobe.h"
#include "lobe/centerline.h"
#include "lobe/data_calc.h"
#include "lobe/deviation.h"
#include "lobe/lobe_peaks.h"
#include "lobe/lobe_timing.h"
#include "lobe/spline_fit.h"
#include "support/lobe_fixtures.h"
#include "setup/measurement_setup.h"

namespace ridgeline {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct RawCase {
    const char* name;
    std::function<double(double)> raw;
};

// Eight raws: an ordinary cosine bump as a control, NaN on the whole turn or only at degree 0,
// opposite infinities on either side of 0, a 1e30 spike at degree 17, a flat zero lift, a lift
// below zero everywhere, and float max on every degree.
std::vector<RawCase> HostileRaws() {
    return {
        {"normal", testing::CosineBump(0.4, 60)},
        {"NaN everywhere", [](double) { return kNaN; }},
        {"NaN on the nose", [](double d) { return d == 0 ? kNaN : testing::CosineBump(0.4, 60)(d); }},
        {"infinite", [](double d) { return d < 0 ? kInf : -kInf; }},
        {"spike of 1e30", [](double d) { return d == 17 ? 1e30 : testing::CosineBump(0.4, 60)(d); }},
        {"all zero", [](double) { return 0.0; }},
        {"negative", [](double d) { return -1 - testing::CosineBump(0.4, 60)(d); }},
        {"float max", [](double) { return std::numeric_limits<float>::max(); }},
    };
}

// An edit applied after the loop has set the adjust type, linear location and smoothing, so it can
// overwrite any of them.
struct Setting {
    const char* name;
    void (*apply)(CamLobe&);
};

// Ten settings, each crossed with every raw, adjust types -1 to 6 and linear locations 0 and 1:
// 1280 derivations in all.
const Setting kSettings[] = {
    {"defaults", [](CamLobe&) {}},
    {"zero dimensions", [](CamLobe& l) {
         // Value-initialising the whole valve train also replaces the adjust type the loop set.
         l.ValveTrain = ValveTrainAdj{};
         l.MeasurementFollowerRadius = 0;
         l.MeasurementBaseCircleRadius = 0;
     }},
    {"roller, zero base circle", [](CamLobe& l) {
         // A roller measurement follower with no base circle, the case the geometry tests leave
         // uncomputed.
         l.MeasurementFollowerRadius = 0.3;
         l.MeasurementBaseCircleRadius = 0;
     }},
    {"impossible rocker", [](CamLobe& l) {
         // Rocker dimensions no linkage can satisfy, with a flat engine follower (negative
         // VTRollerRadius) and a two-inch measurement roller.
         ValveTrainAdj& v = l.ValveTrain;
         v.PadRadius = 5;
         v.PivotToFollower = 0.01f;
         v.PivotToCam = 100;
         v.PivotToTip = 1;
         v.PivotToStem = 50;
         v.TipRadius = 0;
         v.VTRollerRadius = -7;
         l.MeasurementFollowerRadius = 2;
     }},
    {"NaN dimensions", [](CamLobe& l) {
         ValveTrainAdj& v = l.ValveTrain;
         v.PadRadius = v.PivotToFollower = v.PivotToCam = v.PivotToTip = v.PivotToStem = v.TipRadius = kNaN;
         v.VTRollerRadius = kNaN;
         l.MeasurementFollowerRadius = kNaN;
         l.MeasurementBaseCircleRadius = kNaN;
     }},
    {"workable rocker", [](CamLobe& l) {
         // A rocker that does assemble, with an engine roller, so the rocker types also run
         // hostile lift through a linkage they can solve.
         testing::SetWorkableRocker(l.ValveTrain);
         l.ValveTrain.VTRollerRadius = 0.2f;
     }},
    {"hostile numbers", [](CamLobe& l) {
         // The lobe's own scalars are made non-finite or out of range, and the smoothing count the
         // loop set is replaced by a negative one.
         l.CamCenterLine = kNaN;
         l.OLFShift = kInf;
         l.Lash = kNaN;
         l.RockerRatio = 0;
         l.BCRunout = -kInf;
         l.Smoothing = -5;
     }},
    {"huge centerline that cancels", [](CamLobe& l) {
         // Magnitudes far beyond any angle on the grid, an out-of-range centerline method and 300
         // smoothing passes instead of 3.
         l.CamCenterLine = 1e30f;
         l.OLFShift = -5e29f;
         l.CenterlineMethod = 32767;
         l.Smoothing = 300;
     }},
    {"centerline -720", [](CamLobe& l) { l.CamCenterLine = -720; }},
    {"valve and Spintron", [](CamLobe& l) {
         l.LinearLoc = -3;
         l.Header.Def.TestLocation = kFromSpintron;
         l.RockerRatio = kNaN;
     }},
};

// Everything that reads a derived lobe, on the lobe and against a normal reference.
void ReadFigures(std::vector<CamLobe>& lobes) {
    // The hostile lobe is last; the first is the derived normal lobe, which the deviation and mate
    // calls take as the reference.
    const CamLobe& lobe = lobes.back();
    // Curve numbers run from one below to one past the valid range, so every reader also meets
    // curve numbers outside 0 to kCurveCount - 1.
    for (int curve = -1; curve <= kCurveCount; ++curve) {
        float a = 0, b = 0, c = 0;
        // DurationTiming writes a and b, and the calls after it take them as their range, so
        // whatever it returns, kHeightNotReached included, becomes a bound.
        DurationTiming(lobe, 0.05f, 0.05f, true, false, a, b, curve);
        VelPeaks(lobe, a, b, curve);
        AccPeaks(lobe, a, b, c, curve);
        JerkPeaks(lobe, a, b, curve);
        (void)AreaUnderCurve(lobe, a, b, curve);
        (void)AreaUnderCurve(lobe, -1e9, 1e9, curve);
        (void)lobe.CamDataSValue(curve, kNaN);
        (void)lobe.CamDataSValue(curve, 1e30);
    }
    for (int method = -1; method <= 9; ++method)
        (void)CenterlineByMethod(std::span<const float>(lobe.Curves[kVLift].data(), kGridSize), method, 360,
                                 {kNaN, -kInf, 1e30f}, kGridMin);
    (void)SplineFitLift(lobe, kNaN);
    (void)SplineFitLift(lobe, 1e30);
    (void)CenterlineStr(lobe, 2);
    (void)Description(lobe, 7);
    (void)OpenDeg(lobe);
    RecalcDeviations(lobes, 1, kAllLobes);
    RecalcDeviations(lobes, 2, kAllLobes);
    SetMates(lobes, 1, 2, true);
}

TEST(LobeHostile, DerivationAndFiguresFinish) {
    for (const RawCase& raw : HostileRaws()) {
        for (const Setting& setting : kSettings) {
            for (int type = -1; type <= 6; ++type) {
                for (int linearLoc : {0, 1}) {
                    SCOPED_TRACE(std::string(raw.name) + ", " + setting.name + ", type " + std::to_string(type) +
                                 ", linear " + std::to_string(linearLoc));
                    CamLobe lobe = testing::PlainLobe(raw.raw, 216.5f);
                    lobe.ValveTrain.AdjustType = type;
                    lobe.LinearLoc = static_cast<std::int16_t>(linearLoc);
                    // Set before the setting runs, so "hostile numbers" and "huge centerline that
                    // cancels" can replace it.
                    lobe.Smoothing = 3;
                    setting.apply(lobe);
                    DataCalc(lobe, AnalysisSettings{0, {kNaN, 1e30f, -1}, {}, 0, 3});
                    std::vector<CamLobe> lobes{testing::PlainLobe(testing::CosineBump(0.4, 60), 216), lobe};
                    DataCalc(lobes[0]);
                    ReadFigures(lobes);
                    // The loop invariant of the grid holds for every derived curve.
                    for (int curve = kCLift; curve < kCurveCount; ++curve) {
                        const CurveGrid& g = lobes[1].Curves[static_cast<std::size_t>(curve)];
                        // kGridMin and kGridMax are the same angle, -180 and 180, so a derived
                        // curve must hold one value at both. A NaN there is skipped, since NaN
                        // never compares equal, not even to itself.
                        if (!std::isnan(g[kGridMin])) { EXPECT_EQ(g[kGridMin], g[kGridMax]) << curve; }
                    }
                }
            }
        }
    }
}

// A setup with an out-of-range cylinder count and map and NaN crank angles, and a slot with a
// negative cylinder and letter 99. Only finishing is checked, then again with a negative cylinder
// count.
TEST(LobeHostile, MeasuredAdjForCLWithHostileSetup) {
    MeasurementSetup setup;
    setup.CylinderCount = 200;
    setup.CylinderMap.fill(-4);
    setup.CrankAngles.fill(kNaN);
    setup.TestLocation = kStandTdcOffset;
    setup.VBlock = true;
    LobeSlot slot;
    slot.Kind = 3;
    slot.Cylinder = -4;
    slot.ValveLetter = 99;
    (void)MeasuredAdjForCL(setup, slot);
    setup.CylinderCount = -3;
    (void)MeasuredAdjForCL(setup, slot);
}

}  // namespace
}  // namespace ridgeline
