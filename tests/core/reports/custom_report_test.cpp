#include "reports/custom_report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/report_test_support.h"
#include "reports/report_text.h"

namespace ridgeline {
namespace {

using report_test::ExpectGolden;
using report_test::SplitLines;

class ReportCustom : public ::testing::Test {
protected:
    ReportInputs Inputs() {
        ReportInputs in = p.Inputs();
        in.ui = &ui;
        return in;
    }
    CustomReportDef& Def() { return p.settings.CustomDefs[4]; }
    void Columns(std::initializer_list<int> codes) {
        Def().CustomColumns.fill(0);
        std::size_t i = 0;
        for (int code : codes) Def().CustomColumns[i++] = static_cast<std::int16_t>(code);
    }
    void TagFirst(int n) {
        p.tagged.assign(p.lobes.size(), false);
        for (int i = 0; i < n; ++i) p.tagged[static_cast<std::size_t>(i)] = true;
    }
    // The table lines: from the first group header ("   Deg " line, two lines above the rows).
    std::vector<std::string> Table() {
        auto lines = SplitLines(CustomReport(Inputs(), 4, {}).Output());
        auto deg = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("   Deg"); });
        if (deg == lines.end()) return {};
        return std::vector<std::string>(deg - 2, lines.end());
    }
    report_test::SampleProject p = report_test::MakeSampleProject();
    report_test::RecordingUi ui;
};

TEST_F(ReportCustom, GoldenTexts) {
    p.settings.CustomDefs[0].DegStep = 10;
    p.settings.CustomDefs[2].DegStep = 15;
    p.settings.CustomDefs[2].CrankDegrees = true;
    p.settings.CustomDefs[2].ExcludeBaseCircle = true;
    p.settings.CustomDefs[2].CustomColumns = {1, 102, 103, 12};
    TagFirst(3);
    ExpectGolden("custom_cam_lift.txt", CustomReport(Inputs(), 0, {}).Output());
    ExpectGolden("custom_variation.txt", CustomReport(Inputs(), 2, {}).Output());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ReportCustom, BlankColumnsAndStatistics) {
    TagFirst(2);
    Def().DegStep = 90;
    // A statistic before any content stays blank; a blank column between used ones takes 11
    // characters; blank columns after the last used one take none.
    Columns({101, 1, 0, 1, 101, 0, 0});
    auto table = Table();
    ASSERT_GE(table.size(), 4u);
    auto blanks = [](std::size_t n) { return std::string(n, ' '); };
    EXPECT_EQ(table[0], blanks(29) + "Cam" + blanks(33) + "Cam");
    EXPECT_EQ(table[1], "   Cam " + RightAlign("Total", 11) + "   " + RightAlign("Lift", 11) + blanks(25) +
                            RightAlign("Lift", 11) + blanks(11) + RightAlign("Total", 11));
    EXPECT_EQ(table[2], "   Deg " + blanks(14) + RightAlign("No. 1", 11) + RightAlign("No. 2", 11) + blanks(14) +
                            RightAlign("No. 1", 11) + RightAlign("No. 2", 11));
    // At 0 the first cells: no total (no content yet), then I1 and E1 lifts, a blank, again both,
    // and a total of the latest run only (the same code twice with a blank between is two runs).
    const std::string& zero = table[3 + 2];  // rows -180, -90, 0, 90, 180
    EXPECT_EQ(zero.substr(0, 7), "     0 ");
    EXPECT_EQ(zero.substr(7, 11), std::string(11, ' '));
    const double i1 = p.lobes[0].CamDataSValue(1, 0), e1 = p.lobes[1].CamDataSValue(1, 0);
    EXPECT_EQ(zero.substr(zero.size() - 11), RightAlign(LengthText(i1 + e1, 2, 6, false), 11));
}

TEST_F(ReportCustom, AdjacentEqualCodesShareHeadingAndStatistics) {
    TagFirst(2);
    Def().DegStep = 90;
    Columns({5, 5, 103});
    auto table = Table();
    ASSERT_GE(table.size(), 8u);
    EXPECT_EQ(table[0], std::string(13, ' ') + "Valve");
    EXPECT_EQ(table[1], "   Cam " + RightAlign("Lift", 11) + std::string(36, ' ') + RightAlign("Variance", 11));
    // The variance spans all four values of the row (both blocks of valve lift).
    const std::string& zero = table[3 + 2];
    double values[4] = {p.lobes[0].CamDataSValue(5, 0), p.lobes[1].CamDataSValue(5, 0), p.lobes[0].CamDataSValue(5, 0),
                        p.lobes[1].CamDataSValue(5, 0)};
    double spread = *std::max_element(values, values + 4) - *std::min_element(values, values + 4);
    EXPECT_EQ(zero.substr(zero.size() - 11), RightAlign(LengthText(spread, 2, 6, false), 11));
}

TEST_F(ReportCustom, AngleSpacing) {
    TagFirst(1);
    Columns({1});
    Def().DegStep = 2.5f;
    auto table = Table();
    ASSERT_GE(table.size(), 5u);
    EXPECT_EQ(table[3].substr(0, 7), "-180.0 ");
    EXPECT_EQ(table[4].substr(0, 7), "-177.5 ");
    Def().DegStep = 2;
    table = Table();
    EXPECT_EQ(table[3].substr(0, 7), "  -180 ");
    EXPECT_EQ(table[4].substr(0, 7), "  -178 ");
    EXPECT_EQ(table.size(), 3u + 181u);
}

TEST_F(ReportCustom, TwelveLobesAtEightyColumns) {
    // The block of 12 x 11 characters fits no group: it flows lobe by lobe, 6 lobes a group.
    for (int i = 0; i < 6; ++i) p.lobes.push_back(p.lobes[static_cast<std::size_t>(i)]);
    p.tagged.assign(p.lobes.size(), true);
    p.settings.Limit80 = true;
    Columns({1});
    Def().DegStep = 90;
    auto lines = SplitLines(CustomReport(Inputs(), 4, {}).Output());
    std::vector<std::string> numbers;
    for (const auto& line : lines) {
        if (line.starts_with("   Deg")) numbers.push_back(line);
    }
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[0], "   Deg       No. 1      No. 2      No. 3      No. 4      No. 5      No. 6");
    EXPECT_EQ(numbers[1], "   Deg       No. 7      No. 8      No. 9     No. 10     No. 11     No. 12");
    auto table = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("   Cam"); });
    for (auto line = table; line != lines.end(); ++line) EXPECT_LE(line->size(), 80u) << *line;
}

TEST_F(ReportCustom, NoTaggedLobes) {
    p.tagged.assign(p.lobes.size(), false);
    EXPECT_TRUE(CustomReport(Inputs(), 0, {}).Refused);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(CustomReport(Inputs(), 10, {}).Text, "");
}

}  // namespace
}  // namespace ridgeline
