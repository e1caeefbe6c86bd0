#pragma once
// Conversion between the measurement setup and the camshaft definition kept in every lobe data file
// header, and the stand adjustment of centerlines measured on a plain test stand.

#include <vector>

#include "measure/measurement_setup.h"
#include "storage/cam_def_head.h"
#include "storage/lbf_header.h"

namespace ridgeline {

// The header form of a setup. A shaft's keyway is coded with the cylinder and valve letter of the
// lobe its timing is referred to (KeyRefLobe), with kind 4 for an intake and 5 for an exhaust lobe.
CamDefHead MeasurementSetupToCamDefHead(const MeasurementSetup& setup);

// The setup back from a header. Journals and keyways come back as kind 1 and 4; KeyRefLobe is found
// again from the keyway's coded cylinder, letter and kind. Measured and MeasureOrder are not stored.
MeasurementSetup GetMeasurementSetup(const CamDefHead& def);

// For lobes measured on a plain test stand (TestLocation 0): moves the MeasuredCL (cam degrees) of
// every intake, exhaust and F lobe entry so that an intake/exhaust pair sits symmetric about
// -CamAdvance / 2, or, without a pair, the first lobe sits at 50 (intake) or -50 (exhaust). The
// entries' CamCenterLine follows as 2 x MeasuredCL so the stored table stays consistent. Returns the
// adjustment in cam degrees (0 when nothing changed).
float CalcAndApplyStandAdj(const CamDefHead& def, std::vector<ContentsEntry>& table);

}  // namespace ridgeline
