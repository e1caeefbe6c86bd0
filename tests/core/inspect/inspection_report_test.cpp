// The inspection report: blocks per lobe grouped by camshaft, verdict labels and summary lines.

#include "inspect/inspection_report.h"

#include <gtest/gtest.h>

#include "storage/project_settings.h"

namespace ridgeline {
namespace {

// Every result has the same errors: phase 0.125, largest lift error 0.0012 at 68 degrees, smallest
// -0.0003 at -40, so only the verdict and failed item change.
InspectionResult Judged(InspectionVerdict verdict, std::string failed = {}) {
    InspectionResult r;
    r.Verdict = verdict;
    r.Failed = std::move(failed);
    r.PhaseError = 0.125;
    r.LiftErrorMax = 0.0012;
    r.LiftErrorMaxDeg = 68;
    r.LiftErrorMin = -0.0003;
    r.LiftErrorMinDeg = -40;
    // Order 12 gets 0.0003 against at most 1e-7 for the others, which makes it the dominant order
    // the harmonics line must lead with.
    for (int n = 1; n <= kHarmonicOrders; ++n) r.Harmonics.push_back({n, n == 12 ? 0.0003 : 1e-7 / n, 0});
    return r;
}

TEST(InspectionReport, BlocksAndSummaryPerCamshaft) {
    CamLobe a, b, c;
    a.PathFile = b.PathFile = "/data/LBF/BATCH7.LBF";
    c.PathFile = "/data/LBF/BATCH8.LBF";
    a.ShaftNumber = b.ShaftNumber = c.ShaftNumber = 1;
    // The sign of the lobe number picks the label: 1 prints as I1, -1 as E1, 2 as I2.
    a.LobeNumber = 1, b.LobeNumber = -1, c.LobeNumber = 2;
    // The lobes are given out of camshaft order (BATCH7, BATCH8, BATCH7), so the report has to
    // regroup them.
    const std::vector<InspectedLobe> lobes{{&a, Judged(InspectionVerdict::Pass)},
                                           {&c, Judged(InspectionVerdict::NoMaster)},
                                           {&b, Judged(InspectionVerdict::Fail, std::string(kLiftItem))}};
    ReportSettings settings;
    const Report r = InspectionReport(lobes, DefaultToleranceBand(), settings, ReportTarget{}, false,
                                      ReportStamp{"10:00", "12-13-2026"});
    const std::string& t = r.Text;
    EXPECT_NE(t.find(kInspectionReportTitle), std::string::npos);
    EXPECT_NE(t.find("I1    BATCH7    IN TOLERANCE"), std::string::npos) << t;
    EXPECT_NE(t.find("E1    BATCH7    OUT: lift error"), std::string::npos) << t;
    EXPECT_NE(t.find("I2    BATCH8    NO MASTER"), std::string::npos) << t;
    // A lobe with no master is not counted as inspected, so BATCH8 reports 0 of everything.
    EXPECT_NE(t.find("BATCH7 shaft 1: 2 inspected, 1 in tolerance, 1 out of tolerance"), std::string::npos)
        << t;
    EXPECT_NE(t.find("BATCH8 shaft 1: 0 inspected, 0 in tolerance, 0 out of tolerance"), std::string::npos)
        << t;
    // Lobes of one camshaft stay together, the first camshaft first.
    EXPECT_LT(t.find("E1    BATCH7"), t.find("I2    BATCH8"));
    // The dominant order leads the harmonics line.
    EXPECT_NE(t.find("Harmonics      12:"), std::string::npos) << t;
    // The degree of the largest lift error is printed right-aligned after "at".
    EXPECT_NE(t.find(" at   68"), std::string::npos) << t;
}

TEST(InspectionReport, UnreadableLobeIsNamedNeverPassed) {
    CamLobe a, b;
    a.PathFile = b.PathFile = "/data/LBF/BATCH7.LBF";
    a.ShaftNumber = b.ShaftNumber = 1;
    a.LobeNumber = 1, b.LobeNumber = 2;
    InspectionResult bad;
    bad.Verdict = InspectionVerdict::Unreadable;
    // The refusal text is printed indented under the lobe's block.
    bad.Refusal = "BATCH7 I2: the raw lift is not a number at raw degree 12";
    InspectionResult good = Judged(InspectionVerdict::Pass);
    // The base-circle offset is printed to five decimals, so -0.0021 reads -0.00210.
    good.BaseCircleOffset = -0.0021;
    const std::vector<InspectedLobe> lobes{{&a, good}, {&b, bad}};
    const Report r = InspectionReport(lobes, DefaultToleranceBand(), ReportSettings{}, ReportTarget{}, false,
                                      ReportStamp{"10:00", "12-13-2026"});
    const std::string& t = r.Text;
    EXPECT_NE(t.find("I2    BATCH7    UNREADABLE"), std::string::npos) << t;
    EXPECT_NE(t.find("      BATCH7 I2: the raw lift is not a number at raw degree 12"), std::string::npos) << t;
    EXPECT_NE(t.find("Base circle        -0.00210 Inch from the master's"), std::string::npos) << t;
    // An unreadable lobe is counted on its own, neither in nor out of tolerance, and not among the
    // inspected.
    EXPECT_NE(t.find("BATCH7 shaft 1: 1 inspected, 1 in tolerance, 0 out of tolerance, 1 unreadable"),
              std::string::npos)
        << t;
}

}  // namespace
}  // namespace ridgeline
