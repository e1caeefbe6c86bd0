/*
 * Inspects each open lobe against its chosen master, which must itself be among the open lobes.
 * Masters are built lazily and cached by position. InspectLobe gets a mutable pointer, so each
 * master's per-follower preparation is also reused across the lobes that share it.
 */
#include "inspect/open_lobes_inspection.h"

#include <map>

namespace ridgeline {

int FindOpenLobe(std::span<const CamLobe> lobes, const LobeKey& key) {
    for (std::size_t i = 0; i < lobes.size(); ++i)
        if (KeyOf(lobes[i]) == key) return static_cast<int>(i);
    return -1;
}

std::vector<InspectionResult> InspectOpenLobes(std::span<const CamLobe> lobes, const MasterChoice& choice,
                                               const ToleranceBand& band, const AnalysisSettings& settings) {
    std::vector<InspectionResult> results;
    results.reserve(lobes.size());
    std::map<int, InspectionMaster> masters;  // by position of the master among the open lobes
    for (const CamLobe& lobe : lobes) {
        const auto key = choice.MasterOf(KeyOf(lobe));
        // A chosen master that is not open gives -1 and the verdict NoMaster.
        const int at = key ? FindOpenLobe(lobes, *key) : -1;
        if (at < 0) {
            results.push_back(InspectLobe(lobe, nullptr, band));
            continue;
        }
        auto it = masters.find(at);
        if (it == masters.end())
            it = masters.emplace(at, InspectionMaster(lobes[static_cast<std::size_t>(at)], settings)).first;
        results.push_back(InspectLobe(lobe, &it->second, band));
    }
    return results;
}

}  // namespace ridgeline
