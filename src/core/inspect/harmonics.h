#pragma once
// Harmonic analysis of a curve over one revolution: the waves per revolution (orders) that show
// grinder chatter, wheel imbalance and a bent shaft.

#include <array>
#include <span>
#include <vector>

#include "lobe/curve_grid.h"

namespace ridgeline {

inline constexpr int kHarmonicOrders = 90;

struct Harmonic {
    int Order = 0;         // waves per revolution
    double Amplitude = 0;  // half the peak-to-peak of the wave, in the curve's unit
    double Phase = 0;      // degrees, -180..180: the wave is Amplitude * cos(Order * angle + Phase)
};

// Orders 1..90 of the 360 independent points of a curve (grid angles -180..179, entry 180 ignored),
// by a discrete Fourier transform.
std::vector<Harmonic> HarmonicsOf(const CurveGrid& curve);
// The same of 360 values for angles -180..179.
std::vector<Harmonic> HarmonicsOf(std::span<const double, 360> values);

// The `count` orders of largest amplitude, largest first (order breaks ties).
std::vector<Harmonic> DominantOrders(const std::vector<Harmonic>& spectrum, std::size_t count);

}  // namespace ridgeline
