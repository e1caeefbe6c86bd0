#include "measure/processing/journal_runout.h"

#include "lobe/measurement_helpers.h"

namespace ridgeline {

void JournalRunout::Store(int journal, const FixedLift& lift, int zeroIdx) {
    if (journal < 1 || journal > Count()) return;
    const int n = lift.N();
    std::vector<float> profile(static_cast<std::size_t>(n));
    for (int g = 1; g <= n; ++g) profile[static_cast<std::size_t>(g - 1)] = lift[WrapIndex(g + zeroIdx, n)];
    m_profiles[static_cast<std::size_t>(journal - 1)] = std::move(profile);
}

}  // namespace ridgeline
