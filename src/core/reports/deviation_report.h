#pragma once
// The deviation report (33): each tagged lobe's angle error and largest lift error against the
// reference lobe, optionally followed by the deviation curve at regular cam angles in bands.
// Refused, with a message, when no lobe is tagged or there is no reference lobe.

#include "reports/report_inputs.h"

namespace ridgeline {

Report DeviationReport(const ReportInputs& in, const ReportTarget& target);

}  // namespace ridgeline
