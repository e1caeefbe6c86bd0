#include "dynamics/valve_drive.h"

#include <algorithm>
#include <cmath>

#include "lobe/smooth.h"

namespace ridgeline {
namespace {

// The second derivatives of the periodic cubic spline through `y` (unit spacing):
// M[i-1] + 4 M[i] + M[i+1] = 6 (y[i-1] - 2 y[i] + y[i+1]). The system is strongly diagonally
// dominant, so Gauss-Seidel halves the error each sweep; 80 sweeps reach rounding.
std::array<double, 360> PeriodicSplineSecond(const std::array<double, 360>& y) {
    std::array<double, 360> rhs{}, m{};
    for (int i = 0; i < 360; ++i)
        rhs[static_cast<std::size_t>(i)] =
            6 * (y[static_cast<std::size_t>((i + 359) % 360)] - 2 * y[static_cast<std::size_t>(i)] +
                 y[static_cast<std::size_t>((i + 1) % 360)]);
    for (int sweep = 0; sweep < 80; ++sweep)
        for (int i = 0; i < 360; ++i)
            m[static_cast<std::size_t>(i)] = (rhs[static_cast<std::size_t>(i)] - m[static_cast<std::size_t>((i + 359) % 360)] -
                                              m[static_cast<std::size_t>((i + 1) % 360)]) /
                                             4;
    return m;
}

}  // namespace

ValveDrive::ValveDrive(const CamLobe& lobe) {
    // The lash counts only where a rocker ratio ties the cam's motion to the valve.
    const double ratio = lobe.RockerRatio;
    m_lash = ratio > 0 ? std::max(0.0f, lobe.Lash) : 0.0;
    CurveGrid driven;
    for (int k = kGridMin; k < kGridMax; ++k) {
        const double valve = lobe.CamDataValue(kVLift, k);
        const double inLash = std::clamp(lobe.CamDataValue(kCLift, k) * ratio, 0.0, m_lash);
        driven[k] = static_cast<float>(valve > 0 ? valve : inLash - m_lash);
    }
    driven.CloseLoop();
    Smooth(driven, lobe.Smoothing);

    std::array<double, 360> y{};
    for (int i = 0; i < 360; ++i) y[static_cast<std::size_t>(i)] = driven[i - 180];
    const std::array<double, 360> m = PeriodicSplineSecond(y);
    for (int i = 0; i < 360; ++i) {
        const std::size_t a = static_cast<std::size_t>(i), b = static_cast<std::size_t>((i + 1) % 360);
        m_cubic[a] = {y[a], y[b] - y[a] - (2 * m[a] + m[b]) / 6, m[a] / 2, (m[b] - m[a]) / 6};
        m_valveLift[i - 180] = static_cast<float>(std::max(0.0, y[a]));
        if (y[a] > m_peak) {
            m_peak = y[a];
            m_noseDeg = i - 180;
        }
    }
    m_valveLift.CloseLoop();
    m_derivatives = DeriveLift(m_valveLift);
}

}  // namespace ridgeline
