#pragma once
// The camshaft of the demonstration stand (the desktop program started with --simulate-stand):
// every intake, exhaust and F slot of the setup carries a smooth symmetric lobe, mounted so that
// measuring it on this setup gives back a plausible centerline; journals and base circles are
// round and the keyway sits at cam angle 0.

#include "lobe/curve_grid.h"
#include "measure/sim/virtual_camshaft.h"

namespace ridgeline {

// A symmetric lobe: `peak` inches at raw angle 0, a raised-cosine flank, on the base circle
// beyond +-`halfWidth` cam degrees.
CurveGrid SymmetricLift(double peak, double halfWidth);

// Measured centerlines the demonstration lobes give back, cam degrees (a measured centerline is in
// cam degrees; 54 and -56 are the usual 108 and 112 crank degrees). As crank-degree numbers taken
// for cam degrees they were 220 cam degrees apart, and on a plain stand the referencing of an
// intake and exhaust pair turned such a pair half a revolution round (intake -70, exhaust 70).
inline constexpr double kDemoIntakeCL = 54;
inline constexpr double kDemoExhaustCL = -56;
inline constexpr double kDemoFLobeCL = 0;

VirtualCamshaft DemoCamshaft(const MeasurementSetup& setup);

}  // namespace ridgeline
