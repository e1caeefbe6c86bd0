#pragma once
// The open/close report (30): the lift of one intake and one exhaust lobe at equal raw angles before
// and after the nose, both flanks side by side, until both flanks of every chosen lobe reached the
// base circle. Either lobe may be absent (row 0).

#include "reports/report_inputs.h"

namespace ridgeline {

Report ViviReport(const ReportInputs& in, int intakeRow, int exhaustRow, const ReportTarget& target);

}  // namespace ridgeline
