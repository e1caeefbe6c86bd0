#pragma once
// The runout profiles of the journals measured in a session, by journal number (1-based, as the
// session numbers its journals). A profile holds, for g = 1..N, the lift g entries after rotary
// index 0.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "measure/processing/fixed_lift.h"

namespace ridgeline {

class JournalRunout {
public:
    // Room for `journals` profiles, none measured.
    void Reset(int journals) { m_profiles.assign(static_cast<std::size_t>(std::max(journals, 0)), {}); }
    int Count() const { return static_cast<int>(m_profiles.size()); }
    bool Has(int journal) const { return journal >= 1 && journal <= Count() && !Profile(journal).empty(); }
    const std::vector<float>& Profile(int journal) const { return m_profiles.at(static_cast<std::size_t>(journal - 1)); }
    // Stores the journal's profile from a run's FixedLift with its ZeroIdx.
    void Store(int journal, const FixedLift& lift, int zeroIdx);
    // The journal's total indicator reading: its largest less its smallest reading, inches.
    std::optional<double> Tir(int journal) const;

private:
    std::vector<std::vector<float>> m_profiles;
};

// "Journal runout (TIR, in): J1 0.0012  J3 0.0008" over the journals measured so far (millimetres
// with `metric`), or empty when none is.
std::string JournalTirText(const JournalRunout& journals, bool metric);

}  // namespace ridgeline
