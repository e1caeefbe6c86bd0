/*
 * Checks the curve scale helpers: which named scale each curve uses, how a scale box shows and
 * parses values in inches or millimetres, how typed values are held to a scale's limit, and how
 * ticking a side moves scales between the left and right axes.
 */
#include "workspace/curve_scale_edit.h"

#include <gtest/gtest.h>

#include "util/numbers.h"

namespace ridgeline {
namespace {

TEST(CurveScaleEditTest, CurvesShareScalesByName) {
    // Curves 1 and 5 map to the same scale, so several curves can share one scale.
    EXPECT_EQ(ScaleName(ScaleOfCurve(1)), "Lift");
    EXPECT_EQ(ScaleName(ScaleOfCurve(5)), "Lift");
    EXPECT_EQ(ScaleName(ScaleOfCurve(6)), "Velocity");
    EXPECT_EQ(ScaleName(ScaleOfCurve(8)), "Jerk");
    EXPECT_EQ(ScaleName(ScaleOfCurve(9)), "Runout");
    EXPECT_EQ(ScaleName(ScaleOfCurve(10)), "Deviation");
    EXPECT_EQ(ScaleName(ScaleOfCurve(11)), "Pressure Angle");
    EXPECT_EQ(ScaleName(ScaleOfCurve(12)), "Radius of Curvature");
}

TEST(CurveScaleEditTest, BoxesShowDisplayUnitsAndLimit) {
    EXPECT_EQ(ScaleBoxText(kLiftScale, 0.5, false), "  0.500");
    // Traced: 0.5 inch in metric is 0.5 × 25.4 = 12.70, shown with two decimals. Parsing 12.7 with
    // the metric flag gives back 0.5, while a pressure angle of 45 is not converted.
    EXPECT_EQ(ScaleBoxText(kLiftScale, 0.5, true), "  12.70");
    EXPECT_NEAR(ParseScaleBox(kLiftScale, "12.7", true), 0.5, 1e-9);
    EXPECT_NEAR(ParseScaleBox(kPAngScale, "45", true), 45, 1e-9);
    struct Case {
        int scale;
        const char* typed;
        bool limited;
        double shown;
    };
    const Case cases[] = {{kLiftScale, "1500", true, 999.999}, {kVelScale, "-200", true, -99.9999},
                          {kRunoutScale, "5", false, 5},       {kDeviScale, "500", false, 500}};
    for (const Case& c : cases) {
        std::string text = c.typed;
        // Lift is held at 999.999 and velocity at -99.9999, and both return true; runout and
        // deviation keep the typed value and return false.
        EXPECT_EQ(LimitScaleBox(c.scale, text, false), c.limited) << c.typed;
        EXPECT_NEAR(SafeDouble(text), c.shown, 1e-3) << c.typed;
    }
}

TEST(CurveScaleEditTest, SideChoicesMoveTheAxes) {
    struct Case {
        int left, right, scale;
        bool checkLeft, checkRight;
        int newLeft, newRight;
    };
    const Case cases[] = {
        {1, 2, 3, true, false, 3, 2},   // velocity takes the left side
        {3, 2, 3, false, false, 1, 2},  // velocity leaves the left side: lift comes back
        {1, 2, 1, false, false, 2, 2},  // lift leaves the left side: runout
        {1, 2, 6, false, true, 1, 6},
    };
    for (const Case& c : cases) {
        GraphSettings g;
        g.LeftScale = static_cast<std::int16_t>(c.left);
        g.RightScale = static_cast<std::int16_t>(c.right);
        ApplyScaleSides(g, c.scale, c.checkLeft, c.checkRight);
        EXPECT_EQ(g.LeftScale, c.newLeft);
        EXPECT_EQ(g.RightScale, c.newRight);
    }
}

}  // namespace
}  // namespace ridgeline
