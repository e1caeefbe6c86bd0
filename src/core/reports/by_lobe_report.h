#pragma once
// Lift by lobe (reports 1 cam, 2 valve): per lobe its summary on the left and its timing at the
// by-lobe checking heights on the right. Also the quick report shown after measuring a lobe.

#include <string>

#include "reports/report_inputs.h"

namespace ridgeline {

// Every tagged lobe, or only lobe `oneLobe` (1-based) when it is above 0. Report numbers other than
// 1 and 2 give an empty report. File output leaves out the heading and title block.
Report ByLobeReport(const ReportInputs& in, int reportNo, int oneLobe, const ReportTarget& target);

// The by-lobe report of one lobe as text: cam lift, or valve lift when the lobe was measured on
// the valve. Empty when `lobeNo` names no lobe.
std::string QuickReport(const ReportInputs& in, int lobeNo);

}  // namespace ridgeline
