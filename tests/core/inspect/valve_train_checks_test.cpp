// Valve-train checks against lobes whose geometry has a closed form.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "inspect/valve_train_checks.h"
#include "lobe/data_calc.h"
#include "support/lobe_fixtures.h"

namespace ridgeline {
namespace {

using testing::kPiExact;

CamLobe Derived(const std::function<double(double)>& lift, double baseCircle = 0.5,
                double follower = -0.375) {
    CamLobe lobe = testing::PlainLobe(lift);
    lobe.RockerRatio = 1;
    lobe.MeasurementBaseCircleRadius = baseCircle;
    lobe.MeasurementFollowerRadius = follower;
    lobe.ValveTrain.MeasFollowerRadius = static_cast<float>(follower);
    lobe.ValveTrain.BaseCircleRadius = static_cast<float>(baseCircle);
    DataCalc(lobe);
    return lobe;
}

// A lobe whose flanks rise and fall at a constant `v` inches per cam degree between short
// rounded ends: a flat face must reach v per radian either side of its centre.
TEST(ValveTrainChecks, FlatTappetDiameterOfAConstantVelocityFlank) {
    for (double v : {0.004, 0.0065, 0.008}) {
        const double peak = 0.35;
        const auto lift = [=](double deg) {
            const double x = std::abs(std::remainder(deg, 360.0));
            const double flank = peak / v;  // degrees from the nose to the base circle
            if (x >= flank) return 0.0;
            // A parabolic nose over the first 8 degrees meets the flank with its slope.
            return x < 8 ? peak - 4 * v - v * x * x / 16 : peak - v * x;
        };
        ValveTrainInputs in;
        in.LifterDiameter = 1.0;
        const FlatTappetCheck flat = CheckValveTrain(Derived(lift), in).Flat;
        const double perRadian = v * 180 / kPiExact;
        EXPECT_NEAR(flat.PeakVelocity, perRadian, 1e-4) << v;
        EXPECT_NEAR(flat.MinFaceDiameter, 2 * perRadian + kFlatFaceMargin, 2e-4) << v;
        ASSERT_TRUE(flat.DiameterFits);
        EXPECT_EQ(*flat.DiameterFits, 2 * perRadian + kFlatFaceMargin <= 1.0) << v;
    }
}

// An eccentric disc: a flat face sees a surface of the disc's radius everywhere; a roller meets it
// at a pressure angle of at most asin(e / (R + r)).
TEST(ValveTrainChecks, EccentricDiscCurvatureAndPressureAngle) {
    const double R = 0.8, e = 0.15;
    const FlatTappetCheck flat = CheckValveTrain(Derived(testing::EccentricFlatLift(e), R - e), {}).Flat;
    // Lift is stored in single precision: its second difference is good to about 1e-4 inch.
    EXPECT_NEAR(flat.MinRadiusOfCurvature, R, 5e-4);

    const double r = 0.45;
    const auto checks = CheckValveTrain(Derived(testing::EccentricRollerLift(R, e, r), R - e, r), {});
    ASSERT_TRUE(checks.Roller);
    EXPECT_DOUBLE_EQ(checks.Roller->RollerRadius, r);
    EXPECT_NEAR(std::abs(checks.Roller->MaxPressureAngle), std::asin(e / (R + r)) * 180 / kPiExact, 0.01);
    EXPECT_NEAR(std::abs(checks.Roller->MaxPressureAngleDeg), 90, 2);
    EXPECT_TRUE(checks.Roller->Undercut.empty());  // the pitch curve is a circle of R + r
}

// A sharp harmonic nose under a large roller: the pitch curve there, of radius
// R^2 / (R - R'') with R = G + r + peak, is tighter than the roller.
TEST(ValveTrainChecks, SharpNoseUnderALargeRollerIsUndercut) {
    const double peak = 0.3, half = 20, G = 0.5, r = 0.5;
    ValveTrainInputs in;
    in.RollerRadius = r;
    const auto checks = CheckValveTrain(Derived(testing::CosineBump(peak, half), G, r), in);
    ASSERT_TRUE(checks.Roller);
    const auto& u = checks.Roller->Undercut;
    const double R = G + r + peak, R2 = -peak / 2 * std::pow(180 / half, 2);
    ASSERT_LT(R * R / (R - R2), r);
    EXPECT_NE(std::find(u.begin(), u.end(), 0), u.end());
    EXPECT_EQ(std::find_if(u.begin(), u.end(), [&](int d) { return std::abs(d) > half; }), u.end());
    // A flat follower with no roller given has no roller check.
    EXPECT_FALSE(CheckValveTrain(Derived(testing::CosineBump(peak, half), G), {}).Roller);
}

// A tangent cam (base circle, straight flanks, nose circle) under a roller: its pitch curve is the
// profile widened by the roller, so with A = base + roller and B = nose + roller radius, centres d
// apart, the flank's normal leans beta from the nose axis with cos(beta) = (A - B) / d, and the
// pressure angle grows along the flank to its largest, atan(d sin(beta) / A), where the flank meets
// the nose and the curvature jumps.
TEST(ValveTrainChecks, TangentCamPressureAngleAtTheFlankNoseJoin) {
    const double base = 0.7, nose = 0.25, d = 0.75, r = 0.35;
    const double A = base + r, B = nose + r, beta = std::acos((A - B) / d);
    const double noseEnd = std::atan2(B * std::sin(beta), d + B * std::cos(beta));
    const auto lift = [=](double deg) {
        const double phi = std::abs(std::remainder(deg, 360.0)) * kPiExact / 180;
        double rho = A;
        if (phi <= noseEnd)
            rho = d * std::cos(phi) + std::sqrt(B * B - d * d * std::sin(phi) * std::sin(phi));
        else if (phi < beta)
            rho = A / std::cos(phi - beta);
        return rho - A;
    };
    const double expected = std::atan(d * std::sin(beta) / A) * 180 / kPiExact;
    const auto checks = CheckValveTrain(Derived(lift, base, r), {});
    ASSERT_TRUE(checks.Roller);
    EXPECT_NEAR(std::abs(checks.Roller->MaxPressureAngle), expected, 0.03);
    EXPECT_NEAR(std::abs(checks.Roller->MaxPressureAngleDeg), noseEnd * 180 / kPiExact, 1);
}

// Each check takes the lift its own follower would see. An eccentric disc measured with a roller,
// checked for a flat tappet, has the flat follower's figures: contact offset e per radian at most
// and a surface radius R everywhere (the roller's lift itself reaches 0.7 % more velocity).
TEST(ValveTrainChecks, ALobeMeasuredWithAnotherFollowerIsConverted) {
    const double R = 0.8, e = 0.15, r = 0.45;
    const CamLobe rollerMeasured = Derived(testing::EccentricRollerLift(R, e, r), R - e, r);
    const FlatTappetCheck flat = CheckValveTrain(rollerMeasured, {}).Flat;
    EXPECT_NEAR(flat.PeakVelocity, e, 2e-4);
    EXPECT_NEAR(flat.MinRadiusOfCurvature, R, 2e-3);

    // A roller of another size: the pressure angle of the disc under that roller.
    ValveTrainInputs other;
    other.RollerRadius = 0.25;
    const auto checks = CheckValveTrain(rollerMeasured, other);
    ASSERT_TRUE(checks.Roller);
    EXPECT_NEAR(std::abs(checks.Roller->MaxPressureAngle), std::asin(e / (R + 0.25)) * 180 / kPiExact, 0.02);
}

// A harmonic lobe L = p (1 + cos(pi x / w)) / 2 decelerates the valve hardest at the nose, where
// L'' = -p / 2 (pi / w)^2 per radian squared and the spring pushes seat + rate x p: there the
// inertia of the moving mass first equals the spring at
//   omega_cam^2 = (seat + rate p) / (m p / 2 (pi / w)^2).
TEST(ValveTrainChecks, FloatSpeedOfAHarmonicLobe) {
    struct Case {
        double Peak, HalfWidthDeg, MassG, SeatN, RateNPerMm;
    };
    for (const Case& c :
         {Case{0.40, 60, 120, 400, 30}, Case{0.30, 75, 200, 250, 15}, Case{0.55, 65, 90, 600, 60}}) {
        const CamLobe lobe = Derived(testing::CosineBump(c.Peak, c.HalfWidthDeg));
        const double w = c.HalfWidthDeg * kPiExact / 180;
        const double accel = c.Peak / 2 * std::pow(kPiExact / w, 2) * 0.0254;  // m per rad^2
        const double force = c.SeatN + c.RateNPerMm * c.Peak * 25.4;
        const double omega = std::sqrt(force / (c.MassG / 1000 * accel));
        const double floatRpm = omega * 60 / (2 * kPiExact) * 2;

        ValveTrainInputs in;
        in.MovingMass = c.MassG;
        in.SeatLoad = c.SeatN;
        in.SpringRate = c.RateNPerMm;
        in.Rpm = 0.9 * floatRpm;
        const auto checks = CheckValveTrain(lobe, in);
        ASSERT_TRUE(checks.Spring);
        EXPECT_NEAR(checks.Spring->FloatRpm, floatRpm, 1e-3 * floatRpm);
        // Just below float the nose is where the margin is least: 19 % of the spring force left.
        EXPECT_EQ(checks.Spring->MinMarginDeg, 0);
        EXPECT_NEAR(checks.Spring->MinMargin, force * (1 - 0.81), 2e-3 * force);
    }
}

TEST(ValveTrainChecks, NoSpringCheckWithoutAMass) {
    EXPECT_FALSE(CheckValveTrain(Derived(testing::CosineBump(0.4, 60)), {}).Spring);
}

}  // namespace
}  // namespace ridgeline
