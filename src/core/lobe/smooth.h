#pragma once
// The smoothing filter applied to lift before it is differentiated (and by measuring).

#include <span>

#include "lobe/curve_grid.h"

namespace ridgeline {

// Smooths a circular sequence in place, `passes` times. The last element stands for the same
// angle as the first (period = size - 1) and stays equal to it. One pass replaces every point by
//   (11 (a[u-1] + a[u+1]) + 4 (a[u-2] + a[u+2]) - 3 (a[u-3] + a[u+3])) / 24
// of the values before the pass; the point itself has weight 0. The filter passes a cubic
// unchanged, so lift and its first derivatives keep their shape while the measuring noise goes.
void Smooth(std::span<float> values, int passes);

// The grid form: 360 independent points, entry 180 equal to entry -180.
inline void Smooth(CurveGrid& grid, int passes) { Smooth(std::span<float>(grid.data(), grid.size()), passes); }

}  // namespace ridgeline
