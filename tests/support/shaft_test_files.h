#pragma once
// Lobe data files of whole camshafts for the phasing, batch and end-view tests and benchmarks,
// written through the program's own lobe file writer under a given setup.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "setup/measurement_setup.h"

namespace ridgeline::testing {

// A four-cylinder engine setup (test location 1, so no stand adjustment) with one shaft holding,
// front to back, a keyway, then per cylinder an intake and an exhaust lobe between journals.
// `crankAngles` are the throws of cylinder-map positions 1..4 (map 1, 3, 4, 2).
MeasurementSetup FourCylinderEngine(std::array<float, 4> crankAngles = {0, 180, 360, 540});

struct ShaftFileLobe {
    int Shaft = 1;
    int Lobe = 1;
    float MeasuredCL = 0;
    std::function<double(double)> Lift;  // raw lift by raw angle, nose at 0
    float Runout = 0;
    std::int16_t Smoothing = 0;
};

// Writes the lobes, then the keyway angle of each shaft that has one, and marks the file finished.
// Returns the lobe file's error flag (0 when every write succeeded).
int WriteShaftFile(const std::string& path, const MeasurementSetup& setup,
                   const std::vector<ShaftFileLobe>& lobes,
                   const std::array<std::optional<float>, 4>& keyways = {});

}  // namespace ridgeline::testing
