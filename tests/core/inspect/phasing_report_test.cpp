// The phasing, batch statistics and valve-train check reports: their rows carry the figures they
// are given, in the report's fixed columns.

#include <gtest/gtest.h>

#include "inspect/phasing_report.h"
#include "storage/project_settings.h"

namespace ridgeline {
namespace {

// One stamp for every report below.
const ReportStamp kStamp{"10:00", "01-02-2026"};

// True only when `line` is a whole line of `text`. The leading newline lets the first line match,
// and the trailing newline means a partial line never matches.
bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(ShaftReports, PhasingRowsAndSeparations) {
    ShaftPhasing s;
    s.Shaft = 1;
    s.KeywayDatum = true;
    // Each entry holds lobe number, angle, nominal and error, as the expected rows show; a
    // positive number prints as I, a negative one as E.
    s.Lobes = {{1, 40.5, 40.5, 0}, {-3, -12.25, -12.5, 0.25}};
    s.Separations = {{1, 110}, {3, 110.25}};
    s.Spread = 0.25;
    const Report r = PhasingReport("/shop/CAM.LBF", {s}, ReportSettings{}, {}, kStamp);
    EXPECT_EQ(r.Title(), kPhasingReportTitle);
    EXPECT_TRUE(HasLine(r.Text, "  Shaft 1   angles from the keyway, cam degrees")) << r.Text;
    EXPECT_TRUE(HasLine(r.Text, "  Lobe        Angle    Nominal      Error")) << r.Text;
    EXPECT_TRUE(HasLine(r.Text, "  I1         40.500     40.500      0.000")) << r.Text;
    EXPECT_TRUE(HasLine(r.Text, "  E3        -12.250    -12.500      0.250")) << r.Text;
    EXPECT_TRUE(HasLine(r.Text, "  Cylinder  3   lobe separation  110.250")) << r.Text;
    EXPECT_TRUE(HasLine(r.Text, "  Spread of the errors   0.250")) << r.Text;

    // Without the keyway datum the heading names the datum lobe instead.
    s.KeywayDatum = false;
    s.DatumLobe = 1;
    EXPECT_NE(PhasingReport("x", {s}, ReportSettings{}, {}, kStamp).Text.find("angles from the lobe I1"),
              std::string::npos);
}

TEST(ShaftReports, BatchStatisticsRowsSkipEmptyParameters) {
    BatchStats stats;
    stats.Files = {"A.LBF", "B.LBF"};
    stats.LeftOut = {{"C.LBF", "setup differs from A.LBF"}};
    BatchPosition p;
    p.Id = "I1";
    // Cp = 20 / (6 sd), Cpk = (260 - 251) / (3 sd) with sd = sqrt(2).
    p.Stats[static_cast<int>(StatParameter::Duration1)] = Summarize({250, 252}, {240.0, 260.0});
    // No limits here, so the row is matched only through its mean, 0.405.
    p.Stats[static_cast<int>(StatParameter::MaxLift)] = Summarize({0.4, 0.41}, {});
    stats.Positions.push_back(p);
    const Report r = BatchStatsReport(stats, ReportSettings{}, {}, false, kStamp);
    EXPECT_TRUE(HasLine(r.Text, "  2 files used")) << r.Text;
    EXPECT_TRUE(HasLine(r.Text, "  Left out: C.LBF (setup differs from A.LBF)")) << r.Text;
    EXPECT_TRUE(
        HasLine(r.Text, "  Dur 1        2 251.00000   1.41421 250.00000 252.00000   2.00000  2.36  2.12"))
        << r.Text;
    EXPECT_NE(r.Text.find("  Max Lift     2   0.40500"), std::string::npos) << r.Text;
    // Runout was never summarized, so the report has no row for it.
    EXPECT_EQ(r.Text.find("Runout"), std::string::npos);  // no values, no row
}

TEST(ShaftReports, ValveTrainChecksBlocks) {
    CamLobe lobe;
    lobe.PathFile = "/shop/CAM.LBF";
    lobe.LobeNumber = 2;
    CheckedLobe checked{&lobe, {}};
    // The second value, 0.96, comes back as the least face; against the 0.875 lifter diameter set
    // below it reads TOO SMALL.
    checked.Checks.Flat = {0.45, 0.96, false, 0.31, 42};
    checked.Checks.Roller = RollerCheck{0.45, -24.5, -61, {1, 2, 3}};
    // The three values come back as a margin of -12.5 N, the angle 3, and a float speed of 6800
    // rpm.
    checked.Checks.Spring = SpringCheck{-12.5, 3, 6800};
    ValveTrainInputs in;
    in.LifterDiameter = 0.875;
    in.MovingMass = 110;
    const Report r = ValveTrainChecksReport({checked}, in, ReportSettings{}, {}, false, kStamp);
    EXPECT_NE(r.Text.find("least face  0.9600 Inch   TOO SMALL: 0.8750"), std::string::npos) << r.Text;
    EXPECT_NE(r.Text.find("UNDERCUT at 3 deg"), std::string::npos) << r.Text;
    EXPECT_NE(r.Text.find("Spring margin  -12.5 N at    3   valve floats at 6800 rpm"), std::string::npos)
        << r.Text;
}

}  // namespace
}  // namespace ridgeline
