#pragma once
// Runs a report by its number: the one place that knows which builder makes which report, so a
// report window can rebuild its report for the printer or a file from the data of the moment.

#include <vector>

#include "reports/report.h"
#include "reports/report_inputs.h"

namespace ridgeline {

// What a report window remembers about its report between builds.
struct ReportRequest {
    int ReportNo = 0;
    int LobeNo = 0;       // one-lobe reports (cam card; by lobe when above 0)
    int IntakeLobe = 0;   // open/close report rows, 0 = none
    int ExhaustLobe = 0;
};

// Whether a builder exists for this report number.
bool IsKnownReport(int reportNo);

// Builds the report for `target`. Unknown numbers give an empty report with ReportNo 0. A notes
// report asked for a file is built in its screen form (the file keeps what the screen showed).
Report BuildReport(const ReportInputs& in, const ReportRequest& request, const ReportTarget& target);

// The open/close report's lobes from the rows a user tagged (1-based, in row order): the first two
// count; of two the one with the greater centerline is the intake lobe; a single lobe is the
// exhaust lobe when its centerline is below 0, else the intake lobe.
ReportRequest OpenCloseRequest(const std::vector<CamLobe>& lobes, const std::vector<int>& taggedRows);

}  // namespace ridgeline
