#pragma once
// Small helpers of measurement processing that the lobe converters and keyboard entry share:
// index wrapping on a sample ring, the ends of a lift event and the base-circle runout.
//
// A lift table here is a CurveGrid indexed -180..180 whose index 0 is the lobe's centerline; lifts
// are inches.

#include "lobe/curve_grid.h"

namespace ridgeline {

// Lift at or below which a flank counts as back on the base circle, inches.
inline constexpr float kEventEndLift = 0.005f;

// Brings a 1-based sample index into 1..n by whole rings of n (n > 0).
int WrapIndex(int i, int n);

// One end of the lift event: walks from index 0 by `step` (-1 or +1) towards `limit` (-180 or 179)
// and stops at the first index whose lift is kEventEndLift or less and not lower than the lift
// before it, or at the limit; returns that index minus `step` (the lowest point of the flank).
// RawOpenDeg is EventExtent(table, -180, -1), RawCloseDeg EventExtent(table, 179, +1).
int EventExtent(const CurveGrid& table, int limit, int step);

// Base-circle runout of a lift table for the runout method: 2 ("Lift Zero at Compression TDC")
// gives 0; otherwise the largest lift outside the event (from `close` to 179 and from -180 to
// `open`), halved for method 0, rounded to 0.0001 inch. Method 0 is "Remove T.I.R." and stores half
// of the base circle's largest lift, method 1 ("Remove 1/2 T.I.R.") all of it: the lobe calculations
// subtract the stored value from the raw lift.
float BaseCircleRunout(const CurveGrid& table, int open, int close, int method);

// Rounds to 0.0001 (inches), halves to even.
double RoundTo4Decimals(double value);

}  // namespace ridgeline
