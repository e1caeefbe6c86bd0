#pragma once
// Custom reports (5..14): curve values of the tagged lobes at regular angles, one sub-column per
// lobe for each content column of the definition, with optional total, average and spread
// columns, in groups as wide as the report allows. Refused, with a message, when no lobe is tagged.

#include "reports/report_inputs.h"

namespace ridgeline {

// `index` 0..9 names the definition; other indexes give an empty report.
Report CustomReport(const ReportInputs& in, int index, const ReportTarget& target);

}  // namespace ridgeline
