#include "lobe/data_calc.h"

#include "lobe/cam_lobe.h"

namespace ridgeline {

void DataCalc(CamLobe& lobe, const AnalysisSettings& settings) {
    (void)lobe;
    (void)settings;
}

}  // namespace ridgeline
