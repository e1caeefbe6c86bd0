/*
 * Helpers that the converter tests use to build expected text and to move whole files in and out
 * of the scratch folder; none keeps state.
 */
#include "support/convert_test_support.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace ridgeline::convert_testing {

std::string Lines(int n, const std::function<std::string(int)>& line, const std::string& sep) {
    std::string out;
    for (int i = 0; i < n; ++i) out += line(i) + sep;
    return out;
}

// Example: 0.4123 prints as "0.41230000", loses its leading zero to give ".41230000" (9
// characters) and then gains two spaces; -0.5 keeps "-0." because only a leading "0." is cut.
std::string Lift8(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.8f", value);
    std::string s = buf;
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    if (s.size() < 11) s.insert(0, 11 - s.size(), ' ');
    return s;
}

void WriteText(const std::string& path, const std::string& text) {
    // Binary mode keeps "\r\n" line ends byte for byte.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace ridgeline::convert_testing
