#pragma once
// Lift by lift (reports 3 cam, 4 valve): per checking height a block of rows (duration, opening,
// closing, area, cam factor, overlap with the mate) with the tagged lobes side by side in bands as
// wide as the report allows, and optionally the spread of each row over all lobes.

#include "reports/report_inputs.h"

namespace ridgeline {

// Report numbers other than 3 and 4 give an empty report.
Report ByLiftReport(const ReportInputs& in, int reportNo, const ReportTarget& target);

}  // namespace ridgeline
