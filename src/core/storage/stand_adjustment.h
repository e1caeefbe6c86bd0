#pragma once
// The stand adjustment of centerlines measured on a plain test stand, applied to a lobe data file's
// contents table.

#include <vector>

#include "lobe/lbf_header.h"
#include "setup/cam_def_head.h"

namespace ridgeline {

// For lobes measured on a plain test stand (TestLocation 0): moves the MeasuredCL (cam degrees) of
// every intake, exhaust and F lobe entry so that an intake/exhaust pair sits symmetric about
// -CamAdvance / 2, or, without a pair, the first lobe sits at 50 (intake) or -50 (exhaust). The
// entries' CamCenterLine follows as 2 x MeasuredCL so the stored table stays consistent. Returns the
// adjustment in cam degrees (0 when nothing changed).
float CalcAndApplyStandAdj(const CamDefHead& def, std::vector<ContentsEntry>& table);

}  // namespace ridgeline
