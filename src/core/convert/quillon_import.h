#pragma once
// Quillon import: text files of one lift value a line (inches, one a degree), one file per lobe,
// the lobe's identity at the end of the file name after a "-": I (intake), E (exhaust) or J
// (journal), in either case, a cylinder 1..12 and optionally a valve letter a, b or c ("CAM-I3",
// "CAM-e4b"). A batch of files goes into one lobe data file named by the first file converted.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/converted_lobe.h"
#include "setup/measurement_setup.h"
#include "setup/valve_train_adj.h"

namespace ridgeline {

struct QuillonIdentity {
    std::int16_t LobeNumber = 0;  // intake cylinder + 100 x letter, exhaust its negative, journal cylinder + 1000
    LobeSlot Slot;                // the slot the setup is asked about: kind 2, 3 or 1, cylinder and letter
};

// The identity in a file name; false when the name is not in the proper format.
bool ParseQuillonName(const std::string& path, QuillonIdentity& out);

// The lobe data file of a batch whose first converted file is `path`: its folder, its name (without
// extension) up to the last "-" (the whole name when the "-" comes first) and ".LBF".
std::string QuillonDestination(const std::string& path);

// One Quillon lobe as converted under `setup`.
ConvertedLobe QuillonLobeOf(std::string_view text, const QuillonIdentity& id, const MeasurementSetup& setup,
                            const AnalysisSettings& settings);

// Converts the selected files in order into one lobe data file; names that are not in the proper
// format and files that cannot be read or written get a message each. Returns the lobes written.
int ConvertQuillonFiles(const std::vector<std::string>& paths, bool openAfter, const MeasurementSetup& setup,
                        const std::array<ValveTrainAdj, 2>& valveTrains, ConversionContext& ctx);

}  // namespace ridgeline
