#pragma once
// Timing figures of a lobe, computed on demand from its curves: opening and closing angles at a
// checking height, durations, opening and closing points, area under a curve, and the centerline
// and description texts. Angles are cam degrees unless a name says crank.

#include <string>

namespace ridgeline {

class CamLobe;
struct LobeSlot;
struct MeasurementSetup;

// Returned as the closing angle when a checking height is not reached.
inline constexpr float kHeightNotReached = -10000.0f;

// The peak value of C LIFT (curve 1) or V LIFT (curve 5); 0 for other curves.
float MaxLift(const CamLobe& lobe, int curve);

// The true angles where curve `curve` crosses the heights `left` and `right`. `leftOnLeft` and
// `rightOnLeft` say whether each crossing lies before (true) or after (false) the peak. The
// duration is rightLoc - leftLoc (rightLoc gains 360 when it would lie before leftLoc). When a height
// is above the peak (or below the whole curve, so never crossed), rightLoc is kHeightNotReached and
// leftLoc is left unchanged.
void DurationTiming(const CamLobe& lobe, float left, float right, bool leftOnLeft, bool rightOnLeft,
                    float& leftLoc, float& rightLoc, int curve);

// RawOpenDeg (RawCloseDeg) + CamCenterLine / 2, brought into -180..180: the cam angles where the
// flanks meet the base circle.
float OpenDeg(const CamLobe& lobe);
float CloseDeg(const CamLobe& lobe);

// Area under curve `curve` between two true angles, by the trapezoid rule on the whole-degree grid,
// in curve units times cam degrees.
double AreaUnderCurve(const CamLobe& lobe, double leftEdge, double rightEdge, int curve);

// The centerline as text. Flag 1: Centerline with 2 decimals in 7 characters. Otherwise the
// centerline of an intake lobe (an exhaust lobe's negated) in 6 characters and " AT" or " BT";
// flag 2 appends "DC" ("108.00 ATDC", "112.50 BTDC").
std::string CenterlineStr(const CamLobe& lobe, int formatFlag);

// The one-line lobe description of the lists and reports (act 0, 2, 4 or 7; others give "").
std::string Description(const CamLobe& lobe, int act);

// The angle to add to a centerline measured on the lobe in `slot` to refer it to the engine.
double MeasuredAdjForCL(const MeasurementSetup& setup, const LobeSlot& slot);

}  // namespace ridgeline
