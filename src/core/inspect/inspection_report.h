#pragma once
// The inspection report: one block per lobe (verdict, phase, lift and velocity error, runout, the
// five dominant harmonic orders), grouped by camshaft (file and shaft) with a summary line each.
// Fixed-pitch text in the report object, so it shows, prints and saves like the other reports.

#include <string>
#include <vector>

#include "inspect/lobe_inspection.h"
#include "reports/report.h"
#include "reports/report_inputs.h"

namespace ridgeline {

inline constexpr int kReportInspection = 34;
inline constexpr const char* kInspectionReportTitle = " RIDGELINE Inspection Report";

// One inspected lobe: the lobe, its result and the band it was judged by.
struct InspectedLobe {
    const CamLobe* Lobe = nullptr;
    InspectionResult Result;
};

// The verdict as the report and the lobe list show it: "IN TOLERANCE", "OUT: " + the failing item,
// "NO MASTER", "UNREADABLE".
std::string VerdictLabel(const InspectionResult& result);

// The summary of one camshaft: "<file> shaft <n>: <k> inspected, <p> in tolerance, <f> out of
// tolerance", and ", <u> unreadable" when lobes held lift that is not a number (not counted as
// inspected, like lobes without a master).
struct CamshaftSummary {
    std::string File;
    int Shaft = 0;
    int Inspected = 0, Passed = 0, Failed = 0, Unreadable = 0;
};
std::vector<CamshaftSummary> SummariseByCamshaft(const std::vector<InspectedLobe>& lobes);

Report InspectionReport(const std::vector<InspectedLobe>& lobes, const ToleranceBand& band,
                        const ReportSettings& settings, const ReportTarget& target, bool metric,
                        ReportStamp stamp = ReportStamp::Now());

}  // namespace ridgeline
