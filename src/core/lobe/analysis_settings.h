#pragma once
// Program-wide evaluation settings that lobe calculations read (they come from the project file).

#include <array>
#include <cstdint>

namespace ridgeline {

struct AnalysisSettings {
    // Centerline method given to lobes whose file does not store one.
    std::int16_t DefaultCenterlineMethod = 0;
    // Custom values 1..3 of the centerline methods "Custom from Max Lift" and "Custom from Base Circle".
    std::array<float, 3> CustomValues{0.05f, 0.1f, 0.2f};
};

}  // namespace ridgeline
