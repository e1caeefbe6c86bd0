/*
 * Keeps each journal's runout profile rotated so that rotary index 0 comes first. TIR is taken as
 * the profile's maximum less its minimum, and the measured journals are joined into one summary
 * line.
 */
#include "measure/processing/journal_runout.h"

#include <cstdio>

#include "lobe/measurement_helpers.h"
#include "util/numbers.h"

namespace ridgeline {

void JournalRunout::Store(int journal, const FixedLift& lift, int zeroIdx) {
    // Journal numbers outside 1..Count() are ignored, so Reset must have made room first.
    if (journal < 1 || journal > Count()) return;
    const int n = lift.N();
    std::vector<float> profile(static_cast<std::size_t>(n));
    // Element g-1 takes entry g+zeroIdx wrapped into 1..N, e.g. N=3600, zeroIdx=3599, g=5 reads
    // entry 4.
    for (int g = 1; g <= n; ++g) profile[static_cast<std::size_t>(g - 1)] = lift[WrapIndex(g + zeroIdx, n)];
    m_profiles[static_cast<std::size_t>(journal - 1)] = std::move(profile);
}

std::optional<double> JournalRunout::Tir(int journal) const {
    if (!Has(journal)) return std::nullopt;
    const auto [lo, hi] = std::minmax_element(Profile(journal).begin(), Profile(journal).end());
    return static_cast<double>(*hi) - *lo;
}

std::string JournalTirText(const JournalRunout& journals, bool metric) {
    std::string text;
    for (int j = 1; j <= journals.Count(); ++j) {
        const std::optional<double> tir = journals.Tir(j);
        // Journals not yet measured are skipped, so the numbering in the text may have gaps.
        if (!tir) continue;
        char value[48];
        // Metric values are converted from inches and shown to three decimals; inch values are
        // shown to four.
        std::snprintf(value, sizeof value, metric ? "J%d %.3f" : "J%d %.4f", j, metric ? *tir * kMmPerInch : *tir);
        text += (text.empty() ? "" : "  ") + std::string(value);
    }
    if (text.empty()) return text;
    return std::string(metric ? "Journal runout (TIR, mm): " : "Journal runout (TIR, in): ") + text;
}

}  // namespace ridgeline
