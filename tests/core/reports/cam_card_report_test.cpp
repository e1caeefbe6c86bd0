#include "reports/cam_card_report.h"

#include <gtest/gtest.h>

#include "support/report_test_support.h"

namespace ridgeline {
namespace {

using report_test::ExpectGolden;
using report_test::MakeSampleProject;
using report_test::SplitLines;

class ReportCamCard : public ::testing::Test {
protected:
    void SetUp() override { p.settings.CamCardHeights = {0.050f, 0, 0.200f}; }
    std::string Build(int lobeNo, bool metric = false, OutDevice device = OutDevice::Screen) {
        return CamCardReport(p.Inputs(metric), lobeNo, {device, {60, 80}, ""}).Output();
    }
    // The intake and exhaust fields of the row that starts with `label`.
    static std::pair<std::string, std::string> Fields(const std::string& text, const std::string& label) {
        for (const auto& line : SplitLines(text)) {
            if (line.starts_with(label)) return {line.substr(26, 24), line.size() > 50 ? line.substr(50) : ""};
        }
        return {"<none>", "<none>"};
    }
    report_test::SampleProject p = MakeSampleProject();
};

TEST_F(ReportCamCard, GoldenTexts) {
    ExpectGolden("camcard_mate.txt", Build(1));
    ExpectGolden("camcard_mate_metric.txt", Build(1, true));
    ExpectGolden("camcard_valve_measured.txt", Build(6));
    ExpectGolden("camcard_mate_printed.txt", Build(1, false, OutDevice::Printer));
}

TEST_F(ReportCamCard, ChoosesSides) {
    struct Case {
        int lobeNo;
        const char* lobes;       // the Lobes line after its label
        const char* separation;  // the Lobe Separation field
        bool intake, exhaust;    // which columns hold values
    } cases[] = {
        {1, "I1, E1", "110.0", true, true},
        {2, "I1, E1", "110.0", true, true},  // an exhaust lobe with an intake mate sits on the right
        {5, "I1", "-----", true, false},     // no mate: its own column only
        {6, "E1", "-----", false, true},     // an exhaust lobe without a mate is the exhaust side
    };
    for (const auto& c : cases) {
        std::string text = Build(c.lobeNo);
        auto lines = SplitLines(text);
        bool sawLobes = false;
        for (const auto& line : lines) {
            if (line.starts_with("                 Lobes    ")) {
                EXPECT_EQ(line.substr(26), c.lobes) << c.lobeNo;
                sawLobes = true;
            }
            if (line.starts_with("       Lobe Separation    ")) {
                EXPECT_EQ(line.substr(26, 5), c.separation) << c.lobeNo;
            }
        }
        EXPECT_TRUE(sawLobes) << c.lobeNo;
        auto [intake, exhaust] = Fields(text, "            Centerline    ");
        EXPECT_EQ(intake != std::string(24, ' '), c.intake) << c.lobeNo << " [" << intake << "]";
        EXPECT_EQ(!exhaust.empty() && exhaust != std::string(17, ' '), c.exhaust) << c.lobeNo << " [" << exhaust << "]";
    }
    // Swapped: the intake mate I1 is on the left with its ATDC centerline, E1 on the right.
    auto [intake, exhaust] = Fields(Build(2), "            Centerline    ");
    EXPECT_EQ(intake, "108.00   ATDC           ");
    EXPECT_EQ(exhaust.substr(0, 13), "112.00   BTDC");
    // Without a mate the overlap has no value.
    for (const auto& line : SplitLines(Build(5))) {
        if (line.starts_with("         Valve Overlap    ")) {
            EXPECT_EQ(line, "         Valve Overlap    -----    Crank Deg.");
        }
    }
}

TEST_F(ReportCamCard, ValveMeasuredLobe) {
    // LinearLoc 1: no rocker ratio or peak cam lift, timing on valve lift.
    std::string text = Build(6);
    EXPECT_EQ(Fields(text, "          Rocker Ratio    ").second, std::string(17, ' '));
    EXPECT_EQ(Fields(text, "         Peak Cam Lift    ").second, std::string(17, ' '));
    EXPECT_EQ(Fields(text, "       Peak Valve Lift    ").second.substr(0, 7), "0.48000");
    EXPECT_NE(Fields(text, "              Duration    ").second, std::string(17, ' '));
}

TEST_F(ReportCamCard, HeightBlocks) {
    // Heights 0.050, 0 and 0.200: two blocks, the second opened by a rule and an empty line.
    auto lines = SplitLines(Build(1));
    std::vector<std::size_t> specs;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "           Spec.          Value") specs.push_back(i);
    }
    ASSERT_EQ(specs.size(), 2u);
    EXPECT_EQ(lines[specs[1] - 2], std::string(80, '-'));
    EXPECT_EQ(lines[specs[1] - 1], "");
    EXPECT_EQ(lines[specs[0] + 5], "       Checking Height    0.050    Inch");
    EXPECT_EQ(lines[specs[1] + 2], "       Checking Height    0.200    Inch");
    // The file, lobes and separation lines belong to the first block only.
    EXPECT_EQ(lines[specs[1] + 3].substr(0, 26), "         Valve Overlap    ");
    // In metric mode 0.050 inch is 1.27 mm.
    for (const auto& line : SplitLines(Build(1, true))) {
        if (line.starts_with("       Checking Height    1")) {
            EXPECT_TRUE(line == "       Checking Height    1.27     mm" || line == "       Checking Height    5.08     mm") << line;
        }
    }
}

TEST_F(ReportCamCard, HeightAboveThePeak) {
    // A height that a side does not reach leaves its timing blank instead of printing the
    // "not reached" marker as an angle; the overlap then has no value.
    p.settings.CamCardHeights = {0.325f, 0, 0};  // I1 peaks at 0.330, E1 at 0.320
    std::string text = Build(1);
    EXPECT_EQ(Fields(text, "                  Open    ").first.substr(0, 5), "95.91");
    EXPECT_EQ(Fields(text, "                  Open    ").second, std::string(17, ' '));
    EXPECT_EQ(Fields(text, "              Duration    ").second, std::string(17, ' '));
    for (const auto& line : SplitLines(text)) {
        if (line.starts_with("         Valve Overlap    ")) {
            EXPECT_EQ(line.substr(26, 5), "-----");
        }
    }
}

TEST_F(ReportCamCard, NoHeightsAndNoLobe) {
    p.settings.CamCardHeights = {0, 0, 0};
    auto lines = SplitLines(Build(1));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "      No Checking Heights Defined.");
    EXPECT_EQ(lines[5], "      To define checking heights, choose 'Edit Report Setup' on the Report menu.");
    for (int lobeNo : {0, 7, -1}) {
        lines = SplitLines(Build(lobeNo));
        ASSERT_EQ(lines.size(), 4u) << lobeNo;  // title block and the empty line after it
        EXPECT_EQ(lines[3], "");
    }
}

}  // namespace
}  // namespace ridgeline
