#pragma once
// Shared pieces of the converter tests: the scripted user interface, and builders of lift tables
// and foreign text files.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lobe/curve_grid.h"
#include "support/lobe_fixtures.h"
#include "support/scratch_dir.h"
#include "support/scripted_ui.h"

namespace ridgeline::convert_testing {

using ScratchFolder = testing::ScratchDir;
using testing::LobeLift;
using testing::ScriptedUi;

// Text of `n` lines made by `line(i)` (i = 0..n-1), each followed by `sep`.
std::string Lines(int n, const std::function<std::string(int)>& line, const std::string& sep = "\r\n");
// "%.8f" with the leading "0" dropped for values below 1 (".41230000"), right-aligned in 11.
std::string Lift8(double value);

void WriteText(const std::string& path, const std::string& text);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::string ReadText(const std::string& path);

}  // namespace ridgeline::convert_testing
