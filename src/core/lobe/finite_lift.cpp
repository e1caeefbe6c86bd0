#include "lobe/finite_lift.h"

#include <cmath>

namespace ridgeline {

std::optional<int> FirstNonFiniteLift(const CamLobe& lobe) {
    for (int k = kGridMin; k <= kGridMax; ++k)
        if (!std::isfinite(lobe.Raw()[k])) return k;
    return std::nullopt;
}

std::optional<std::string> NonFiniteLiftText(const CamLobe& lobe, std::string_view name) {
    const std::optional<int> at = FirstNonFiniteLift(lobe);
    if (!at) return std::nullopt;
    return "The lift of " + std::string(name) + " is not a finite number at degree " + std::to_string(*at);
}

}  // namespace ridgeline
