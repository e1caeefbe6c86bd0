/*
 * Tests OptionsForm, a text-box model of the graph scale and measuring options. Boxes load from
 * ProjectSettings in per-box formats, clamp their value when left, are rewritten on a unit switch,
 * and are checked on OK. Values are held in inches. In metric mode the box text shows millimetres
 * (25.4 per inch), while Value and Store still give inches. Angle boxes are unaffected by the unit
 * choice.
 */
#include "workspace/options_form.h"

#include <gtest/gtest.h>

namespace ridgeline {
namespace {

// Defaults gives a fixed baseline: inch scale ranges for every graph, plus six CL distances.
ProjectSettings Defaults() {
    ProjectSettings s;
    s.Graph.LiftScaleTop = 1, s.Graph.LiftScaleBottom = -0.01f;
    s.Graph.RunoutScaleTop = 0.002f, s.Graph.RunoutScaleBottom = -0.00001f;
    s.Graph.VelScaleTop = 0.01f, s.Graph.VelScaleBottom = -0.01f;
    s.Graph.AccScaleTop = 0.001f, s.Graph.AccScaleBottom = -0.001f;
    s.Graph.JerkScaleTop = 0.0001f, s.Graph.JerkScaleBottom = -0.0001f;
    s.Graph.DeviScaleTop = 0.05f, s.Graph.DeviScaleBottom = -0.05f;
    s.Graph.RCrvScaleTop = 10, s.Graph.RCrvScaleBottom = 0;
    s.Graph.PAngScaleTop = 90, s.Graph.PAngScaleBottom = -90;
    s.Measuring.CLSpec = {0.003f, 0.006f, 0.009f, 0.003f, 0.006f, 0.009f};
    s.Measuring.UseMM = false;
    return s;
}

TEST(OptionsFormTest, LoadShowsEachBoxInItsFormat) {
    const ProjectSettings s = Defaults();
    const OptionsForm form(s.Graph, s.Measuring);
    // Each box has its own width and decimals: lift uses 3 places, velocity 4, jerk 6 and angles
    // 2, each right-aligned.
    EXPECT_EQ(form.Text(OptionBox::LiftTop), "  1.000");
    EXPECT_EQ(form.Text(OptionBox::VelBottom), "-0.0100");
    EXPECT_EQ(form.Text(OptionBox::JerkTop), " 0.000100");
    EXPECT_EQ(form.Text(OptionBox::PAngBottom), "-90.00");
    EXPECT_EQ(form.Text(OptionBox::Distance2), " 0.0060");
}

TEST(OptionsFormTest, LeavingABoxClampsToItsLimit) {
    struct Case {
        OptionBox box;
        const char* typed;
        bool metric;
        double inches;
        bool clamped;
    };
    // Each case gives the typed text, the unit mode, the inch value expected after leaving the
    // box, and whether a clamp happened. Lift is limited to ±33 in, while 25.4 mm is 1 in and
    // stays. Metric 0.5 mm of jerk is about 0.0197 in, which clamps to 0.001. Text that is not a
    // number reads as 0 without a clamp. An angle of 45 is unchanged in metric mode.
    const Case cases[] = {
        {OptionBox::LiftTop, "50", false, 33, true},
        {OptionBox::LiftBottom, "-50", false, -33, true},
        {OptionBox::LiftTop, "25.4", true, 1, false},
        {OptionBox::VelTop, "0.2", false, 0.1, true},
        {OptionBox::AccBottom, "abc", false, 0, false},
        {OptionBox::JerkTop, "0.5", true, 0.001, true},
        {OptionBox::DeviTop, "100", false, 99, true},
        {OptionBox::RCrvTop, "500", false, 500, false},
        {OptionBox::PAngTop, "45", true, 45, false},
    };
    for (const Case& c : cases) {
        ProjectSettings s = Defaults();
        s.Measuring.UseMM = c.metric;
        OptionsForm form(s.Graph, s.Measuring);
        form.SetText(c.box, c.typed);
        // LeaveBox converts the text to inches, applies the box's limit and reports whether the
        // value was cut.
        EXPECT_EQ(form.LeaveBox(c.box), c.clamped) << c.typed;
        EXPECT_NEAR(form.Value(c.box), c.inches, 1e-6) << c.typed;
    }
}

TEST(OptionsFormTest, UnitSwitchRewritesEveryBoxAndBackAgainKeepsThem) {
    const ProjectSettings s = Defaults();
    OptionsForm form(s.Graph, s.Measuring);
    std::vector<std::string> before;
    for (int i = 0; i < kOptionBoxCount; ++i) before.push_back(form.Text(static_cast<OptionBox>(i)));
    form.SetMetric(true);
    // 1 in shows as 25.40 mm. The first CL distance, 0.003 in, is 0.0762 mm and shows as 0.076.
    // The angle keeps its value and only gains the angle format.
    EXPECT_EQ(form.Text(OptionBox::LiftTop), "  25.40");
    EXPECT_EQ(form.Text(OptionBox::Distance1), "  0.076");
    EXPECT_EQ(form.Text(OptionBox::PAngTop), " 90.00");
    form.SetMetric(false);
    // Switching back restores every box's original text exactly, so conversion at the shown
    // precision round-trips.
    for (int i = 0; i < kOptionBoxCount; ++i) EXPECT_EQ(form.Text(static_cast<OptionBox>(i)), before[static_cast<std::size_t>(i)]) << i;

    ProjectSettings stored = s;
    form.SetMetric(true);
    form.SetText(OptionBox::LiftTop, "25.4");
    // Store writes inches back: the 25.4 mm typed stores as 1.0, and UseMM records the metric
    // choice.
    form.Store(stored.Graph, stored.Measuring);
    EXPECT_FLOAT_EQ(stored.Graph.LiftScaleTop, 1.0f);
    EXPECT_TRUE(stored.Measuring.UseMM);
}

TEST(OptionsFormTest, OkChecksScalesThenCustomDistances) {
    const ProjectSettings s = Defaults();
    {
        OptionsForm form(s.Graph, s.Measuring);
        // Validate returns no value when every box passes. Otherwise it returns the first failing
        // box, its tab page and a message.
        EXPECT_FALSE(form.Validate(kCustomFromMaxLift));
        // A bottom equal to the top (0.0100 against 0.01) already fails. The failure is reported
        // on VelTop, page 0.
        form.SetText(OptionBox::VelBottom, "0.0100");
        const auto f = form.Validate(0);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Box, OptionBox::VelTop);
        EXPECT_EQ(f->Page, 0);
        EXPECT_EQ(f->Message, kTopBelowBottom);
    }
    {
        OptionsForm form(s.Graph, s.Measuring);
        // The pressure-angle top equal to its bottom fails on page 1, so scale checks cover every
        // graph page.
        form.SetText(OptionBox::PAngTop, "-90");
        const auto f = form.Validate(0);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Box, OptionBox::PAngTop);
        EXPECT_EQ(f->Page, 1);
    }
    {
        OptionsForm form(s.Graph, s.Measuring);
        // A zero custom distance fails only in a mode that enables box 2. kCustomFromBaseCircle
        // leaves box 2 disabled, so the same value passes there.
        form.SetText(OptionBox::Distance2, "0");
        EXPECT_FALSE(form.Validate(kCustomFromBaseCircle));
        const auto f = form.Validate(kCustomFromMaxLift);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Box, OptionBox::Distance2);
        EXPECT_EQ(f->Page, 3);
        EXPECT_EQ(f->Message, kCustomDistances);
    }
}

TEST(OptionsFormTest, WholeNumberBoxesAndDistanceEnables) {
    // The grid threshold is truncated to a whole number and held to 1..9. It beeps only when the
    // value is out of range, so 4.7 becomes 4 silently. Smoothing truncates the same way.
    EXPECT_EQ(OptionsForm::CheckGridThreshold("0").Text, "1");
    EXPECT_TRUE(OptionsForm::CheckGridThreshold("0").Beep);
    EXPECT_EQ(OptionsForm::CheckGridThreshold("12").Text, "9");
    EXPECT_FALSE(OptionsForm::CheckGridThreshold("4.7").Beep);
    EXPECT_EQ(OptionsForm::CheckGridThreshold("4.7").Text, "4");
    EXPECT_EQ(OptionsForm::CheckSmoothing("3.9").Text, "3");

    // DistanceBoxesFor gives the enabled flags and caption for a mode. The base-circle mode
    // enables box index 1 but not 2, and mode 0 has no caption.
    const DistanceEnables custom = DistanceBoxesFor(kCustomFromMaxLift);
    EXPECT_TRUE(custom.Enabled[2]);
    EXPECT_EQ(custom.Caption, "Custom distances below peak lift");
    const DistanceEnables base = DistanceBoxesFor(kCustomFromBaseCircle);
    EXPECT_TRUE(base.Enabled[1]);
    EXPECT_FALSE(base.Enabled[2]);
    EXPECT_TRUE(DistanceBoxesFor(0).Caption.empty());
}

}  // namespace
}  // namespace ridgeline
