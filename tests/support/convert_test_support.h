#pragma once
// Shared pieces of the converter tests: a scratch folder, a user interface with scripted answers,
// and builders of lift tables and foreign text files.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lobe/curve_grid.h"
#include "util/user_interface.h"

namespace ridgeline::convert_testing {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    std::string Folder() const { return m_dir.string() + "/"; }

private:
    std::filesystem::path m_dir;
};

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

// A smooth lobe of height `height` peaking at `peakDeg` (any real angle), rising over `openSpan`
// degrees and falling over `closeSpan` degrees, on base circle `base`. Lift at angle `deg`.
double LobeLift(double deg, double peakDeg, double height, double openSpan, double closeSpan, double base = 0);

// Text of `n` lines made by `line(i)` (i = 0..n-1), each followed by `sep`.
std::string Lines(int n, const std::function<std::string(int)>& line, const std::string& sep = "\r\n");
// "%.8f" with the leading "0" dropped for values below 1 (".41230000"), right-aligned in 11.
std::string Lift8(double value);

void WriteText(const std::string& path, const std::string& text);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::string ReadText(const std::string& path);

}  // namespace ridgeline::convert_testing
