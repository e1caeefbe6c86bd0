#pragma once
// Constants and small index helpers shared by the lobe calculations.

#include <cmath>

#include "lobe/curve_grid.h"

namespace ridgeline {

// The lobe geometry uses these exact values, so results agree with lobes evaluated before.
inline constexpr double kLobePi = 3.14159265;
inline constexpr double kRadPerDeg = 0.0174532925;
inline constexpr double kDegPerRad = 57.29577957855229;

// Base-circle threshold of the opening and closing points (inches).
inline constexpr float kBaseCircleThreshold = 0.005f;

// A float angle rounded (halves to even) to a whole degree, wrapped onto the grid -180..180.
// Values that are not finite count as 0, so hostile lobes never reach an undefined conversion.
inline int RoundToGridIndex(double deg) {
    if (!std::isfinite(deg)) return 0;
    double r = std::fmod(std::nearbyint(deg), 360.0);
    return WrapGridIndex(static_cast<int>(r));
}

// The whole part (towards minus infinity) of an angle, wrapped onto the grid; `fraction` gets
// deg - floor(deg). Not finite: index 0, fraction 0.
inline int FloorToGridIndex(double deg, double& fraction) {
    if (!std::isfinite(deg)) {
        fraction = 0;
        return 0;
    }
    double b = std::floor(deg);
    fraction = deg - b;
    return WrapGridIndex(static_cast<int>(std::fmod(b, 360.0)));
}

// A float angle brought into -180..180 by one step of 360 either way, as opening and closing
// angles are.
inline double OneTurnInto180(double deg) {
    if (deg > 180) return deg - 360;
    if (deg < -180) return deg + 360;
    return deg;
}

}  // namespace ridgeline
