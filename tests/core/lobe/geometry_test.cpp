// Pressure angle, radius of curvature and follower conversion against closed forms.
//
// Test cam: a disc of radius R turning about a point e from its centre. A flat-faced follower sees
// it lift e (1 + cos t) above the base circle R - e, and the surface is a circle of radius R
// everywhere. A roller of radius r rides on a pitch circle of radius R + r, so its pressure angle
// is asin(e sin t / (R + r)).
//
// Tolerances: the contact velocity is a central difference on the one-degree grid after 50 passes of
// the smoothing filter. For the harmonics of this cam both errors are relative ~h^2/6 = 5e-5
// (h = 1 degree in radians), so pressure angles agree within ~1e-3 degree; a one-degree misalignment
// of the velocity would be off by up to ~e/(R + r) degrees (0.3 here). The radius comes from three
// surface points one degree apart (chord ~0.013 inch, sagitta ~3e-5 inch); float lift (~3e-8 inch)
// keeps it within ~1e-3 of R, while a contact point placed on the wrong angle gives errors of the
// order of the roller radius.

#include <gtest/gtest.h>

#include <cmath>

#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "lobe/follower_geometry.h"
#include "support/lobe_fixtures.h"

namespace ridgeline {
namespace {

using namespace testing;

constexpr double kR = 0.75;  // disc radius
constexpr double kE = 0.25;  // offset of its centre

CamLobe DiscLobe(double followerRadius, const std::function<double(double)>& lift) {
    CamLobe lobe = PlainLobe(lift);
    lobe.MeasurementFollowerRadius = followerRadius;
    lobe.MeasurementBaseCircleRadius = kR - kE;
    return lobe;
}

TEST(GeometryDisc, FlatFollowerRadiusOfCurvatureIsTheDiscRadius) {
    CamLobe lobe = DiscLobe(-0.375, EccentricFlatLift(kE));
    DataCalc(lobe);
    double worst = 0;
    for (int k = kGridMin; k <= kGridMax; ++k) worst = std::max(worst, std::abs(lobe.Curves[kRadCurve][k] - kR));
    EXPECT_LT(worst, 1e-3);
    // The flat face's contact offset: atan(v / (lift + G)) with v = -e sin t.
    for (int k = -170; k <= 170; k += 10) {
        double expected = std::atan(-kE * std::sin(Rad(k)) / (kR + kE * std::cos(Rad(k)))) * 180 / kPiExact;
        EXPECT_NEAR(lobe.Curves[kPressAng][k], expected, 2e-3) << k;
    }
}

TEST(GeometryDisc, RollerFollowerPressureAngleAndRadius) {
    for (double r : {0.2, 0.5}) {
        SCOPED_TRACE(r);
        CamLobe lobe = DiscLobe(r, EccentricRollerLift(kR, kE, r));
        DataCalc(lobe);
        double worstAngle = 0, worstRadius = 0;
        for (int k = kGridMin; k <= kGridMax; ++k) {
            // Lift rises towards the nose at 0, so the angle is positive before it.
            double expected = -std::asin(kE * std::sin(Rad(k)) / (kR + r)) * 180 / kPiExact;
            worstAngle = std::max(worstAngle, std::abs(lobe.Curves[kPressAng][k] - expected));
            worstRadius = std::max(worstRadius, std::abs(lobe.Curves[kRadCurve][k] - kR));
        }
        EXPECT_LT(worstAngle, 5e-3);
        EXPECT_LT(worstRadius, 1e-3);
    }
}

TEST(GeometryDisc, RadiusOfCurvatureOnTheCamGrid) {
    // RAD CURVE is read by cam angle like C LIFT: turning the lobe by its centerline turns RAD CURVE
    // with it.
    CamLobe straight = DiscLobe(-0.375, CosineBump(0.3, 60));
    CamLobe turned = straight;
    turned.CamCenterLine = 216;
    DataCalc(straight);
    DataCalc(turned);
    const int f = turned.WholeAngShift;
    ASSERT_EQ(f, 252);
    for (int k = kGridMin; k <= kGridMax; ++k) {
        ASSERT_EQ(turned.Curves[kRadCurve][k], straight.Curves[kRadCurve].At(k + f)) << k;
        ASSERT_EQ(turned.Curves[kCLift][k], straight.Curves[kCLift].At(k + f)) << k;
    }
    EXPECT_EQ(turned.Curves[kRadCurve][kGridMin], turned.Curves[kRadCurve][kGridMax]);
}

TEST(GeometryDisc, ConstantLiftHasNoPressureAngle) {
    for (double j : {-0.375, 0.0, 0.25}) {
        CamLobe lobe = DiscLobe(j, [](double) { return 0.1; });
        lobe.Curves[kPressAng].Fill(9);
        DataCalc(lobe);
        for (int k = kGridMin; k <= kGridMax; ++k) ASSERT_NEAR(lobe.Curves[kPressAng][k], 0, 1e-9) << j;
        EXPECT_NEAR(lobe.Curves[kRadCurve][40], kR - kE + 0.1, 1e-3);
        PressureAngleCalc(lobe);
        EXPECT_EQ(lobe.Curves[kPressAng][40], 0);
    }
}

// A workable end pivot rocker that turns the same way as the cam.
void SetRocker(ValveTrainAdj& vt) {
    testing::SetWorkableRocker(vt);
    vt.RotationsSame = true;
}

// Conversion of the cam lift measured with one follower to the engine's follower (types 1, 4, 5):
// both lifts are known in closed form for the disc.
TEST(GeometryDisc, FollowerConversion) {
    struct Case {
        const char* name;
        int type;
        double measured;  // J
        double engine;    // K
        std::function<double(double)> measuredLift, engineLift;
    } cases[] = {
        {"flat to roller", 1, -0.375, 0.3, EccentricFlatLift(kE), EccentricRollerLift(kR, kE, 0.3)},
        {"roller to flat", 1, 0.3, -1, EccentricRollerLift(kR, kE, 0.3), EccentricFlatLift(kE)},
        {"roller to roller", 1, 0.3, 0.6, EccentricRollerLift(kR, kE, 0.3), EccentricRollerLift(kR, kE, 0.6)},
        {"flat to knife", 1, -0.375, 0, EccentricFlatLift(kE), EccentricKnifeLift(kR, kE)},
        {"roller to knife", 1, 0.5, 0, EccentricRollerLift(kR, kE, 0.5), EccentricKnifeLift(kR, kE)},
        {"end pivot, flat to knife", 4, -0.375, 0, EccentricFlatLift(kE), EccentricKnifeLift(kR, kE)},
        {"center pivot, roller to knife", 5, 0.5, 0, EccentricRollerLift(kR, kE, 0.5), EccentricKnifeLift(kR, kE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CamLobe lobe = DiscLobe(c.measured, c.measuredLift);
        lobe.ValveTrain.AdjustType = c.type;
        lobe.ValveTrain.VTRollerRadius = static_cast<float>(c.engine);
        SetRocker(lobe.ValveTrain);
        DataCalc(lobe);
        double worst = 0;
        for (int k = kGridMin; k <= kGridMax; ++k)
            worst = std::max(worst, std::abs(lobe.Curves[kCLift][k] - c.engineLift(k)));
        EXPECT_LT(worst, 2e-5);
    }
}

TEST(GeometryDisc, FlatFollowersBothWaysConvertNothing) {
    CamLobe lobe = DiscLobe(-0.375, EccentricFlatLift(kE));
    lobe.ValveTrain.AdjustType = 1;
    lobe.ValveTrain.VTRollerRadius = -0.5f;
    DataCalc(lobe);
    for (int k = kGridMin; k <= kGridMax; ++k) ASSERT_FLOAT_EQ(lobe.Curves[kCLift][k], lobe.Raw()[k]);
    EXPECT_NE(lobe.Curves[kPressAng][40], 0);
}

// A roller measurement follower with a flat engine follower (K < 0) still gets its pressure angle and
// radius of curvature: a negative K only says the engine's follower is flat.
TEST(GeometryDisc, RollerWithFlatEngineFollowerIsComputed) {
    CamLobe lobe = DiscLobe(0.3, EccentricRollerLift(kR, kE, 0.3));
    lobe.ValveTrain.VTRollerRadius = -1;
    lobe.Curves[kPressAng].Fill(9);
    lobe.Curves[kRadCurve].Fill(9);
    DataCalc(lobe);
    EXPECT_NEAR(lobe.Curves[kRadCurve][30], kR, 1e-3);
    EXPECT_NEAR(lobe.Curves[kPressAng][-90], std::asin(kE / (kR + 0.3)) * 180 / kPiExact, 5e-3);
}

TEST(GeometryDisc, RollerOnZeroBaseCircleIsNotComputed) {
    for (int type : {0, 1}) {
        CamLobe lobe = DiscLobe(0.3, EccentricRollerLift(kR, kE, 0.3));
        lobe.MeasurementBaseCircleRadius = 0;
        lobe.ValveTrain.AdjustType = type;
        lobe.ValveTrain.VTRollerRadius = 0.5f;
        lobe.Curves[kPressAng].Fill(9);
        lobe.Curves[kRadCurve].Fill(9);
        DataCalc(lobe);
        EXPECT_EQ(lobe.Curves[kPressAng][30], 9) << type;
        EXPECT_EQ(lobe.Curves[kRadCurve][30], 9) << type;
        // With a conversion the engine follower's lift cannot be found.
        EXPECT_EQ(lobe.Curves[kCLift][0] == 0, type == 1) << type;
    }
}

TEST(GeometryCircle, SpecialResults) {
    struct Case {
        double a1, r1, a2, r2, a3, r3, expected;
    } cases[] = {
        {0, 1, 0, 2, 0, 3, 999999},        // on one line through the centre
        {0, 1, 0, 1, 0.1, 1, -1},          // first chord without horizontal extent
        {0.2, 1, 0.2, 1, 0.2, 1, 0},       // both chords without horizontal extent
        {-0.1, 2, 0, 2, 0.1, 2, 2},        // on a circle of radius 2 about the origin
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CircleRadiusThrough(c.a1, c.r1, c.a2, c.r2, c.a3, c.r3), c.expected, 1e-9) << c.expected;
}

TEST(GeometryPressureAngle, RecomputedFromCamLift) {
    CamLobe lobe = DiscLobe(0.3, EccentricRollerLift(kR, kE, 0.3));
    DataCalc(lobe);
    CurveGrid fromProfile = lobe.Curves[kPressAng];
    PressureAngleCalc(lobe);
    for (int k = kGridMin; k <= kGridMax; k += 5) EXPECT_NEAR(lobe.Curves[kPressAng][k], fromProfile[k], 5e-3) << k;
    // A flat follower has no pressure angle of this kind.
    lobe.MeasurementFollowerRadius = -0.375;
    PressureAngleCalc(lobe);
    EXPECT_EQ(lobe.Curves[kPressAng][-40], 0);
    // Type 1 uses the engine's roller.
    lobe.ValveTrain.AdjustType = 1;
    lobe.ValveTrain.VTRollerRadius = 0.3f;
    PressureAngleCalc(lobe);
    EXPECT_NEAR(lobe.Curves[kPressAng][-40], fromProfile[-40], 5e-3);
}

// End pivot rocker: on the base circle the valve is closed, and on the flanks it follows the cam
// lift in the same direction.
TEST(GeometryRocker, ValveLiftThroughRocker) {
    for (double j : {-0.375, 0.35}) {
        SCOPED_TRACE(j);
        CamLobe lobe = DiscLobe(j, CosineBump(0.35, 70));
        lobe.MeasurementBaseCircleRadius = 0.7;
        lobe.ValveTrain.AdjustType = 2;
        SetRocker(lobe.ValveTrain);
        lobe.Lash = 0.01f;
        DataCalc(lobe);
        const CurveGrid& valve = lobe.Curves[kVLift];
        EXPECT_EQ(valve[150], 0);
        EXPECT_EQ(valve[-150], 0);
        float peak = 0;
        for (int k = kGridMin; k <= kGridMax; ++k) peak = std::max(peak, valve[k]);
        // Pad 1.2 and tip 1.8 from the pivot: about 1.5 times the cam lift, less the lash.
        EXPECT_GT(peak, 0.35 * 1.2);
        EXPECT_LT(peak, 0.35 * 1.8);
        int rising = 0, falling = 0;
        for (int k = -100; k < 100; ++k) {
            rising += valve[k + 1] > valve[k];
            falling += valve[k + 1] < valve[k];
        }
        EXPECT_GT(rising, 40);
        EXPECT_GT(falling, 40);
    }
}

}  // namespace
}  // namespace ridgeline
