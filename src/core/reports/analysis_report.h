#pragma once
// Analysis reports (15..24): per chosen quantity one line of statistics over the tagged lobes
// (minimum and maximum with the lobe that gave them, average, spread), laid out by one of the ten
// user definitions. Refused, with a message, when no lobe is tagged.

#include "reports/report_inputs.h"

namespace ridgeline {

// `index` 0..9 names the definition; other indexes give an empty report.
Report AnalysisReport(const ReportInputs& in, int index, const ReportTarget& target);

}  // namespace ridgeline
