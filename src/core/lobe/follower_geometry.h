#pragma once
// The geometric side of a lobe: pressure angle (PRESS ANG), radius of curvature of the cam surface
// (RAD CURVE), the lift another follower would see, and the valve lift through a rocker.
//
// Lengths are inches. J is the measurement follower radius (MeasurementFollowerRadius, 0 or below:
// flat), G the base circle radius (MeasurementBaseCircleRadius), K the engine's roller radius
// (ValveTrain.VTRollerRadius, below 0: flat). The contact velocity v is lift per radian.
//
// Sign convention: grid angles grow in the direction of the lift table. A flat follower touches the
// cam at polar angle k + atan(v / g); a roller's contact point lies at k + asin(J sin a / r), on the
// same side, while the common normal leans the other way by the pressure angle a.

#include <span>

#include "lobe/curve_grid.h"
#include "lobe/spline_fit.h"

namespace ridgeline {

class CamLobe;

enum AdjustTypeCode : int {
    kAdjustNone = 0,
    kAdjustDifferentFollower = 1,
    kAdjustEndPivot = 2,
    kAdjustCenterPivot = 3,
    kAdjustEndPivotKnife = 4,
    kAdjustCenterPivotKnife = 5,
};

// The lobe's adjustment type; a stored value outside 0..5 counts as "No Adjustment".
int AdjustTypeOf(const CamLobe& lobe);
// True when the adjustment type converts the cam lift to the engine's follower (1, 4 and 5).
bool ConvertsFollower(int adjustType);

// The contact velocity on the cam grid: the raw lift smoothed with 50 passes, turned by the
// whole-degree shift exactly like C LIFT, differentiated centrally; lift per radian.
CurveGrid ContactVelocity(const CamLobe& lobe);

// Fills PRESS ANG and RAD CURVE and, for types 1, 4 and 5 with different measurement and engine
// followers, replaces C LIFT by the lift of the engine's follower. Runs inside DataCalc on a
// follower-measured lobe whose C LIFT holds the turned raw lift.
void FollowerProfileCalc(CamLobe& lobe);

// RAD CURVE from the unsmoothed raw lift, on the cam grid like the other curves. Returns false
// (RAD CURVE unchanged) when the geometry is impossible (roller with G <= 0, a distance <= 0).
bool RadiusOfCurvatureCalc(CamLobe& lobe);

// Radius of the circle through three points given in polar form (angle in radians, radius).
// Special results: 999999 for collinear points, -1 when one chord is vertical, 0 when both are
// (with the middle point turned onto the x axis).
double CircleRadiusThrough(double a1, double r1, double a2, double r2, double a3, double r3);

// V LIFT of the rocker adjustment types (2 to 5) from the lobe's ValveTrainAdj dimensions.
void RockerValveLift(CamLobe& lobe);

// Recomputes PRESS ANG alone from C LIFT (20 smoothing passes), for a roller (K for type 1, else J).
void PressureAngleCalc(CamLobe& lobe);

}  // namespace ridgeline
