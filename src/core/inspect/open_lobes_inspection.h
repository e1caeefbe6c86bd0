#pragma once
// Inspection of every open lobe: each lobe against the master the choice gives it, the master
// found among the open lobes. Masters are prepared once however many lobes share them.

#include <span>
#include <vector>

#include "inspect/lobe_inspection.h"
#include "inspect/master_choice.h"

namespace ridgeline {

// One result per lobe, in the lobes' order. A lobe whose master is not chosen, or not open, gets
// the verdict NoMaster.
std::vector<InspectionResult> InspectOpenLobes(std::span<const CamLobe> lobes, const MasterChoice& choice,
                                               const ToleranceBand& band,
                                               const AnalysisSettings& settings = AnalysisSettings{});

// The 0-based position of the open lobe `key` names, or -1.
int FindOpenLobe(std::span<const CamLobe> lobes, const LobeKey& key);

}  // namespace ridgeline
