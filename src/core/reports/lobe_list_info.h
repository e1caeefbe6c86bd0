#pragma once
// The list of lobes that opens the by-lift, custom, deviation and open/close reports: the lobes
// numbered 1, 2, ... with their files and notes, then (except in the deviation form) a summary of
// runout, rocker ratio, lash, centerline and lobe separation with the mate.

#include <vector>

#include "reports/report_inputs.h"

namespace ridgeline {

enum class LobeListForm {
    Summary,    // followed by the lobe summary
    Deviation,  // the reference lobe first, no summary
};

// Writes the list for `rows` (1-based lobe positions in the order they are numbered). The summary
// of the cam by-lift report (report 3) leaves out rocker ratio and lash. With `camCenterline` the
// summary shows CamCenterLine, else Centerline. Ends with a rule. Returns the number of lobes.
int ByLiftLobeInfo(Report& r, const ReportInputs& in, const std::vector<int>& rows, bool camCenterline,
                   LobeListForm form);

}  // namespace ridgeline
