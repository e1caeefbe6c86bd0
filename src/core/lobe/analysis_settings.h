#pragma once
// Program-wide evaluation settings that lobe calculations read (they come from the project file;
// without one the defaults below apply).

#include <array>
#include <cstdint>

namespace ridgeline {

// Distances (inches) of the custom centerline methods: below the peak for "Custom from Max Lift",
// lift heights for "Custom from Base Circle" (value 1 the opening side, value 2 the closing side).
using CustomCenterlineValues = std::array<float, 3>;

inline constexpr CustomCenterlineValues kDefaultCustomCenterlineValues{0.003f, 0.006f, 0.009f};

struct AnalysisSettings {
    // Centerline method given to lobes whose file does not store one ("CL Method", 0..6).
    std::int16_t DefaultCenterlineMethod = 0;
    // Custom values 1..3 ("CLSpec1".."CLSpec3") for lobes.
    CustomCenterlineValues CustomValues = kDefaultCustomCenterlineValues;
    // Custom values 4..6 ("CLSpec4".."CLSpec6") for Spintron lobes.
    CustomCenterlineValues SpintronCustomValues = kDefaultCustomCenterlineValues;
    // Base-circle runout method ("Runout Method"): 0 remove T.I.R., 1 remove half of it,
    // 2 lift zero at compression TDC.
    std::int16_t RunoutMethod = 0;
    // Smoothing passes given to newly measured lobes ("Smoothing").
    std::int16_t Smoothing = 3;
};

}  // namespace ridgeline
