#pragma once
// The conversion modes of the open-lobes dialog without their drawing: which files of a folder each
// mode lists, and the "Convert" of the chosen files through the source's converter.

#include <array>
#include <string>
#include <vector>

#include "setup/measurement_setup.h"
#include "setup/valve_train_adj.h"

namespace ridgeline {

struct ConversionContext;

enum class ConversionMode : int { Contour = 1, DrDr = 2, S96 = 3, Tracer = 4, Quillon = 6 };

// The extension test of the Contour (letter P) and Doctor Doctor (letter C) lists: the name has a
// ".", the extension is the letter (either case) and one or two digits forming 1 to 12.
bool HasNumberedExtension(const std::string& name, char letter);

// The names a mode lists in `folder`, sorted by base name without regard to case (Tracer: the
// base names of its sets).
std::vector<std::string> ConversionFileNames(ConversionMode mode, const std::string& folder);

struct ConversionChoices {
    bool OpenAfter = true;
    bool Metric = false;   // Contour, Doctor Doctor, S96
    bool Swap = false;     // Doctor Doctor
    bool Reverse = false;  // Tracer
    MeasurementSetup Setup;                  // Tracer, Quillon
    std::array<ValveTrainAdj, 2> ValveTrains{};
};

// "Convert": every chosen name of `folder` in list order through the mode's converter, which reports
// its own failures. Returns how many files (Tracer, Quillon: lobes) were converted.
int ConvertChosenFiles(ConversionMode mode, const std::string& folder, const std::vector<std::string>& names,
                       ConversionChoices& choices, ConversionContext& ctx);

}  // namespace ridgeline
