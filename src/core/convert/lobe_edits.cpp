/*
 * Writes a new raw lift into a CamLobe. ReplaceRawLift swaps only the raw curve, the flank ends
 * and the runout, and leaves the derivation to the caller. StoreCsvDetails fills every stored
 * field of a lobe that has no lobe data file and then runs DataCalc itself. Both copy degrees
 * kGridMin up to, but not including, kGridMax, and then close the loop on the raw grid.
 */
#include "convert/lobe_edits.h"

#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "setup/cam_def_conversion.h"

namespace ridgeline {

void ReplaceRawLift(CamLobe& lobe, const CurveGrid& newLift, int open, int close, float runout) {
    // The last grid degree is not taken from newLift; CloseLoop on the next line is relied on to
    // give it its value.
    for (int d = kGridMin; d < kGridMax; ++d) lobe.Raw()[d] = newLift[d];
    lobe.Raw().CloseLoop();
    lobe.RawOpenDeg = static_cast<std::int16_t>(open);
    lobe.RawCloseDeg = static_cast<std::int16_t>(close);
    lobe.BCRunout = runout;
}

void StoreCsvDetails(CamLobe& lobe, const std::string& path, std::int32_t rpm, const MeasurementSetup& setup,
                     const ValveTrainAdj& valveTrain, const CurveGrid& rawLift, const ContentsEntry& entry,
                     const AnalysisSettings& settings) {
    lobe.PathFile = path;
    lobe.Rpm = rpm;
    lobe.Header.Def = MeasurementSetupToCamDefHead(setup);
    for (int d = kGridMin; d < kGridMax; ++d) lobe.Raw()[d] = rawLift[d];
    lobe.Raw().CloseLoop();
    lobe.ValveTrain = valveTrain;
    lobe.MeasurementFollowerRadius = valveTrain.MeasFollowerRadius;
    lobe.MeasurementBaseCircleRadius = valveTrain.BaseCircleRadius;
    lobe.ShaftNumber = entry.ShaftNumber;
    lobe.LobeNumber = entry.LobeNumber;
    lobe.MeasuredCL = entry.MeasuredCL;
    lobe.BCRunout = entry.BCRunout;
    lobe.Lash = entry.Lash;
    lobe.RockerRatio = entry.RockerRatio;
    lobe.RawOpenDeg = entry.RawOpenDeg;
    lobe.RawCloseDeg = entry.RawCloseDeg;
    lobe.Smoothing = entry.Smoothing;
    // The cam centerline is twice the measured one: a MeasuredCL of 53.5 stores 107.
    lobe.CamCenterLine = 2 * entry.MeasuredCL;
    // DataCalc runs last so that the derived curves see the raw lift, radii, runout, lash and
    // rocker ratio set above.
    DataCalc(lobe, settings);
}

}  // namespace ridgeline
