#pragma once
// A lobe's lift measured from its own base circle, not clipped at zero. The grinder's corrections
// need the base circle's own form and the troughs of a wave that runs onto it; the C LIFT curve
// clips both away where they fall below the runout offset.
//
// Lengths are inches; index j of the returned array is grid angle j - 180 (-180..179).

#include <array>

namespace ridgeline {

class CamLobe;

using TurnValues = std::array<double, 360>;

// The lift of the lobe's follower (C LIFT where the lobe converts to another follower, else its
// turned raw lift) less the lobe's base-circle level: the median of the values that lie within 1 %
// of the lift range above the lowest one, so that noise on the base circle neither lifts nor
// lowers it.
TurnValues LiftFromOwnBaseCircle(const CamLobe& lobe);

// Periodic cubic interpolation (Catmull-Rom) of values at whole grid angles -180..179, at any
// real grid angle.
double TurnValueAt(const TurnValues& values, double deg);

}  // namespace ridgeline
