#pragma once
// Undamped natural frequencies of a chain of lumped masses joined by springs: mass i sits between
// spring i and spring i + 1, spring 0 ties the first mass to a fixed point and the last spring ties
// the last mass to another; a spring of 0 leaves that end free. Any consistent units serve (kg with
// N/m, or lbf s^2/in with lbf/in); the frequencies come out in cycles per unit of time.

#include <span>
#include <vector>

namespace ridgeline {

// The frequencies in ascending order, one per mass; empty when the chain is malformed (spring count
// not mass count + 1, a mass not above 0, a spring below 0). A free chain has a frequency of 0.
std::vector<double> ChainNaturalFrequencies(std::span<const double> masses, std::span<const double> springs);

}  // namespace ridgeline
