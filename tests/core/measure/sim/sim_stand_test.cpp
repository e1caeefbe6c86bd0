// The simulated measuring stand: the virtual camshaft's surfaces, the motor, the encoders and the
// faults it can show.
#include <gtest/gtest.h>

#include "support/device_test_support.h"
#include "measure/sim/manual_clock.h"
#include "measure/sim/simulated_counter_card.h"

namespace ridgeline {
namespace {

using namespace std::chrono_literals;

TEST(SimStand, CamshaftFromSetup) {
    const auto v = VirtualCamshaft::FromSetup(test::SmallSetup());
    EXPECT_EQ(v.Slot(1, 1).Kind, SimSlotKind::Journal);
    EXPECT_EQ(v.Slot(1, 2).Kind, SimSlotKind::Lobe);
    EXPECT_EQ(v.Slot(1, 3).Kind, SimSlotKind::Lobe);
    EXPECT_EQ(v.Slot(1, 4).Kind, SimSlotKind::Journal);
    EXPECT_EQ(v.Slot(1, 5).Kind, SimSlotKind::Keyway);
    EXPECT_EQ(v.Slot(1, 6).Kind, SimSlotKind::Empty);
    EXPECT_EQ(v.Slot(2, 1).Kind, SimSlotKind::Empty);
    // SmallSetup fills shaft 1 only: slots 1 and 4 are journals, 2 and 3 lobes, 5 a keyway and 6
    // empty. Other shafts in range come back empty, and shaft 5 is out of range.
    EXPECT_THROW(v.Slot(5, 1), std::out_of_range);
}

TEST(SimStand, SurfacesOfLobeJournalAndKey) {
    VirtualCamshaft v = test::SmallCamshaft();
    // A runout of 0.001 at phase 90 on journal slot 1 gives the radius 0.5 + 0.001·cos(angle −
    // 90): 0.501 at 90, 0.499 at 270 and 0.5 at 0.
    v.SetJournal(1, 1, 0.001, 90);
    struct Row {
        int slot;
        double angle;
        double radius;
    } rows[] = {
        {2, 40, 0.8},                 // intake nose at its mount angle
        {2, 220, 0.5},                // base circle
        {2, 40 + 10.5, 0.5 + (test::SymmetricLobe()[10] + test::SymmetricLobe()[11]) / 2},  // linear between degrees
        {1, 90, 0.501},               // journal runout at its phase
        {1, 270, 0.499},
        {1, 0, 0.5},
        {5, 0, 0.6},                  // the key standing proud
        {5, 6, 0.6},
        {5, -8, 0.55},                // halfway down the ramp
        {5, 10, 0.5},
        {5, 180, 0.5},
    };
    // The key stands 0.1 above the 0.5 base from 0 to 6 degrees and ramps down to the base by 10
    // on either side, so it reads 0.55 at -8. Lobe lift between whole degrees is interpolated:
    // 10.5 degrees past the nose gives the mean of grid points 10 and 11.
    for (const auto& r : rows) EXPECT_NEAR(v.SurfaceRadius(1, r.slot, r.angle), r.radius, 1e-6) << r.slot << " " << r.angle;
    // Profiles wrap: raw angle 185 is raw angle -175.
    const CurveGrid g = test::SymmetricLobe();
    EXPECT_EQ(VirtualCamshaft::ProfileLift(g, 185), VirtualCamshaft::ProfileLift(g, -175));
}

TEST(SimStand, MotorTurnsTheShaftAtItsSpeed) {
    struct Row {
        bool onCrank;
        bool reverse;
        double encoderAfterTwoSeconds;
    } rows[] = {{false, false, 72}, {false, true, -72}, {true, false, 144}, {true, true, -144}};
    for (const auto& r : rows) {
        ManualClock clock;
        SimulatedStand stand(test::SmallCamshaft(), StandOptions{.RotaryOnCrank = r.onCrank, .Reverse = r.reverse}, clock);
        clock.Advance(1s);
        EXPECT_EQ(stand.EncoderDegrees(), 0) << "the motor is off";
        stand.SetMotor(true);
        clock.Advance(2s);
        EXPECT_NEAR(stand.EncoderDegrees(), r.encoderAfterTwoSeconds, 1e-9);
        stand.SetMotor(false);
        clock.Advance(2s);
        EXPECT_NEAR(stand.EncoderDegrees(), r.encoderAfterTwoSeconds, 1e-9);
        stand.TurnBy(10);
        // TurnBy moves the cam by 10 degrees from wherever the motor left it, whichever way the
        // encoder counts.
        EXPECT_NEAR(stand.CamAngle(), stand.CamAngleOfEncoder(r.encoderAfterTwoSeconds) + 10, 1e-9);
    }
}

TEST(SimStand, GapWindowsHoldTheSampledEncoder) {
    ManualClock clock;
    SimulatedStand stand(test::SmallCamshaft(), StandOptions{.CamDegPerSecond = 1, .GapCount = 2, .GapDegrees = 1}, clock);
    stand.TurnTo(10);
    stand.SetMotor(true);
    // Windows start after 60 degrees of travel, spread over the rest of the revolution:
    // 60 + 150 x 0.5 = 135 and 60 + 150 x 1.5 = 285 degrees of travel.
    EXPECT_TRUE(stand.InGap(10 + 135.5));
    EXPECT_FALSE(stand.InGap(10 + 136.5));
    EXPECT_TRUE(stand.InGap(10 + 285.2));
    EXPECT_FALSE(stand.InGap(10 + 200));
    clock.Advance(std::chrono::milliseconds(135500));
    // After 135.5 s at one degree a second, the travel is 135.5 and inside the first window. The
    // sampled encoder holds the window's start, 10 + 135 = 145.
    EXPECT_NEAR(stand.SampledEncoderDegrees(), 145, 1e-9);
    clock.Advance(400ms);
    EXPECT_NEAR(stand.SampledEncoderDegrees(), 145, 1e-9);
    clock.Advance(200ms);
    // 0.6 s later the travel is 136.1, past the one-degree window, so sampling follows the shaft
    // again at 146.1.
    EXPECT_NEAR(stand.SampledEncoderDegrees(), 146.1, 1e-6);
}

TEST(SimStand, NoiseIsBoundedAndRepeatable) {
    ManualClock clock;
    auto run = [&](unsigned seed) {
        SimulatedStand stand(test::SmallCamshaft(), StandOptions{.NoiseInches = 0.001, .Seed = seed}, clock);
        stand.PlaceFollower(1, 2);
        std::vector<double> v;
        // Angle 220 is on the intake base circle of radius 0.5, so each value is pure noise.
        for (int i = 0; i < 200; ++i) v.push_back(stand.LinearPosition(220) - 0.5);
        return v;
    };
    const auto a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    for (double x : a) EXPECT_LE(std::fabs(x), 0.001);
}

TEST(SimStand, CounterCardCountsFromItsResetInBothDirections) {
    ManualClock clock;
    SimulatedStand stand(test::SmallCamshaft(), StandOptions{.LinearReversed = true}, clock);
    stand.PlaceFollower(1, 2);
    SimulatedCounterCard card(stand);
    stand.TurnTo(-140);  // intake base circle
    ASSERT_TRUE(card.Reset(0));
    ASSERT_TRUE(card.Reset(1));
    // From the base circle at -140 to the nose at 40, the shaft turns 180 degrees and the follower
    // rises 0.3 inch. That gives 1800 rotary counts and 762 linear counts downward.
    stand.TurnTo(40);
    double rotary = 0, linear = 0;
    ASSERT_TRUE(card.Read48(1, 0, rotary));
    ASSERT_TRUE(card.Read48(0, 0, linear));
    EXPECT_NEAR(rotary, 1800, 1e-6);     // 0.1-degree periods
    EXPECT_NEAR(linear, -0.3 * 2540, 1e-3) << "10-micrometre periods, counting down when reversed";
    ASSERT_TRUE(card.WritePar(1, 4, 1));
    // The reset after the write restarts counter 1 from zero, so the next 10 degrees read as 100
    // counts, negative.
    ASSERT_TRUE(card.Reset(1));
    stand.TurnBy(10);
    ASSERT_TRUE(card.Read48(1, 0, rotary));
    EXPECT_NEAR(rotary, -100, 1e-6) << "parameter 4 reverses the count";
}

}  // namespace
}  // namespace ridgeline
