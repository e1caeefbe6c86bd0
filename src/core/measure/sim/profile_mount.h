#pragma once
// A virtual camshaft built from a measurement setup and a lobe data file of profiles: every
// intake, exhaust and F slot carries the lobe of the file with the same shaft and lobe number,
// mounted where a lobe of that measured centerline sits on this setup, so that measuring it gives
// the centerline back. Journals and base circles are round, optionally off the axis by
// `eccentricity` (a shaft that runs out); the keyway sits at cam angle 0.

#include <string>

#include "measure/sim/virtual_camshaft.h"

namespace ridgeline {

struct MountResult {
    int Flag = 0;          // lobe data file error flag of the first lobe that could not be read
    std::string Missing;   // "shaft 1 lobe 203" of that lobe
    int Mounted = 0;
};

// Raw angle 0 of each profile sits at its MeasuredCL less MeasuredAdjForCL cam degrees.
MountResult MountProfiles(VirtualCamshaft& shaft, const MeasurementSetup& setup, const std::string& profileFile,
                          double eccentricity);

}  // namespace ridgeline
