// Derivation of a lobe's curves from its raw lift.

#include "lobe/data_calc.h"

#include <gtest/gtest.h>

#include <cmath>

#include "lobe/cam_lobe.h"
#include "lobe/lobe_timing.h"
#include "lobe/smooth.h"
#include "support/lobe_fixtures.h"
#include "setup/measurement_setup.h"

namespace ridgeline {
namespace {

using testing::CosineBump;
using testing::PlainLobe;

TEST(DataCalcGridTurn, ShiftsAndOutOfRangeTurns) {
    struct Case {
        float camCenterLine;
        float olfShift;
        bool computed;
        int whole;
        float fraction;
    } cases[] = {
        {216, 0, true, 252, 0},      {216.5f, 0, true, 252, 0.25f}, {-216, 0, true, 108, 0},
        {216, 0.3f, true, 252, 0.3f}, {0, 0, true, 0, 0},            {-800, 0, false, 0, 0},
        {800, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        CamLobe lobe = PlainLobe(CosineBump(0.4, 60), c.camCenterLine);
        lobe.OLFShift = c.olfShift;
        lobe.WholeAngShift = 7;
        for (int curve = kCLift; curve < kCurveCount; ++curve) lobe.Curves[curve].Fill(-3);
        lobe.CenterlineAdjust = 5;
        DataCalc(lobe);
        SCOPED_TRACE(c.camCenterLine);
        EXPECT_EQ(lobe.CenterlineAdjust, 0);
        if (!c.computed) {
            // Nothing further: the curves and the shift keep what they held.
            EXPECT_EQ(lobe.WholeAngShift, 7);
            for (int curve = kCLift; curve < kCurveCount; ++curve) EXPECT_EQ(lobe.Curves[curve][17], -3);
            continue;
        }
        EXPECT_EQ(lobe.WholeAngShift, c.whole);
        EXPECT_NEAR(lobe.FractionalAngShift, c.fraction, 1e-5);
        // The nose found at raw angle 0 sits at cam index -f.
        int nose = WrapGridIndex(-c.whole);
        EXPECT_FLOAT_EQ(lobe.Curves[kCLift][nose], 0.4f);
        EXPECT_FLOAT_EQ(lobe.Curves[kRunout][nose], 0.4f);
    }
}

TEST(DataCalcLift, FollowerLobeWithoutAdjustment) {
    CamLobe lobe = PlainLobe([](double deg) { return CosineBump(0.4, 60)(deg) + 0.002; }, 216);
    lobe.BCRunout = 0.002f;
    lobe.Lash = 0.016f;
    lobe.RockerRatio = 1.5f;
    lobe.Smoothing = 0;
    DataCalc(lobe);
    const int f = lobe.WholeAngShift;
    for (int k = kGridMin; k <= kGridMax; ++k) {
        const float raw = lobe.Raw().At(k + f);
        EXPECT_FLOAT_EQ(lobe.Curves[kRunout][k], raw);
        EXPECT_NEAR(lobe.Curves[kCLift][k], std::max(0.0f, raw - 0.002f), 1e-7);
        EXPECT_NEAR(lobe.Curves[kVLift][k], std::max(0.0f, lobe.Curves[kCLift][k] * 1.5f - 0.016f), 1e-7);
        // Smoothing 0: plain central differences of the raw lift.
        if (lobe.Curves[kCLift][k] > 0.01f) {
            EXPECT_FLOAT_EQ(lobe.Curves[kCVel][k], (lobe.Raw().At(k + f + 1) - lobe.Raw().At(k + f - 1)) / 2);
        }
        // While the valve is open its velocity is the cam's times the rocker ratio; closed (and at
        // the first and last open point, both ends of the cleared span), it is 0.
        const CurveGrid& v = lobe.Curves[kVLift];
        if (v.At(k - 1) > 0 && v[k] > 0 && v.At(k + 1) > 0) { EXPECT_FLOAT_EQ(lobe.Curves[kVVel][k], lobe.Curves[kCVel][k] * 1.5f); }
        if (v[k] == 0) { EXPECT_EQ(lobe.Curves[kVVel][k], 0); }
    }
    // The walks stop at the first point on the base circle that no longer falls: the bump reaches 0
    // at +-60, so the first such point is 61 degrees from the nose.
    EXPECT_EQ(lobe.RawOpenDeg, -61);
    EXPECT_EQ(lobe.RawCloseDeg, 61);
    EXPECT_FLOAT_EQ(OpenDeg(lobe), 47);
    EXPECT_FLOAT_EQ(CloseDeg(lobe), 169);
    // The base circle carries no motion.
    const int baseCircle = WrapGridIndex(150 - f);
    EXPECT_EQ(lobe.Curves[kCVel][baseCircle], 0);
    EXPECT_EQ(lobe.Curves[kCAcc][baseCircle], 0);
    EXPECT_EQ(lobe.Curves[kVJerk][baseCircle], 0);
    EXPECT_NE(lobe.Curves[kCVel][WrapGridIndex(-30 - f)], 0);
    EXPECT_EQ(lobe.Curves[kCVel][kGridMin], lobe.Curves[kCVel][kGridMax]);
    // The valve opens where V LIFT leaves the base circle around the centerline at 108.
    EXPECT_GT(lobe.ValveCloseDeg, 108);
    EXPECT_LT(lobe.ValveOpenDeg, 108);
    EXPECT_LE(lobe.Curves[kVLift][static_cast<int>(lobe.ValveOpenDeg)], 0.005f);
}

TEST(DataCalcLift, EdgeLobes) {
    struct Case {
        const char* name;
        std::function<double(double)> raw;
        float lash;
        int rawOpen, rawClose;
        bool vLiftZero;
        bool derivativesZero;
    } cases[] = {
        // Never falls to 0.005: both walks run round without stopping.
        {"never falls", [](double d) { return 0.02 + CosineBump(0.3, 70)(d); }, 0, -1, 1, false, false},
        {"constant", [](double) { return 0.25; }, 0, -1, 1, false, true},
        // Lash above cam lift times rocker ratio everywhere.
        {"lash too big", CosineBump(0.3, 70), 0.5f, -71, 71, true, false},
        {"all zero", [](double) { return 0.0; }, 0, -1, 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CamLobe lobe = PlainLobe(c.raw, 40);
        lobe.Lash = c.lash;
        lobe.Smoothing = 3;
        DataCalc(lobe);
        EXPECT_EQ(lobe.RawOpenDeg, c.rawOpen);
        EXPECT_EQ(lobe.RawCloseDeg, c.rawClose);
        float largestVel = 0, largestValve = 0;
        for (int k = kGridMin; k <= kGridMax; ++k) {
            largestValve = std::max(largestValve, lobe.Curves[kVLift][k]);
            for (int curve : {kCVel, kCAcc, kCJerk, kVVel, kVAcc, kVJerk})
                largestVel = std::max(largestVel, std::abs(lobe.Curves[curve][k]));
        }
        EXPECT_EQ(largestValve == 0, c.vLiftZero);
        if (c.derivativesZero) { EXPECT_EQ(largestVel, 0); }
        else EXPECT_GT(largestVel, 1e-4);
    }
}

// A lobe whose lift never reaches the base-circle threshold keeps its derivatives: there is no base
// circle to clear (clearing from RawCloseDeg 1 round to RawOpenDeg -1 would wipe the whole curve).
TEST(DataCalcLift, NoBaseCircleKeepsVelocity) {
    CamLobe lobe = PlainLobe([](double d) { return 0.02 + CosineBump(0.3, 70)(d); });
    DataCalc(lobe);
    ASSERT_EQ(lobe.RawOpenDeg, -1);
    EXPECT_NEAR(lobe.Curves[kCVel][-35], 0.3 / 2 * std::sin(testing::Rad(180.0 * 35 / 70)) * testing::Rad(180.0 / 70),
                2e-4);
}

TEST(DataCalcLift, ValveMeasuredLobe) {
    CamLobe lobe = PlainLobe(CosineBump(0.5, 70), 220);
    lobe.LinearLoc = 1;
    lobe.BCRunout = 0.001f;
    lobe.Smoothing = 0;
    lobe.Curves[kCLift].Fill(0.125f);
    lobe.Curves[kCVel].Fill(0.5f);
    DataCalc(lobe);
    const int f = lobe.WholeAngShift;
    // Measured on the valve: V LIFT is the raw lift; cam lift and its derivatives are not touched.
    EXPECT_FLOAT_EQ(lobe.Curves[kVLift][WrapGridIndex(-f)], 0.499f);
    EXPECT_EQ(lobe.Curves[kCLift][3], 0.125f);
    EXPECT_EQ(lobe.Curves[kCVel][3], 0.5f);
    EXPECT_FLOAT_EQ(lobe.Curves[kVVel][WrapGridIndex(-20 - f)],
                    (lobe.Raw()[-19] - lobe.Raw()[-21]) / 2);
    EXPECT_EQ(lobe.RawOpenDeg, -70);  // 0.001 of runout takes the last degree of lift
}

TEST(DataCalcLift, SpintronValveLift) {
    CamLobe lobe = PlainLobe(CosineBump(0.6, 70), 220);
    lobe.Header.Def.TestLocation = kFromSpintron;
    lobe.Lash = 0.02f;
    lobe.RockerRatio = 1.6f;
    DataCalc(lobe);
    EXPECT_EQ(lobe.LinearLoc, kFromSpintron);
    const int nose = WrapGridIndex(-lobe.WholeAngShift);
    EXPECT_FLOAT_EQ(lobe.Curves[kVLift][nose], 0.6f);
    EXPECT_FLOAT_EQ(lobe.Curves[kCLift][nose], (0.6f + 0.02f) / 1.6f);
    // Cam velocity from the converted cam lift.
    EXPECT_NE(lobe.Curves[kCVel][WrapGridIndex(nose - 30)], 0);
    // A rocker ratio of 0 gives no cam lift rather than infinities.
    lobe.RockerRatio = 0;
    DataCalc(lobe);
    EXPECT_EQ(lobe.Curves[kCLift][nose], 0);
}

TEST(DataCalcLift, CenterlineAdjustmentFollowsValveLift) {
    // Type 1 with equal followers converts nothing; the valve lift's centerline by the lobe's method
    // is the cam lift's, so the adjustment is 0 for a symmetric lobe even with a fractional shift.
    for (float cl : {216.0f, 216.5f, -221.25f}) {
        CamLobe lobe = PlainLobe(CosineBump(0.4, 60), cl);
        lobe.ValveTrain.AdjustType = 1;
        lobe.ValveTrain.VTRollerRadius = static_cast<float>(lobe.MeasurementFollowerRadius);
        lobe.CenterlineMethod = 1;
        DataCalc(lobe);
        EXPECT_NEAR(lobe.CenterlineAdjust, 0, 1e-3) << cl;
        EXPECT_NEAR(lobe.Centerline(), cl, 2e-3) << cl;
    }
    // An asymmetric lobe: the 0.050-from-peak centerline differs from the nose position.
    CamLobe lobe = PlainLobe([](double d) { return d < 0 ? CosineBump(0.4, 40)(d) : CosineBump(0.4, 80)(d); }, 200);
    lobe.ValveTrain.AdjustType = 1;
    lobe.ValveTrain.VTRollerRadius = static_cast<float>(lobe.MeasurementFollowerRadius);
    lobe.RockerRatio = 1;
    lobe.CenterlineMethod = 2;  // at 0.050 lift: 40 and 80 degree half widths give crossings at
    DataCalc(lobe);             // -40 acos(-0.75)/pi and +80 acos(-0.75)/pi from the nose
    const double half = std::acos(-0.75) / testing::kPiExact;
    EXPECT_NEAR(lobe.CenterlineAdjust, (80 - 40) * half / 2, 0.02);
}

TEST(DataCalcLift, ImpossibleRockerClearsValveLift) {
    for (int type = 2; type <= 5; ++type) {
        CamLobe lobe = PlainLobe(CosineBump(0.4, 60));
        lobe.ValveTrain.AdjustType = type;
        lobe.Curves[kVLift].Fill(1);
        DataCalc(lobe);
        for (int k = kGridMin; k <= kGridMax; k += 10) EXPECT_EQ(lobe.Curves[kVLift][k], 0) << type;
        if (type >= 4) { EXPECT_EQ(lobe.Curves[kCLift][0], 0); }
    }
}

TEST(DataCalcLift, UnknownAdjustTypeCountsAsNone) {
    CamLobe a = PlainLobe(CosineBump(0.4, 60), 100), b = a;
    b.ValveTrain.AdjustType = 77;
    DataCalc(a);
    DataCalc(b);
    EXPECT_EQ(a.Curves, b.Curves);
}

}  // namespace
}  // namespace ridgeline
