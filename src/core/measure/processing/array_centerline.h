#pragma once
// The centerline of a run's FixedLift by a centerline method, as a fractional entry index.

#include "lobe/analysis_settings.h"
#include "measure/processing/fixed_lift.h"

namespace ridgeline {

// Smoothing passes over the samples before the centerline is looked for.
inline constexpr int kRunCenterlineSmoothing = 60;

// Entries 1..N are taken as one revolution. A copy is smoothed (not for "Custom from Base Circle",
// whose heights are lifts chosen by the user) and handed to CenterlineByMethod with period N. The
// result may lie outside 1..N by up to half a revolution.
double ArrayCenterline(const FixedLift& lift, int method, const CustomCenterlineValues& custom);

}  // namespace ridgeline
