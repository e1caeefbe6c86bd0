/*
 * Scans a lobe's raw lift, then C LIFT, then V LIFT for the first NaN or infinite value, and turns
 * that find into a message naming the lobe, the curve, the kind of value and its degree.
 * NonFiniteLiftMessage builds on FindNonFiniteLift and reads the bad value back to tell NaN from
 * infinity.
 */
#include "lobe/finite_lift.h"

#include <cmath>

#include "lobe/cam_lobe.h"

namespace ridgeline {

std::optional<NonFiniteLift> FindNonFiniteLift(const CamLobe& lobe) {
    // Entry 180 repeats entry -180, so the 360 entries below cover the turn.
    for (int curve : {static_cast<int>(kRawLift), static_cast<int>(kCLift), static_cast<int>(kVLift)}) {
        const CurveGrid& grid = lobe.Curves[static_cast<std::size_t>(curve)];
        for (int k = kGridMin; k < kGridMax; ++k)
            if (!std::isfinite(grid[k])) return NonFiniteLift{curve, k};
    }
    return std::nullopt;
}

std::string NonFiniteLiftMessage(const CamLobe& lobe) {
    const auto bad = FindNonFiniteLift(lobe);
    if (!bad) return {};
    const float value = lobe.Curves[static_cast<std::size_t>(bad->Curve)][bad->Degree];
    // NonFiniteLift keeps only the position, so the value is read again here; isnan splits the two
    // cases that isfinite treated alike.
    const std::string what = std::isnan(value) ? "not a number" : "infinite";
    const std::string curve =
        bad->Curve == kRawLift ? "raw lift" : std::string(kCurveNames[static_cast<std::size_t>(bad->Curve)]);
    // The raw lift is indexed by raw degree, C LIFT and V LIFT by cam degree, so the axis word
    // follows the curve.
    const std::string axis = bad->Curve == kRawLift ? "raw degree " : "cam degree ";
    return lobe.DisplayName() + ": the " + curve + " is " + what + " at " + axis + std::to_string(bad->Degree);
}

}  // namespace ridgeline
