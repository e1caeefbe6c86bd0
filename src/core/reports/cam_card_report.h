#pragma once
// The cam card: one cylinder's intake and exhaust lobe side by side at up to three checking heights
// (report 32). Built for lobe `lobeNo` (1-based) and its mate.

#include "reports/report_inputs.h"

namespace ridgeline {

Report CamCardReport(const ReportInputs& in, int lobeNo, const ReportTarget& target);

}  // namespace ridgeline
