/*
 * Builds the correction a grinder is given from a measured error. RampTaper maps the master's lift
 * to a 0..1 weight, BandLimited rebuilds a turn from its mean and its harmonics up to a chosen
 * order, and TaperedBandLimited applies the taper, band-limits, then applies the taper again.
 */
#include "inspect/correction_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "inspect/harmonics.h"

namespace ridgeline {

TurnValues RampTaper(const TurnValues& masterLift, const RampTaperHeights& heights) {
    TurnValues t{};
    // Floored so that Top at or below Foot does not divide by zero; the taper then becomes a step
    // at Foot.
    const double span = std::max(heights.Top - heights.Foot, 1e-9);
    for (std::size_t j = 0; j < t.size(); ++j) {
        const double x = std::clamp((masterLift[j] - heights.Foot) / span, 0.0, 1.0);
        // Quintic smoothstep 10x^3 - 15x^4 + 6x^5: 0 at x=0 and 1 at x=1, with zero slope and
        // curvature at both ends; x=0.5 gives 0.125*(10 - 6) = 0.5.
        t[j] = x * x * x * (10 + x * (-15 + 6 * x));
    }
    return t;
}

TurnValues BandLimited(const TurnValues& values, int maxOrder) {
    double mean = 0;
    for (double v : values) mean += v;
    // The mean is the order-0 term, so every output starts from it.
    mean /= static_cast<double>(values.size());
    TurnValues out;
    out.fill(mean);
    const std::vector<Harmonic> spectrum = HarmonicsOf(std::span<const double, 360>(values));
    constexpr double kRad = std::numbers::pi / 180;
    for (const Harmonic& h : spectrum) {
        // The loop stops at the first harmonic above maxOrder and never looks at later entries.
        if (h.Order > maxOrder) break;
        for (std::size_t j = 0; j < out.size(); ++j) {
            // Index j is grid angle j + kGridMin, which is the angle each cosine is evaluated at.
            const double angle = static_cast<double>(j) + kGridMin;
            out[j] += h.Amplitude * std::cos((h.Order * angle + h.Phase) * kRad);
        }
    }
    return out;
}

TurnValues TaperedBandLimited(const TurnValues& error, const TurnValues& taper, int maxOrder) {
    TurnValues faded{};
    // Fading before the filter keeps the base circle's values out of the series.
    for (std::size_t j = 0; j < faded.size(); ++j) faded[j] = taper[j] * error[j];
    TurnValues out = BandLimited(faded, maxOrder);
    // Fading after it removes the ringing the truncated series leaves on the base circle.
    for (std::size_t j = 0; j < out.size(); ++j) out[j] *= taper[j];
    return out;
}

}  // namespace ridgeline
