// Checking heights named in report labels and headings: bare in inches, with "mm" in millimetres.
// The inch texts are held byte for byte by the golden files of each report's own test.

#include <gtest/gtest.h>

#include <algorithm>

#include "reports/analysis_report.h"
#include "reports/by_lift_report.h"
#include "reports/by_lobe_report.h"
#include "reports/details_report.h"
#include "reports/report.h"
#include "reports/report_text.h"
#include "support/report_test_support.h"

namespace ridgeline {
namespace {

using report_test::SplitLines;

TEST(HeightLabel, InchesBareMillimetresWithUnit) {
    struct Case {
        double inches;
        bool metric;
        const char* text;
    } cases[] = {
        {0.006, false, "0.006"},   {0.050, false, "0.050"},  {0.200, false, "0.200"},
        {0.006, true, "0.15 mm"},  {0.050, true, "1.27 mm"}, {0.200, true, "5.08 mm"},
        {0.5, true, "12.70 mm"},   // a wider number keeps two decimals
        {0.0001, true, "0.00 mm"},  // below the shown precision, never "-0.00" or blank
    };
    for (const auto& c : cases) EXPECT_EQ(HeightLabel(c.inches, c.metric), c.text) << c.inches << " " << c.metric;
}

// Whether some line of `text` starts with `start`.
bool HasLineStarting(const std::string& text, const std::string& start) {
    auto lines = SplitLines(text);
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ReportHeightLabels : public ::testing::Test {
public:
    std::string ByLobe(bool metric) const { return ByLobeReport(p.Inputs(metric), kReportCamByLobe, 1, {}).Output(); }
    std::string ByLift(bool metric) const { return ByLiftReport(p.Inputs(metric), kReportCamByLift, {}).Output(); }
    std::string Analysis(bool metric) const { return AnalysisReport(p.Inputs(metric), 0, {}).Output(); }
    std::string Details(bool metric) const { return DetailsReport(p.Inputs(metric), 0, {}).Output(); }
    report_test::SampleProject p = report_test::MakeSampleProject();
};

TEST_F(ReportHeightLabels, EveryReportNamesItsHeightsInTheDisplayUnit) {
    // The defaults check at 0.006 and 0.050 inch among others.
    struct Case {
        const char* report;
        std::string (ReportHeightLabels::*build)(bool) const;
        std::string inch, mm;
        bool lineStart;  // the label opens a line; else it stands inside one (a column heading)
    } cases[] = {
        {"by lobe", &ReportHeightLabels::ByLobe, " .050 Lift C/L     ", " 1.27 mm Lift C/L  ", true},
        {"by lift", &ReportHeightLabels::ByLift, "  0.006", "  0.15 mm", true},
        {"by lift", &ReportHeightLabels::ByLift, "  0.050", "  1.27 mm", true},
        {"analysis", &ReportHeightLabels::Analysis, " Int Duration @ 0.050 ", " Int Duration @ 1.27 mm ", true},
        {"details", &ReportHeightLabels::Details, "   at 0.050", "at 1.27 mm", false},
    };
    for (const auto& c : cases) {
        for (bool metric : {false, true}) {
            const std::string text = (this->*c.build)(metric);
            const std::string& want = metric ? c.mm : c.inch;
            const std::string& other = metric ? c.inch : c.mm;
            EXPECT_TRUE(c.lineStart ? HasLineStarting(text, want) : Contains(text, want)) << c.report << ": " << want;
            EXPECT_FALSE(Contains(text, other)) << c.report << ": " << other;
        }
    }
}

TEST_F(ReportHeightLabels, AnalysisFiguresStayUnderTheirHeadingsInMillimetres) {
    // "Int Duration @ 1.27 mm" outgrows the 21 characters of the inch labels: the label column
    // widens for every line and for the headings alike. The fields after it have fixed widths, so a
    // line as long as the heading has every figure under its title.
    for (bool metric : {false, true}) {
        auto lines = SplitLines(Analysis(metric));
        auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return Contains(l, "Average"); });
        ASSERT_NE(heading, lines.end());
        int figures = 0;
        for (auto line = heading + 2; line != lines.end(); ++line) {
            if (IsBlankText(*line)) continue;
            EXPECT_EQ(line->size(), heading->size()) << *line;
            ++figures;
        }
        EXPECT_GT(figures, 3);
    }
}

}  // namespace
}  // namespace ridgeline
