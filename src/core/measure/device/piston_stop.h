#pragma once
// Top dead centre from two piston-stop readings. The operator turns the engine against a piston
// stop in one direction (reading A) and then in the other (reading B), both wrapped rotary counts;
// TDC lies midway between them. With the encoder on the camshaft of an engine the midpoint is a
// quarter revolution of the camshaft away from the zero the rest of the program expects, so a
// quarter revolution is added. The result is what the rotary zero moves by.

#include <cstdint>

namespace ridgeline {

// `camshaftInEngine`: rotary encoder on the camshaft and test location 1 or 4.
std::int64_t PistonStopZeroShift(std::int64_t a, std::int64_t b, std::int32_t countsPerRev, bool camshaftInEngine);

}  // namespace ridgeline
