// Lift that is not a number: found in the raw lift and in the derived lifts, named by lobe and degree.

#include "lobe/finite_lift.h"

#include <gtest/gtest.h>

#include <limits>

#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "support/lobe_fixtures.h"

namespace ridgeline {
namespace {

TEST(FiniteLift, FindsTheFirstBadValueAndNamesIt) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        int curve;
        int degree;
        float value;
        const char* message;  // empty: the lobe is finite
    } cases[] = {
        {"finite", kRawLift, 0, 0.1f, ""},
        {"raw nan", kRawLift, 12, kNaN, "TEST I1: the raw lift is not a number at raw degree 12"},
        {"raw inf at the seam", kRawLift, -180, -kInf, "TEST I1: the raw lift is infinite at raw degree -180"},
        {"c lift", kCLift, 40, kInf, "TEST I1: the C LIFT is infinite at cam degree 40"},
        {"v lift", kVLift, -3, kNaN, "TEST I1: the V LIFT is not a number at cam degree -3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CamLobe lobe = testing::PlainLobe(testing::CosineBump(0.3, 70));
        DataCalc(lobe);
        if (std::string(c.message).empty()) {
            EXPECT_FALSE(FindNonFiniteLift(lobe).has_value());
            EXPECT_EQ(NonFiniteLiftMessage(lobe), "");
            continue;
        }
        lobe.Curves[static_cast<std::size_t>(c.curve)][c.degree] = c.value;
        const auto bad = FindNonFiniteLift(lobe);
        ASSERT_TRUE(bad.has_value());
        EXPECT_EQ(bad->Curve, c.curve);
        EXPECT_EQ(bad->Degree, c.degree);
        EXPECT_EQ(NonFiniteLiftMessage(lobe), c.message);
    }
}

TEST(FiniteLift, UnclippedCamLiftKeepsWhatIsBelowTheZero) {
    // A lobe set 0.002 inch below its linear zero: C LIFT stops at zero, the unclipped lift does not.
    CamLobe lobe = testing::PlainLobe([](double deg) { return testing::CosineBump(0.3, 70)(deg) - 0.002; });
    DataCalc(lobe);
    const CurveGrid lift = UnclippedCamLift(lobe);
    EXPECT_FLOAT_EQ(lobe.Curves[kCLift][-100], 0.0f);
    EXPECT_NEAR(lift[-100], -0.002, 1e-7);
    for (int k = kGridMin; k <= kGridMax; ++k)
        if (lobe.Curves[kCLift][k] > 0) {
            EXPECT_FLOAT_EQ(lift[k], lobe.Curves[kCLift][k]) << k;
        }
}

}  // namespace
}  // namespace ridgeline
