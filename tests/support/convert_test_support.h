#pragma once
// Shared pieces of the converter tests: a user interface with scripted answers,
// and builders of lift tables and foreign text files.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lobe/curve_grid.h"
#include "support/lobe_fixtures.h"
#include "support/scratch_dir.h"
#include "util/user_interface.h"

namespace ridgeline::convert_testing {

using ScratchFolder = testing::ScratchDir;

// Records what the converters tell and asks; answers questions from a queue (No when empty).
class ScriptedUi : public UserInterface {
public:
    void Message(std::string_view text, std::string_view title, MsgIcon icon) override;
    Answer Ask(std::string_view text, std::string_view title, MsgIcon icon, bool withCancel) override;
    void Beep() override { ++Beeps; }

    std::vector<std::string> Messages;
    std::vector<std::string> MessageTitles;
    std::vector<std::string> Questions;
    std::deque<Answer> Answers;
    int Beeps = 0;
};

using testing::LobeLift;

// Text of `n` lines made by `line(i)` (i = 0..n-1), each followed by `sep`.
std::string Lines(int n, const std::function<std::string(int)>& line, const std::string& sep = "\r\n");
// "%.8f" with the leading "0" dropped for values below 1 (".41230000"), right-aligned in 11.
std::string Lift8(double value);

void WriteText(const std::string& path, const std::string& text);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::string ReadText(const std::string& path);

}  // namespace ridgeline::convert_testing
