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

// Orders 1..90 of a wave known only at the points where `seen` is true (angles -180..179), such as
// a base circle that covers part of the turn. Waves over an arc are not orthogonal, so a transform
// of the arc alone leaks each order into its neighbours. Instead the orders are fitted by least
// squares over the seen points only (orthogonal least squares): starting from the constant, the
// order that lowers the squared misfit most when added to the fit is added, and all chosen are
// fitted again together, until the next order would add less than 1e-7 in amplitude or lower the
// squared misfit by less than 1e-4 of the arc's own spread, or the fit holds as many orders as the
// arc can carry (one per six points, at most 24). An order whose wave over the arc is more than 70 %
// one the fit already holds is left out, so that the fit stays well conditioned. A chosen order reads its fitted
// amplitude and phase, any other order the amplitude of its own fit to what the fit leaves. Fewer than 3
// seen points give every order 0.
std::vector<Harmonic> HarmonicsOfArc(std::span<const double, 360> values, const std::array<bool, 360>& seen);

// The `count` orders of largest amplitude, largest first (order breaks ties).
std::vector<Harmonic> DominantOrders(const std::vector<Harmonic>& spectrum, std::size_t count);

}  // namespace ridgeline
