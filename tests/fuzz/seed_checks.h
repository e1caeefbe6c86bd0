#pragma once
// What a seed of each fuzz target must pass to be worth keeping: the reader the target opens with
// accepts it, so that the fuzzer starts from inputs that reach past the first checks. Shared by
// the seed replay test and the corpus generator.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ridgeline::fuzzing {

// The names of the fuzz targets (fuzz_<name>.cpp), each with a corpus folder of that name.
const std::vector<std::string>& FuzzTargetNames();

// Empty when `seed` is a valid input of `target`, otherwise why not.
std::string SeedProblem(std::string_view target, std::span<const std::uint8_t> seed);

}  // namespace ridgeline::fuzzing
