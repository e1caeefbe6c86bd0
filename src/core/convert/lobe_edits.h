#pragma once
// Edits of an open lobe's data that converters and keyboard entry share: replacing its raw lift and
// filling a lobe that has no lobe data file (a Spintron CSV column).

#include <cstdint>
#include <string>

#include "lobe/analysis_settings.h"
#include "lobe/curve_grid.h"
#include "setup/measurement_setup.h"
#include "setup/valve_train_adj.h"
#include "lobe/lbf_header.h"

namespace ridgeline {

class CamLobe;

// Raw lift -180..179 from `newLift` (180 repeats -180), the flank ends and the runout. The caller
// derives the curves again (DataCalc).
void ReplaceRawLift(CamLobe& lobe, const CurveGrid& newLift, int open, int close, float runout);

// Fills a lobe from converted data without a lobe data file: PathFile, Rpm, the header's camshaft
// definition from `setup`, the raw lift, the valve-train record (and the mirrored radii), the
// contents entry with CamCenterLine = 2 x MeasuredCL; then derives the curves.
void StoreCsvDetails(CamLobe& lobe, const std::string& path, std::int32_t rpm, const MeasurementSetup& setup,
                     const ValveTrainAdj& valveTrain, const CurveGrid& rawLift, const ContentsEntry& entry,
                     const AnalysisSettings& settings);

}  // namespace ridgeline
