#pragma once
// How much undo history the program keeps: a number of steps and the memory their file copies
// take. A lobe data file of a full camshaft is close to a megabyte and every step holds two copies,
// so the byte budget, not the step count, is usually what drops the oldest steps.

#include <cstddef>
#include <span>

namespace ridgeline {

struct UndoLimits {
    std::size_t MaxSteps = 100;
    std::size_t MaxBytes = std::size_t{64} << 20;
};

// How many of the oldest steps must go (`stepBytes` holds each step's size, oldest first) so that
// the rest keep within `limits`. The newest step always stays, however large it is.
std::size_t OldestStepsOverLimits(std::span<const std::size_t> stepBytes, const UndoLimits& limits);

}  // namespace ridgeline
