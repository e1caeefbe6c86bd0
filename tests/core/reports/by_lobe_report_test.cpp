#include "reports/by_lobe_report.h"

#include <gtest/gtest.h>

#include <cctype>

#include "support/report_test_support.h"

namespace ridgeline {
namespace {

using report_test::ExpectGolden;
using report_test::SplitLines;

class ReportByLobe : public ::testing::Test {
protected:
    std::string Build(int reportNo, int oneLobe = 0, OutDevice device = OutDevice::Screen, bool metric = false) {
        return ByLobeReport(p.Inputs(metric), reportNo, oneLobe, {device, {60, 80}, ""}).Output();
    }
    report_test::SampleProject p = report_test::MakeSampleProject();
};

TEST_F(ReportByLobe, GoldenTexts) {
    ExpectGolden("bylobe_cam.txt", Build(kReportCamByLobe));
    ExpectGolden("bylobe_cam_metric.txt", Build(kReportCamByLobe, 0, OutDevice::Screen, true));
    ExpectGolden("bylobe_valve.txt", Build(kReportValveByLobe));
    ExpectGolden("bylobe_cam_file.txt", Build(kReportCamByLobe, 3, OutDevice::File));
}

TEST_F(ReportByLobe, FileFormHasNoTitle) {
    auto screen = SplitLines(Build(kReportCamByLobe, 1));
    auto file = SplitLines(Build(kReportCamByLobe, 1, OutDevice::File));
    ASSERT_EQ(screen.size(), file.size() + 4);  // title block and the empty line after it
    EXPECT_EQ(file[0], std::string(30, ' ') + "/shop/LBF/SBC350.LBF" + std::string(30, ' '));
    EXPECT_TRUE(std::equal(file.begin(), file.end(), screen.begin() + 4));
}

TEST_F(ReportByLobe, TableStopsAtTheLastHeightReached) {
    // Slots 0.050, 0 (skipped), 0.300, 0.400 (above I1's 0.330 peak), 0.100: the table ends at 0.300.
    p.settings.CheckHeights.fill(0);
    p.settings.CheckHeights[0] = 0.050f;
    p.settings.CheckHeights[2] = 0.300f;
    p.settings.CheckHeights[3] = 0.400f;
    p.settings.CheckHeights[4] = 0.100f;
    auto lines = SplitLines(Build(kReportCamByLobe, 1, OutDevice::File));
    std::vector<std::string> lifts;
    for (const auto& line : lines) {
        if (line.size() > 38 && std::isdigit(static_cast<unsigned char>(line[33])) && line[34] == '.')
            lifts.push_back(line.substr(33, 5));
    }
    EXPECT_EQ(lifts, (std::vector<std::string>{"0.050", "0.300", "0.330", "0.483"}));  // then the two peak lifts
}

TEST_F(ReportByLobe, LeftColumnItems) {
    struct Case {
        int reportNo, lobeNo;
        const char* line;  // a line that must appear (left item cut to its text)
        bool present;
    } cases[] = {
        {kReportCamByLobe, 5, " Lobe Separation   -----", false},      // off by default
        {kReportCamByLobe, 1, " Minimum Flat", true},                  // flat follower, cam report
        {kReportCamByLobe, 5, " Minimum Flat", false},                 // roller follower
        {kReportValveByLobe, 1, " Minimum Flat", false},               // valve report
        {kReportCamByLobe, 6, " Valve Lash", false},                   // measured on the valve
        {kReportCamByLobe, 6, " Rocker Ratio", false},
        {kReportCamByLobe, 1, " Centerline        108.00 ATDC", true},
        {kReportValveByLobe, 2, " Centerline        112.00 BTDC", true},
    };
    for (const auto& c : cases) {
        bool found = false;
        for (const auto& line : SplitLines(Build(c.reportNo, c.lobeNo))) found = found || line.starts_with(c.line);
        EXPECT_EQ(found, c.present) << c.reportNo << " " << c.lobeNo << " " << c.line;
    }
    // A lobe without a mate shows "-----" for lobe separation; with a mate half the centerline gap.
    p.settings.ByLobeOptions[kOptLobeSep] = true;
    bool dashes = false, value = false;
    for (const auto& line : SplitLines(Build(kReportCamByLobe, 5))) dashes = dashes || line.starts_with(" Lobe Separation   -----");
    for (const auto& line : SplitLines(Build(kReportCamByLobe, 1))) value = value || line.starts_with(" Lobe Separation   110.0");
    EXPECT_TRUE(dashes);
    EXPECT_TRUE(value);
}

TEST_F(ReportByLobe, ValveMeasuredLobeInTheCamReport) {
    auto lines = SplitLines(Build(kReportCamByLobe, 6, OutDevice::File));
    ASSERT_GE(lines.size(), 5u);
    bool found = false;
    for (const auto& line : lines) found = found || line.ends_with("       Valve Measurement -- No Cam Data");
    EXPECT_TRUE(found);
}

TEST_F(ReportByLobe, QuickReport) {
    // The quick report is the by-lobe report of the one lobe in its screen form, valve lift when the
    // lobe was measured on the valve.
    EXPECT_EQ(QuickReport(p.Inputs(), 1), Build(kReportCamByLobe, 1));
    EXPECT_EQ(QuickReport(p.Inputs(), 6), Build(kReportValveByLobe, 6));
    EXPECT_EQ(QuickReport(p.Inputs(), 7), "");
    EXPECT_EQ(Build(3), "");  // not a by-lobe report number
}

}  // namespace
}  // namespace ridgeline
