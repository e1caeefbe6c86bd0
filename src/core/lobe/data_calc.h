#pragma once
// Derivation of every curve of a lobe from its raw lift.

#include "lobe/analysis_settings.h"

#include "lobe/curve_grid.h"

namespace ridgeline {

class CamLobe;

// Recomputes curves 1..9 (and, for a follower-measured lobe, PRESS ANG and RAD CURVE), the
// whole-degree and fractional grid shift, the raw and valve opening and closing points and the
// centerline adjustment of `lobe`, in place. The custom centerline values of `settings` serve the
// lobe's centerline method. A CamCenterLine that turns the grid by less than 0 or more than 360
// degrees leaves every curve as it was.
void DataCalc(CamLobe& lobe, const AnalysisSettings& settings = AnalysisSettings{});

// C LIFT as DataCalc makes it but without its floor at zero: below the linear zero the lift goes
// negative instead of vanishing, so that a flat, a ripple trough or a whole base circle set below
// the zero still shows. Lift converted to another follower and valve lift that is not a Spintron
// column come back as C LIFT (they are not clipped there, or have no cam lift to unclip).
CurveGrid UnclippedCamLift(const CamLobe& lobe);

}  // namespace ridgeline
