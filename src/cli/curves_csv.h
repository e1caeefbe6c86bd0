#pragma once
// The `curves` CSV of a lobe (also what `spintron` prints): every curve at each whole cam degree.

#include <iosfwd>

#include "lobe/cam_lobe.h"

namespace ridgeline::cli {

inline constexpr const char* kCurvesCsvHeader =
    "deg,raw,c_lift,c_vel,c_acc,c_jerk,v_lift,v_vel,v_acc,v_jerk,runout,deviation,press_ang,rad_curve,true_deg";

// The header and 361 rows for the lobe's grid -180..180, each value as CamDataValue gives it with 9
// significant digits. A row stands for the true cam angle `deg` plus the lobe's fractional shift,
// the angle the graph's value line reads; the last column gives it. Lengths (and lengths per degree) are in the display unit: millimetres under --metric.
void WriteCurvesCsv(std::ostream& out, const CamLobe& lobe);

}  // namespace ridgeline::cli
