#pragma once
// The centerline of a lift curve by the nine centerline methods, and the peak of a lobe's lift.

#include <span>

#include "lobe/analysis_settings.h"

namespace ridgeline {

class CamLobe;

enum CenterlineMethodCode : int {
    kClRidgelineStandard = 0,  // three levels 0.003, 0.006, 0.009 inch below the peak
    kClFiftyFromMax = 1,       // 0.050 inch below the peak
    kClFiftyFromBase = 2,      // at 0.050 inch lift
    kClCustomFromMax = 3,      // custom values 1..3 below the peak (also any unknown code)
    kClMmFromMax = 4,          // 1 mm below the peak
    kClMmFromBase = 5,         // at 1 mm lift
    kClCustomFromBase = 6,     // custom value 1 on the opening side, 2 on the closing side, as lifts
    kClHighestPoint = 7,       // the index of the highest point
    kClTenthFromMax = 8,       // 0.1 inch below the peak
};
inline constexpr int kCenterlineMethodCount = 9;

// The centerline of `lift` in index units (fractional). `firstIndex` is the index of lift[0]
// (-180 for a lobe curve), `period` the number of points in one revolution (360 for lobe curves;
// a walk past either end of the array wraps by one period). Crossings are not wrapped back, so the
// result may lie beyond the array's range by up to half a period.
double CenterlineByMethod(std::span<const float> lift, int method, int period,
                          const CustomCenterlineValues& custom, int firstIndex = 0);

// Highest value of C LIFT (curve 1) or V LIFT (curve 5) and the first grid index holding it,
// scanning -180..180. Any other curve gives value 0 at index CamCenterLine / 2 rounded.
void HiCenter(const CamLobe& lobe, int curve, int& index, float& value);

}  // namespace ridgeline
