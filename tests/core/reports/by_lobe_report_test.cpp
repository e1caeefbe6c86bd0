#include "reports/by_lobe_report.h"

#include <gtest/gtest.h>

#include <cctype>

#include "lobe/deviation.h"
#include "reports/by_lift_report.h"
#include "reports/report_defaults.h"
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

// A by-lobe or by-lift report whose group has no heights used to be headings without rows; it
// says where the heights are set. The starter heights of a first project give every group rows
// at 0.006, 0.050 and 0.200 in (0.15, 1.27 and 5.0 mm).
TEST_F(ReportByLobe, ReportsWithoutHeightsSayWhereToSetThem) {
    struct Case {
        int reportNo;
        const char* page;
        const char* kind;
    } cases[] = {{kReportCamByLobe, "\"By Lobe Report\"", "cam"},
                 {kReportValveByLobe, "\"By Lobe Report\"", "valve"},
                 {kReportCamByLift, "\"By Lift Report\"", "cam"},
                 {kReportValveByLift, "\"By Lift Report\"", "valve"}};
    const auto build = [this](int reportNo) {
        const ReportTarget target{OutDevice::File, {60, 80}, ""};
        const bool byLobe = reportNo == kReportCamByLobe || reportNo == kReportValveByLobe;
        return byLobe ? ByLobeReport(p.Inputs(), reportNo, 1, target).Output() : ByLiftReport(p.Inputs(), reportNo, target).Output();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reportNo);
        p.settings.CheckHeights.fill(0);
        const std::string text = build(c.reportNo);
        EXPECT_NE(text.find("No checking heights are set for this report"), std::string::npos);
        EXPECT_NE(text.find(std::string("Report > Edit Report Setup, page ") + c.page), std::string::npos);
        EXPECT_NE(text.find(std::string("in the ") + c.kind + " lift heights."), std::string::npos);

        SetStarterHeights(p.settings, false);
        const std::string filled = build(c.reportNo);
        EXPECT_EQ(filled.find("No checking heights"), std::string::npos);
        EXPECT_NE(filled.find("0.050"), std::string::npos);
    }
    for (HeightGroup group : {HeightGroup::ByLobeCam, HeightGroup::ByLiftValve})
        for (const std::string& line : NoHeightsHint(group)) EXPECT_LE(line.size(), 72u) << line;
    SetStarterHeights(p.settings, true);
    EXPECT_FLOAT_EQ(p.settings.CheckHeights[0] * 25.4f, 0.15f);
    EXPECT_FLOAT_EQ(p.settings.CheckHeights[21] * 25.4f, 1.27f);
    EXPECT_FLOAT_EQ(p.settings.CheckHeights[62] * 25.4f, 5.0f);
    EXPECT_EQ(p.settings.CheckHeights[3], 0.0f);
    EXPECT_FLOAT_EQ(p.settings.CamCardHeights[2] * 25.4f, 5.0f);
    SetStarterHeights(p.settings, false);
    EXPECT_EQ(p.settings.CheckHeights[41], 0.050f);
    EXPECT_EQ(p.settings.CamCardHeights[2], 0.200f);
}

// A twin-cam head: the intake on shaft 1 and the exhaust on shaft 2 of one file are mates, so the
// report gives their lobe separation (half the difference of the centerlines) instead of nothing.
TEST_F(ReportByLobe, TwinCamLobesOnTwoShaftsHaveALobeSeparation) {
    report_test::SampleLobe intake, exhaust;
    intake.file = exhaust.file = "/shop/LBF/TWIN.LBF";
    intake.lobeNumber = 101;
    intake.camCenterLine = 110;
    exhaust.lobeNumber = -101;
    exhaust.camCenterLine = -106;
    p.lobes = {report_test::MakeLobe(intake), report_test::MakeLobe(exhaust)};
    p.lobes[0].ShaftNumber = 1;
    p.lobes[1].ShaftNumber = 2;
    p.tagged = {true, true};
    SetMates(p.lobes, 1, 2, false);
    ASSERT_EQ(p.lobes[0].Mate, 2);
    p.settings.ByLobeOptions[kOptLobeSep] = true;
    const std::string text = Build(kReportCamByLobe, 1, OutDevice::File);
    EXPECT_NE(text.find(" Lobe Separation   108.0"), std::string::npos) << text;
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
