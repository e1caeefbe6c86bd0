/*
 * Finds a run's centerline by copying entries 1..N into a ring closed with its first value and
 * smoothing it, except for Custom from Base. Only the first N samples are handed to
 * CenterlineByMethod, with period N.
 */
#include "measure/processing/array_centerline.h"

#include <algorithm>
#include <vector>

#include "lobe/centerline.h"
#include "lobe/smooth.h"

namespace ridgeline {

double ArrayCenterline(const FixedLift& lift, int method, const CustomCenterlineValues& custom) {
    const auto entries = lift.Entries();
    if (entries.empty()) return 0;
    // The smoothing filter wants the closing element equal to the first.
    std::vector<float> ring(entries.begin(), entries.end());
    ring.push_back(ring.front());
    if (method != kClCustomFromBase) Smooth(ring, kRunCenterlineSmoothing);
    // The span drops the closing copy that only Smooth needed.
    return CenterlineByMethod(std::span<const float>(ring.data(), entries.size()), method,
                              static_cast<int>(entries.size()), custom, 1);
}

}  // namespace ridgeline
