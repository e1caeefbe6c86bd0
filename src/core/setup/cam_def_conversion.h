#pragma once
// Conversion between the measurement setup and the camshaft definition kept in every lobe data file
// header, and the stand adjustment of centerlines measured on a plain test stand.

#include <vector>

#include "setup/cam_def_head.h"
#include "setup/measurement_setup.h"

namespace ridgeline {

// The header form of a setup. A shaft's keyway is coded with the cylinder and valve letter of the
// lobe its timing is referred to (KeyRefLobe), with kind 4 for an intake and 5 for an exhaust lobe.
CamDefHead MeasurementSetupToCamDefHead(const MeasurementSetup& setup);

// The setup back from a header. Journals and keyways come back as kind 1 and 4; KeyRefLobe is found
// again from the keyway's coded cylinder, letter and kind. Measured and MeasureOrder are not stored.
MeasurementSetup GetMeasurementSetup(const CamDefHead& def);

}  // namespace ridgeline
