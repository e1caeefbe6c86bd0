#pragma once
// A result set from an inspection: per lobe the figures a quality system wants (lift, durations at
// the checking heights, centerline, LSA, and the errors against the master), each with the nominal
// and the limits it was judged by. The inspection itself is the one `inspect` runs.

#include <array>
#include <string>
#include <vector>

#include "inspect/batch_stats.h"
#include "inspect/lobe_inspection.h"
#include "inspect/tolerance_band.h"
#include "lobe/cam_lobe.h"
#include "results/result_set.h"

namespace ridgeline {

struct ResultRecordingOptions {
    std::array<double, 2> Heights{0.006, 0.050};  // checking heights of the durations, inches
    ToleranceBand Band = DefaultToleranceBand();
    // Limits of the lobe's own figures (a batch limits file); lift error and runout limits in it
    // replace the band's.
    StatLimitSet Limits{};
};

// Inspects every lobe (exhaust lobes against `exhaustMaster` when given, all against `master`
// otherwise; no master: verdict "no master" and only the lobe's own figures) and fills the lobes
// and the setup name of `set`. The identity fields of `set` are left as they are.
void FillResultLobes(ResultSet& set, const std::vector<CamLobe>& lobes, InspectionMaster* master,
                     InspectionMaster* exhaustMaster, const ResultRecordingOptions& options);

}  // namespace ridgeline
