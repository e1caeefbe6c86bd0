// A lobe's measured centerline does not depend on which other lobes of the session were measured,
// or in which order; on a plain test stand the referencing of an intake and exhaust pair is the
// one exception, and it gives the same pair whichever of the two was measured first. Measured on
// the demonstration stand, whose lobes are mounted to give back known centerlines.
#include <gtest/gtest.h>

#include "support/session_test_support.h"
#include "measure/sim/demo_camshaft.h"

namespace ridgeline {
namespace {

constexpr int kIntakeSlot = 2, kExhaustSlot = 3;
constexpr int kIntake = 203, kExhaust = -203;

struct Measured {
    std::optional<double> intake, exhaust;
};

// One session measuring `slots` in that order; the centerlines the workspace shows after each
// lobe is stored (the revision after every run) and after the session's end.
Measured MeasureInOrder(const MeasurementSetup& setup, const std::vector<int>& slots, bool close) {
    test::Harness h(setup, DemoCamshaft(setup), FrontEnd::CounterCard);
    h.Zero();
    for (int slot : slots) {
        const ProcessOutcome out = h.Measure(slot);
        EXPECT_TRUE(out.Good) << "slot " << slot;
    }
    if (close) h.session->Close();
    Measured m;
    if (const CamLobe* l = h.Loaded(kIntake)) m.intake = l->MeasuredCL;
    if (const CamLobe* l = h.Loaded(kExhaust)) m.exhaust = l->MeasuredCL;
    return m;
}

MeasurementSetup OnLocation(std::int16_t location) {
    MeasurementSetup s = test::EngineSetup();
    s.TestLocation = location;
    return s;
}

// An engine: no stand referencing, so every lobe gives back its mounted centerline, alone or
// with the other, in either order, before and after the session's end.
TEST(MeasuredCenterline, OnAnEngineIsTheSameAloneAndInEitherOrder) {
    const MeasurementSetup setup = OnLocation(kEngine);
    for (const bool close : {false, true}) {
        const Measured intakeAlone = MeasureInOrder(setup, {kIntakeSlot}, close);
        const Measured exhaustAlone = MeasureInOrder(setup, {kExhaustSlot}, close);
        const Measured intakeFirst = MeasureInOrder(setup, {kIntakeSlot, kExhaustSlot}, close);
        const Measured exhaustFirst = MeasureInOrder(setup, {kExhaustSlot, kIntakeSlot}, close);
        ASSERT_TRUE(intakeAlone.intake && exhaustAlone.exhaust);
        EXPECT_NEAR(*intakeAlone.intake, kDemoIntakeCL, 0.01);
        EXPECT_NEAR(*exhaustAlone.exhaust, kDemoExhaustCL, 0.01);
        for (const Measured& both : {intakeFirst, exhaustFirst}) {
            ASSERT_TRUE(both.intake && both.exhaust);
            EXPECT_NEAR(*both.intake, *intakeAlone.intake, 0.01) << "close " << close;
            EXPECT_NEAR(*both.exhaust, *exhaustAlone.exhaust, 0.01) << "close " << close;
        }
    }
}

// A plain test stand has no crankshaft to refer to: a lone intake is put at 50 and a lone exhaust
// at -50 cam degrees, and an intake with the exhaust of its cylinder are put symmetric about
// -CamAdvance/2 (here 0): 54 and -56 become 55 and -55, whichever was measured first.
TEST(MeasuredCenterline, OnAPlainStandFollowsTheStandReferenceInEitherOrder) {
    const MeasurementSetup setup = OnLocation(kTestStand);
    ASSERT_EQ(setup.CamAdvance, 0);
    const double half = (kDemoIntakeCL - kDemoExhaustCL) / 2;  // 55
    for (const bool close : {false, true}) {
        const Measured intakeAlone = MeasureInOrder(setup, {kIntakeSlot}, close);
        const Measured exhaustAlone = MeasureInOrder(setup, {kExhaustSlot}, close);
        ASSERT_TRUE(intakeAlone.intake && exhaustAlone.exhaust);
        EXPECT_NEAR(*intakeAlone.intake, 50, 0.01);
        EXPECT_NEAR(*exhaustAlone.exhaust, -50, 0.01);
        for (const auto& order :
             {std::vector<int>{kIntakeSlot, kExhaustSlot}, std::vector<int>{kExhaustSlot, kIntakeSlot}}) {
            const Measured both = MeasureInOrder(setup, order, close);
            ASSERT_TRUE(both.intake && both.exhaust);
            EXPECT_NEAR(*both.intake, half, 0.01) << "first slot " << order[0] << ", close " << close;
            EXPECT_NEAR(*both.exhaust, -half, 0.01) << "first slot " << order[0] << ", close " << close;
        }
    }
}

}  // namespace
}  // namespace ridgeline
