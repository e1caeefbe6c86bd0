/*
 * Checks the report runner: BuildReport sends each known report number to its builder and returns
 * empty text for unknown numbers, while IsKnownReport agrees with it. The tests also compare
 * printer, file and screen output, and check how OpenCloseRequest picks the intake and exhaust
 * lobes from a list of tagged rows.
 */
#include "reports/report_runner.h"

#include <gtest/gtest.h>

#include "support/report_test_support.h"

namespace ridgeline {
namespace {

using report_test::MakeSampleProject;

TEST(ReportRunnerTest, EachNumberReachesItsBuilder) {
    const auto project = MakeSampleProject();
    const ReportInputs in = project.Inputs();
    struct Case {
        int no;
        std::string title;
    };
    const Case cases[] = {
        {kReportCamByLobe, " RIDGELINE Cam Lift Report"},   {kReportValveByLift, " RIDGELINE Valve Lift Report"},
        {kReportCustomFirst, " RIDGELINE Cam Lift"},          {kReportCamCard, " RIDGELINE Cam Card Report"},
        {kReportDeviation, " RIDGELINE Deviation Report"},   {kReportNotes, " RIDGELINE Notes Report"},
        {kReportOpenClose, " RIDGELINE Open-Close Report"},
    };
    for (const Case& c : cases) {
        // The request carries the report number and lobe numbers so that reports needing lobes,
        // such as open/close, can still be built.
        ReportRequest req{c.no, 1, 1, 2};
        const Report r = BuildReport(in, req, {});
        EXPECT_TRUE(IsKnownReport(c.no));
        EXPECT_EQ(r.ReportNo, c.no);
        EXPECT_NE(r.Text.find(c.title), std::string::npos) << c.no;
    }
    // These numbers fall in the gaps and past the ends of the known ranges; each must give empty
    // text.
    for (int no : {0, 25, 29, 34, 39, 50}) {
        EXPECT_FALSE(IsKnownReport(no)) << no;
        EXPECT_EQ(BuildReport(in, {no}, {}).Text, "") << no;
    }
}

TEST(ReportRunnerTest, PrinterBuildGivesPagesAndNotesFileKeepsScreenForm) {
    const auto project = MakeSampleProject();
    const ReportInputs in = project.Inputs();
    ReportTarget printer{OutDevice::Printer, PageGeometry{30, 90}, "checked by hand"};
    const Report printed = BuildReport(in, {kReportCamByLobe}, printer);
    // With 30-line pages the cam-by-lobe report runs past one page, and the target's comment must
    // reach the output.
    EXPECT_GE(printed.Pages.size(), 2u);
    EXPECT_NE(printed.Output().find("checked by hand"), std::string::npos);

    ReportTarget toFile;
    toFile.device = OutDevice::File;
    const Report screen = BuildReport(in, {kReportNotes}, {});
    const Report file = BuildReport(in, {kReportNotes}, toFile);
    // Building the notes report for a file must give the same text as building it for the screen.
    EXPECT_EQ(file.Text, screen.Text);
}

TEST(ReportRunnerTest, OpenCloseLobesFromTaggedRows) {
    auto project = MakeSampleProject();
    auto& lobes = project.lobes;
    ASSERT_GE(lobes.size(), 3u);
    // Centerlines are set explicitly, with adjustments zeroed: rows 1 and 3 positive, row 2
    // negative.
    lobes[0].CamCenterLine = 108, lobes[0].CenterlineAdjust = 0;
    lobes[1].CamCenterLine = -112, lobes[1].CenterlineAdjust = 0;
    lobes[2].CamCenterLine = 110, lobes[2].CenterlineAdjust = 0;
    struct Case {
        std::vector<int> rows;
        int intake, exhaust;
    };
    const Case cases[] = {
        {{1, 2}, 1, 2}, {{2, 1}, 1, 2}, {{1, 3, 2}, 3, 1}, {{2}, 0, 2}, {{3}, 3, 0}, {{}, 0, 0}, {{9}, 0, 0},
    };
    for (const Case& c : cases) {
        const ReportRequest r = OpenCloseRequest(lobes, c.rows);
        EXPECT_EQ(r.ReportNo, kReportOpenClose);
        EXPECT_EQ(r.IntakeLobe, c.intake) << c.rows.size();
        EXPECT_EQ(r.ExhaustLobe, c.exhaust) << c.rows.size();
    }
}

}  // namespace
}  // namespace ridgeline
