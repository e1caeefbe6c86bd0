/*
 * Computes one angle shift for the centerlines of a contents table measured on a plain test stand
 * and adds it to every entry except journals. StandLobeIndex maps each (signed letter, cylinder,
 * shaft) to the table index of its first entry. FindStandPair searches that map for an intake with
 * an exhaust of the same cylinder, first requiring the same letter and then any letter.
 * CalcAndApplyStandAdj derives the shift from the pair, or else from the first lobe entry, and
 * writes back the wrapped centerlines.
 */
#include "storage/stand_adjustment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "setup/measurement_setup.h"
#include "util/numbers.h"

namespace ridgeline {

namespace {

// Intake and exhaust entries keyed by (signed valve letter, cylinder, shaft); letter 0 counts as 1.
class StandLobeIndex {
  public:
    explicit StandLobeIndex(const std::vector<ContentsEntry>& table) : m_index(kKeys) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            const ContentsEntry& e = table[i];
            // Numbers from 1000 up are neither indexed nor eligible as the first entry.
            if (e.LobeNumber >= 1000) continue;
            // The first entry below 1000 counts even when the checks below leave it out of the
            // index.
            if (!m_first) m_first = i;
            // LobeNumber -203 gives letter 2, cylinder 3, stored under -2 as an exhaust; 5 gives
            // letter 1, cylinder 5.
            const int a = std::abs(static_cast<int>(e.LobeNumber));
            const int letter = std::max(1, a / 100);
            const int cylinder = a % 100;
            // Letters above 3 (numbers 400..999) and shafts outside 1..kShaftCount are left out.
            if (letter > 3 || e.ShaftNumber < 1 || e.ShaftNumber > kShaftCount) continue;
            auto& slot = m_index[Key(e.LobeNumber < 0 ? -letter : letter, cylinder, e.ShaftNumber)];
            if (!slot) slot = i;  // the first entry of a key wins
        }
    }
    std::optional<std::size_t> Find(int signedLetter, int cylinder, int shaft) const {
        // Keeps Key inside the table; the letter is not checked, so callers pass only ±1..3.
        if (cylinder < 0 || cylinder >= 100 || shaft < 1 || shaft > kShaftCount) return std::nullopt;
        return m_index[Key(signedLetter, cylinder, shaft)];
    }
    std::optional<std::size_t> First() const { return m_first; }

  private:
    static std::size_t Key(int signedLetter, int cylinder, int shaft) {
        // Letters -3..3 shift to 0..6, so letter -2, cylinder 3, shaft 1 is slot 103 ×
        // kShaftCount.
        return static_cast<std::size_t>(((signedLetter + 3) * 100 + cylinder) * kShaftCount + (shaft - 1));
    }
    static constexpr std::size_t kKeys = 7 * 100 * kShaftCount;  // letters -3..3, cylinders 0..99
    std::vector<std::optional<std::size_t>> m_index;
    std::optional<std::size_t> m_first;
};

struct StandPair {
    std::size_t Intake;
    std::size_t Exhaust;
};

// The first intake entry (by cylinder, letter, shaft) that has an exhaust partner on any shaft: of the
// same letter, or with `anyLetter` of any letter, a before b before c.
std::optional<StandPair> FindStandPair(const StandLobeIndex& index, const CamDefHead& def, bool anyLetter) {
    // Cylinder is the outer loop, so cylinder 1 with letter c wins over cylinder 2 with letter a.
    const int shafts = std::min<int>(def.CamCount, kShaftCount);
    for (int cyl = 1; cyl <= def.CylinderCount; ++cyl)
        for (int letter = 1; letter <= 3; ++letter)
            for (int shaft = 1; shaft <= shafts; ++shaft) {
                const auto intake = index.Find(letter, cyl, shaft);
                if (!intake) continue;
                // Without anyLetter this loop runs once, for the intake's own letter.
                for (int exLetter = anyLetter ? 1 : letter; exLetter <= (anyLetter ? 3 : letter); ++exLetter)
                    for (int exShaft = 1; exShaft <= shafts; ++exShaft)
                        if (const auto exhaust = index.Find(-exLetter, cyl, exShaft))
                            return StandPair{*intake, *exhaust};
            }
    return std::nullopt;
}

}  // namespace

float CalcAndApplyStandAdj(const CamDefHead& def, std::vector<ContentsEntry>& table) {
    // Returns 0 and leaves the table untouched for other test locations or an empty definition.
    if (def.TestLocation != kTestStand || def.CylinderCount < 1 || def.CamCount < 1) return 0;
    const StandLobeIndex index(table);
    auto pair = FindStandPair(index, def, false);
    if (!pair) pair = FindStandPair(index, def, true);
    double q = 0;
    if (pair) {
        const double g = table[pair->Intake].MeasuredCL;
        const double h = table[pair->Exhaust].MeasuredCL;
        // Intake 100, exhaust -120 and advance 4 give q = 8: 108 and -112 sit symmetric about -2.
        q = -(g + h + def.CamAdvance) / 2;
        // Two centerlines more than 180 apart get a further 180, which moves their midpoint to the
        // opposite side.
        if (std::fabs(g - h) > 180) q -= 180;
    } else if (const auto first = index.First()) {
        const ContentsEntry& e = table[*first];
        // A first intake at 60 gives q = -10, which puts it at 50.
        q = (e.LobeNumber < 0 ? -50.0 : 50.0) - e.MeasuredCL;
    }
    // A zero shift also leaves CamCenterLine unrecomputed.
    if (q == 0) return 0;
    for (ContentsEntry& e : table) {
        // Only 1000..2000 are skipped; numbers above 2000 are shifted like lobes.
        if (e.LobeNumber >= 1000 && e.LobeNumber <= 2000) continue;  // journals keep their place
        e.MeasuredCL = static_cast<float>(WrapAngle180(e.MeasuredCL + q));
        e.CamCenterLine = 2 * e.MeasuredCL;
    }
    // The shift is returned before any wrapping, so it can lie beyond ±180.
    return static_cast<float>(q);
}

}  // namespace ridgeline
