#pragma once
// A master lobe seen by another follower. A master measured (or designed) for a flat follower and
// a lobe measured with a roller differ in lift even where the cam surfaces agree, so the master is
// first turned into the lift the lobe's follower would see, with the program's follower geometry.

#include "lobe/analysis_settings.h"
#include "lobe/cam_lobe.h"

namespace ridgeline {

// The follower whose lift a lobe's C LIFT is: the engine's follower when the lobe converts to a
// different size follower, else the measurement follower. Flat followers come back as -1, so two
// flat followers compare equal whatever radius they were stored with.
double CamLiftFollowerRadius(const CamLobe& lobe);

// The master's C LIFT as seen by a follower of `followerRadius` (below 0: flat). The master comes
// back unchanged when its lift is already for that follower, or when it was not measured on a
// follower (valve lift has no cam surface to convert).
CamLobe MasterForFollower(const CamLobe& master, double followerRadius,
                          const AnalysisSettings& settings = AnalysisSettings{});

}  // namespace ridgeline
