#include "reports/by_lift_report.h"

#include <gtest/gtest.h>

#include "lobe/cam_lobe.h"
#include "support/report_test_support.h"

namespace ridgeline {
namespace {

using report_test::ExpectGolden;
using report_test::SplitLines;

class ReportByLift : public ::testing::Test {
protected:
    std::string Build(int reportNo, OutDevice device = OutDevice::Screen, bool metric = false) {
        return ByLiftReport(p.Inputs(metric), reportNo, {device, {60, 80}, ""}).Output();
    }
    // Ten lobes: the sample's six and four more copies of its first file's lobes.
    void TenLobes() {
        for (int i = 0; i < 4; ++i) {
            CamLobe copy = p.lobes[static_cast<std::size_t>(i)];
            copy.Mate = static_cast<std::int16_t>(copy.Mate + 6);
            p.lobes.push_back(copy);
        }
        p.tagged.assign(p.lobes.size(), true);
    }
    static std::vector<std::string> BandHeaders(const std::string& text) {
        // The header is the line above each band underline.
        std::vector<std::string> headers;
        auto lines = SplitLines(text);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (lines[i].starts_with("         --")) headers.push_back(lines[i - 1]);
        }
        return headers;
    }
    report_test::SampleProject p = report_test::MakeSampleProject();
};

TEST_F(ReportByLift, GoldenTexts) {
    ExpectGolden("bylift_cam.txt", Build(kReportCamByLift));
    ExpectGolden("bylift_valve.txt", Build(kReportValveByLift));
    p.settings.Limit80 = true;
    TenLobes();
    ExpectGolden("bylift_cam_10_lobes_80.txt", Build(kReportCamByLift));
}

TEST_F(ReportByLift, BandsOfLobes) {
    struct Case {
        bool limit80;
        int lobes;
        bool variance;
        std::vector<int> perBand;  // lobes in each band's header
        int varianceBand;          // the band whose header carries VARIANCE (0-based), -1 none
    } cases[] = {
        {true, 10, true, {8, 2}, 1},     // two bands of 8 and 2 lobes at width 80
        {true, 10, false, {8, 2}, -1},
        {true, 8, true, {8, 0}, 1},      // a full last band: the spread gets a band of its own
        {true, 6, true, {6}, 0},
        {true, 7, true, {7, 0}, 1},      // no room for the spread beside the seventh lobe
        {false, 10, true, {10}, 0},
    };
    for (const auto& c : cases) {
        p = report_test::MakeSampleProject();
        TenLobes();
        p.tagged.assign(p.lobes.size(), false);
        for (int i = 0; i < c.lobes; ++i) p.tagged[static_cast<std::size_t>(i)] = true;
        p.settings.Limit80 = c.limit80;
        p.settings.ByLiftOptions[kOptVariance] = c.variance;
        auto headers = BandHeaders(Build(kReportCamByLift));
        ASSERT_EQ(headers.size(), c.perBand.size()) << c.lobes;
        for (std::size_t b = 0; b < headers.size(); ++b) {
            int count = 0;
            for (char ch : headers[b]) count += ch == '#';
            EXPECT_EQ(count, c.perBand[b]) << c.lobes << " band " << b;
            EXPECT_EQ(headers[b].find("VARIANCE") != std::string::npos, static_cast<int>(b) == c.varianceBand)
                << c.lobes << " band " << b;
        }
    }
}

TEST_F(ReportByLift, LobeSummary) {
    auto lines = SplitLines(Build(kReportValveByLift));
    // I1 of the second file has no mate; E1 of the first file names its mate in the same file.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "  5  0.00020  1.60  0.0160  110.00 ATDC  No mate designated             "),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  2  0.00060  1.50  0.0140  112.00 BTDC  110.00, Mate = I1  "),
              lines.end());
    // The cam form leaves out rocker ratio and lash.
    lines = SplitLines(Build(kReportCamByLift));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  2  0.00060  112.00 BTDC  110.00, Mate = I1  "), lines.end());
}

TEST_F(ReportByLift, MateNamedByNumberOrFile) {
    // Mates in another file: "#" and the listed lobe's number, or name and file when not listed.
    p.lobes[4].Mate = 2;  // SBC400 I1 mated with SBC350 E1 (listed as #2)
    p.lobes[5].Mate = 3;  // SBC400 E1 mated with SBC350 I2, which is not tagged
    p.tagged[2] = false;
    auto lines = SplitLines(Build(kReportCamByLift));
    bool byNumber = false, byFile = false;
    for (const auto& line : lines) {
        byNumber = byNumber || line.ends_with(", Mate = #2");
        byFile = byFile || line.ends_with(", Mate = I2   /shop/LBF/SBC350.LBF");
    }
    EXPECT_TRUE(byNumber);
    EXPECT_TRUE(byFile);
}

TEST_F(ReportByLift, ValveMeasuredAndUnreachedLobesAreBlank) {
    p.settings.CheckHeights.fill(0);
    p.settings.CheckHeights[40] = 0.340f;  // above every cam peak but SBC400 I1's 0.345
    auto lines = SplitLines(Build(kReportCamByLift));
    auto dur = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with(" DUR.  "); });
    ASSERT_NE(dur, lines.end());
    // Lobes 1..4 not reached, 5 reached, 6 measured on the valve.
    EXPECT_EQ(dur->substr(7, 40), std::string(40, ' '));
    EXPECT_NE(dur->substr(47, 10), std::string(10, ' '));
    EXPECT_EQ(dur->substr(57, 10), std::string(10, ' '));
}

}  // namespace
}  // namespace ridgeline
