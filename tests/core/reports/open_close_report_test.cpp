/*
 * Checks ViviReport, the open/close table for one intake and one exhaust lobe, where a lobe number
 * of 0 leaves that side out. Rows cuts the output down to the lines after the "Angle     Lift"
 * heading. The tests compare the inch and metric goldens, check column widths when only one side
 * is present, check the row spacing chosen for several OpenCloseStep values, and check where the
 * table stops.
 */
#include "reports/open_close_report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/report_test_support.h"
#include "reports/report_text.h"

namespace ridgeline {
namespace {

using report_test::ExpectGolden;
using report_test::SplitLines;

class ReportOpenClose : public ::testing::Test {
protected:
    std::vector<std::string> Rows(int intake, int exhaust) {
        auto lines = SplitLines(ViviReport(p.Inputs(), intake, exhaust, {}).Output());
        auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("Angle     Lift") != std::string::npos;
        });
        // An empty result when the heading is missing lets the callers' size assertions catch it.
        return heading == lines.end() ? std::vector<std::string>{} : std::vector<std::string>(heading + 1, lines.end());
    }
    report_test::SampleProject p = report_test::MakeSampleProject();
};

TEST_F(ReportOpenClose, GoldenTexts) {
    ExpectGolden("openclose_pair.txt", ViviReport(p.Inputs(), 1, 2, {}).Output());
    ExpectGolden("openclose_pair_metric.txt", ViviReport(p.Inputs(true), 1, 2, {}).Output());
}

TEST_F(ReportOpenClose, SidesAlone) {
    // An intake lobe alone prints 35-character lines; an exhaust lobe alone 78-character lines
    // whose first 35 characters are blank.
    for (const auto& line : Rows(1, 0)) EXPECT_EQ(line.size(), 35u) << line;
    auto exhaustOnly = Rows(0, 2);
    ASSERT_FALSE(exhaustOnly.empty());
    for (const auto& line : exhaustOnly) {
        EXPECT_EQ(line.size(), 78u) << line;
        EXPECT_EQ(line.substr(0, 35), std::string(35, ' '));
    }
    // On the nose row the exhaust side shows angle 0 and lift 0.32000, once for each flank column.
    EXPECT_EQ(exhaustOnly[0].substr(35), std::string(14, ' ') + "0  0.32000" + std::string(9, ' ') + "0  0.32000");
}

TEST_F(ReportOpenClose, SpacingAndEnd) {
    struct Case {
        float step;
        int spacing;
    } cases[] = {{0, 1}, {0.4f, 1}, {3, 3}, {90, 90}, {120, 5}};
    for (const auto& c : cases) {
        p.settings.OpenCloseStep = c.step;
        auto rows = Rows(1, 2);
        ASSERT_GE(rows.size(), 2u) << c.step;
        // Characters 4 to 6 of the second row hold that row's angle, which equals the spacing,
        // right-aligned in 3 columns.
        EXPECT_EQ(rows[1].substr(4, 3), RightAlign(std::to_string(c.spacing), 3)) << c.step;
        EXPECT_EQ(rows[1][3], '-');
        EXPECT_EQ(rows[0][3], ' ');  // no marks on the nose row
    }
    // The table ends on the first row where both flanks of both lobes reached the base circle.
    p.settings.OpenCloseStep = 1;
    auto rows = Rows(1, 2);
    const CamLobe& i1 = p.lobes[0];
    const CamLobe& e1 = p.lobes[1];
    // Open angles are negative and close angles positive, so the largest magnitude is the farthest
    // flank; rows run from 0 to that angle at 1-degree spacing, hence last + 1 rows.
    int last = std::max({-i1.RawOpenDeg, static_cast<int>(i1.RawCloseDeg), -e1.RawOpenDeg, static_cast<int>(e1.RawCloseDeg)});
    EXPECT_EQ(static_cast<int>(rows.size()), last + 1);
}

}  // namespace
}  // namespace ridgeline
