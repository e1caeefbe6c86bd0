#pragma once
// Lobe details reports (40..49): one row per cylinder (an intake lobe with its exhaust mate) and
// one column per chosen quantity, in groups as wide as the report allows, with an optional
// variation footer. Refused, with a message, when no lobe is tagged.

#include "reports/report_inputs.h"

namespace ridgeline {

// `index` 0..9 names the definition; other indexes give an empty report.
Report DetailsReport(const ReportInputs& in, int index, const ReportTarget& target);

}  // namespace ridgeline
