#pragma once
// Figures of a lobe that several reports print: the timing at a checking height, the overlap with
// the mate, the cam factor, and the lift curve a lobe is timed on. Angles are cam degrees.

namespace ridgeline {

class CamLobe;

// Opening and closing cam angles where a lift curve crosses a checking height.
struct HeightTiming {
    bool Reached = false;  // false when the height lies above the curve's peak (or is never crossed)
    double Open = 0;
    double Close = 0;
    double Duration() const { return 2 * (Close - Open); }  // crank degrees
};
HeightTiming TimingAt(const CamLobe& lobe, double height, int curve);

// Valve overlap in crank degrees of a lobe and its mate at a checking height: the later opener's
// opening against the other's closing, 0 when they do not overlap (or a height is not reached).
double OverlapAt(const CamLobe& lobe, const CamLobe& mate, double height, int curve);

// 100 x (2 x area - h x duration) / ((peak - h) x duration), duration in crank degrees; 0 when the
// divisor is 0.
double CamFactor(double area, double height, double duration, double peak);

// The lift a lobe's own timing is taken on: valve lift when it was measured on the valve or its
// valve train turns cam lift into valve lift through a rocker geometry, else cam lift.
int TimingCurveOf(const CamLobe& lobe);

// Minimum flat follower diameter: 2 x v / 0.0174532925 with v the larger of the opening and minus
// the closing peak of cam velocity.
double MinimumFollowerDiameter(const CamLobe& lobe);

}  // namespace ridgeline
