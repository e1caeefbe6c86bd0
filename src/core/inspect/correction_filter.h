#pragma once
// The filter between a measured lift error and the correction a grinder is given.
//
// A plain low-pass over the whole turn would carry the error of the lift event across the ramps
// onto the base circle (the truncated series rings), and would ask the grinder to grind a base
// circle that is no longer round. So the error is first faded out over the ramps by a taper that is
// 0 on the base circle and 1 above the ramps, then band-limited to the orders the user keeps, and
// the result is faded out again by the same taper: the correction is exactly zero on the base circle
// and at the ramps' foot, and rises with a continuous slope and curvature (the taper is a quintic
// smoothstep of the master's lift) so the corrected table's acceleration has no step where the
// correction begins.
//
// Index j of every array is grid angle j - 180 (-180..179); lengths inches.

#include "inspect/lift_from_base_circle.h"

namespace ridgeline {

struct RampTaperHeights {
    double Foot = 0.0005;  // lift at and below which the taper is 0 (the base circle and ramp foot)
    double Top = 0.004;    // lift at and above which it is 1 (the flanks above the ramps)
};

// The taper of the correction from the master's lift (measured from its base circle).
TurnValues RampTaper(const TurnValues& masterLift, const RampTaperHeights& heights = RampTaperHeights{});

// Orders 0..maxOrder (1..kHarmonicOrders) of the values, through the harmonic analysis.
TurnValues BandLimited(const TurnValues& values, int maxOrder);

// taper * BandLimited(taper * error).
TurnValues TaperedBandLimited(const TurnValues& error, const TurnValues& taper, int maxOrder);

}  // namespace ridgeline
