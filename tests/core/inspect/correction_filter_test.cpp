// The correction's filter and the lift from a lobe's own base circle, against closed forms.

#include "inspect/correction_filter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "inspect/lift_from_base_circle.h"
#include "lobe/data_calc.h"
#include "support/lobe_fixtures.h"

namespace ridgeline {
namespace {

using testing::CosineBump;
using testing::PlainLobe;
using testing::Rad;

TurnValues Wave(int order, double amplitude, double phase) {
    TurnValues v{};
    for (std::size_t j = 0; j < v.size(); ++j)
        v[j] = amplitude * std::cos(Rad(order * (static_cast<double>(j) - 180) + phase));
    return v;
}

TEST(CorrectionFilter, KeepsTheOrdersUpToTheLimitAndDropsTheRest) {
    const TurnValues low = Wave(3, 0.001, 20), atLimit = Wave(30, 0.0004, -75), high = Wave(31, 0.0005, 10);
    TurnValues sum{};
    for (std::size_t j = 0; j < sum.size(); ++j) sum[j] = 0.0002 + low[j] + atLimit[j] + high[j];
    const TurnValues kept = BandLimited(sum, 30);
    for (std::size_t j = 0; j < sum.size(); ++j)
        EXPECT_NEAR(kept[j], 0.0002 + low[j] + atLimit[j], 2e-7) << j;
}

TEST(CorrectionFilter, TaperIsZeroOnTheBaseCircleAndOneAboveTheRamps) {
    TurnValues lift{};
    for (std::size_t j = 0; j < lift.size(); ++j) lift[j] = CosineBump(0.3, 60)(static_cast<double>(j) - 180);
    const TurnValues t = RampTaper(lift);
    for (std::size_t j = 0; j < lift.size(); ++j) {
        if (lift[j] <= 0.0005) {
            EXPECT_EQ(t[j], 0.0);
        }
        if (lift[j] >= 0.004) {
            EXPECT_EQ(t[j], 1.0);
        }
        EXPECT_GE(t[j], 0.0);
        EXPECT_LE(t[j], 1.0);
    }
    // Half way up the ramp the quintic smoothstep gives one half.
    TurnValues mid{};
    mid.fill(0.00225);
    EXPECT_NEAR(RampTaper(mid)[0], 0.5, 1e-12);

    // Whatever the error does on the base circle, the filtered correction is exactly zero there.
    const TurnValues wave = Wave(7, 0.001, 0);
    const TurnValues out = TaperedBandLimited(wave, t, 30);
    for (std::size_t j = 0; j < lift.size(); ++j)
        if (lift[j] <= 0.0005) {
            EXPECT_EQ(out[j], 0.0) << j;
        }
}

TEST(LiftFromOwnBaseCircle, KeepsWhatClippingDropsAndTakesOutTheBaseLevel) {
    // A base circle 0.003 above zero carrying a wave that dips below its level, a runout offset
    // that clips the troughs out of C LIFT. Order 3 runs whole periods over the base circle
    // (|angle| >= 60), so the base circle's median is its level.
    auto lift = [](double deg) { return 0.003 + 0.0002 * std::cos(Rad(3 * deg)) + CosineBump(0.3, 60)(deg); };
    CamLobe lobe = PlainLobe(lift, 0);
    lobe.BCRunout = 0.003f;
    DataCalc(lobe);
    const TurnValues u = LiftFromOwnBaseCircle(lobe);
    // Raw angle r is grid angle r with a centerline of 0.
    for (int r : {-180, -120, -90, 90, 150}) {
        const double want = 0.0002 * std::cos(Rad(3 * r));
        EXPECT_NEAR(u[static_cast<std::size_t>(r + 180)], want, 0.00003) << r;
    }
    EXPECT_NEAR(u[180], 0.3002, 0.00003);  // the nose, wave crest included
    EXPECT_EQ(lobe.Curves[kCLift][-180], 0.0f) << "the clipped curve loses the trough";
}

TEST(LiftFromOwnBaseCircle, InterpolatesCubicsExactly) {
    TurnValues v{};
    for (std::size_t j = 0; j < v.size(); ++j) v[j] = 0.001 * (static_cast<double>(j) - 180);
    EXPECT_NEAR(TurnValueAt(v, 10.25), 0.01025, 1e-12);
    EXPECT_NEAR(TurnValueAt(v, 10.0), 0.010, 1e-15);
    // Wraps around the turn.
    EXPECT_NEAR(TurnValueAt(v, 180.0), v[0], 1e-15);
}

}  // namespace
}  // namespace ridgeline
