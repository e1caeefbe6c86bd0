#pragma once
// A lobe whose lift holds NaN or an infinity (a damaged or hand-made file) must never reach an
// analysis: every comparison with NaN is false, so limits would pass and extremes vanish.

#include <optional>
#include <string>
#include <string_view>

#include "lobe/cam_lobe.h"

namespace ridgeline {

// The first raw angle at which the lobe's measured lift is not a finite number, or nothing.
std::optional<int> FirstNonFiniteLift(const CamLobe& lobe);

// "The lift of NAME is not a finite number at degree K", or nothing when the lift is finite
// everywhere.
std::optional<std::string> NonFiniteLiftText(const CamLobe& lobe, std::string_view name);

}  // namespace ridgeline
