#pragma once
// The notes report (31): the notes of each tagged lobe's file, once per file.

#include "reports/report_inputs.h"

namespace ridgeline {

Report NotesReport(const ReportInputs& in, const ReportTarget& target);

}  // namespace ridgeline
