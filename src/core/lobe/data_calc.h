#pragma once
// Derivation of every curve of a lobe from its raw lift.

#include "lobe/analysis_settings.h"

namespace ridgeline {

class CamLobe;

// Recomputes curves 1..12 and the derived points of `lobe` in place.
void DataCalc(CamLobe& lobe, const AnalysisSettings& settings = AnalysisSettings{});

}  // namespace ridgeline
