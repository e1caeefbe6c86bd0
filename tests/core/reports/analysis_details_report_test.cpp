/*
 * Checks the analysis and details reports built from the shared sample project. Each test edits
 * the fixture's project settings or tags before building a report, and each edit carries over to
 * every later build in the same test. Outputs are compared with golden files or probed at fixed
 * character offsets. Refused reports are checked through the messages captured by the recording
 * UI.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "reports/analysis_report.h"
#include "reports/details_report.h"
#include "support/report_test_support.h"

namespace ridgeline {
namespace {

using report_test::ExpectGolden;
using report_test::SplitLines;

class ReportAnalysisAndDetails : public ::testing::Test {
protected:
    // Points the inputs at the recording UI, so refusal messages land in ui.messages instead of
    // being lost.
    ReportInputs Inputs(bool metric = false) {
        ReportInputs in = p.Inputs(metric);
        in.ui = &ui;
        return in;
    }
    // Untags every lobe from index 4 onward, leaving only the first four tagged.
    void OnlyFirstFile() {
        for (std::size_t i = 4; i < p.tagged.size(); ++i) p.tagged[i] = false;
    }
    report_test::SampleProject p = report_test::MakeSampleProject();
    report_test::RecordingUi ui;
};

TEST_F(ReportAnalysisAndDetails, GoldenTexts) {
    ExpectGolden("analysis_two_files.txt", AnalysisReport(Inputs(), 0, {}).Output());
    ExpectGolden("details_two_files.txt", DetailsReport(Inputs(), 0, {}).Output());
    // The untagging stays in force, and so does Limit80 below, so the last golden file holds one
    // file at 80 columns.
    OnlyFirstFile();
    ExpectGolden("analysis_one_file.txt", AnalysisReport(Inputs(), 1, {}).Output());
    p.settings.Limit80 = true;
    ExpectGolden("details_one_file_80.txt", DetailsReport(Inputs(), 0, {}).Output());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ReportAnalysisAndDetails, MinimumCellNamesFileAndLobe) {
    // Line 1 of "Important Specs" is Lobe Separation; the average column comes first, then minimum.
    auto lines = SplitLines(AnalysisReport(Inputs(), 0, {}).Output());
    auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with(" Lobe Separation"); });
    ASSERT_NE(line, lines.end());
    // Characters 34 to 52 hold the minimum cell; its "#1" names the file only while lobes from two
    // files are tagged, and goes blank with one file.
    EXPECT_EQ(line->substr(34, 19), "      #1 I1  110.00");
    OnlyFirstFile();
    lines = SplitLines(AnalysisReport(Inputs(), 0, {}).Output());
    line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with(" Lobe Separation"); });
    ASSERT_NE(line, lines.end());
    EXPECT_EQ(line->substr(34, 19), "         I1  110.00");
}

TEST_F(ReportAnalysisAndDetails, LineAboveEveryPeakShowsItsLabelOnly) {
    // Definition 2 gets a single line at lift 0.900 with four statistic columns; the sample's
    // peaks lie below that lift, so the row keeps only its label.
    p.settings.AnalysisDefs[2].Lines = {8};
    p.settings.AnalysisDefs[2].Lifts = {0.9f};
    p.settings.AnalysisDefs[2].StatColumns = {1, 2, 3, 4};
    auto lines = SplitLines(AnalysisReport(Inputs(), 2, {}).Output());
    EXPECT_EQ(lines.back(), " Int Duration @ 0.900");
    // Report index 2 is titled "Report 3": the title counts from one.
    EXPECT_EQ(lines[1].substr(0, 22), " RIDGELINE (Report 3) ");
}

TEST_F(ReportAnalysisAndDetails, Refusals) {
    p.tagged.assign(p.tagged.size(), false);
    EXPECT_TRUE(AnalysisReport(Inputs(), 0, {}).Refused);
    EXPECT_TRUE(DetailsReport(Inputs(), 0, {}).Refused);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"No Lobes Tagged!\nCan Not Create Report.",
                                                     "No Lobes Tagged!\nCan Not Create Report."}));
}

TEST_F(ReportAnalysisAndDetails, DetailsRowsAndGroups) {
    auto lines = SplitLines(DetailsReport(Inputs(), 0, {}).Output());
    // Pairs become cylinders; the unmated intake lobe has its own name and blank exhaust cells.
    int rows = 0;
    for (const auto& line : lines) {
        if (line.starts_with(" #1 Cylinder 1") || line.starts_with(" #1 Cylinder 2")) ++rows;
    }
    EXPECT_EQ(rows, 2);
    auto unmated = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with(" #2 I1 "); });
    ASSERT_NE(unmated, lines.end());
    // An 18-character label is followed by 11-character cells, so the eighth cell starts at 18 + 7
    // * 11 = 95.
    EXPECT_EQ(unmated->substr(18 + 7 * 11, 11), std::string(11, ' '));  // the eighth column is Exhaust C/L
    // 13 columns need 161 characters: at 80 columns they split into groups of 5, 5 and 3.
    p.settings.Limit80 = true;
    lines = SplitLines(DetailsReport(Inputs(), 0, {}).Output());
    // Three column groups are divided by two full-width rules of '='.
    auto rules = std::count(lines.begin(), lines.end(), std::string(80, '='));
    EXPECT_EQ(rules, 2);
    for (const auto& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace ridgeline
