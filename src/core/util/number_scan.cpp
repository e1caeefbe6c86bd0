#include "util/number_scan.h"

#include <charconv>
#include <limits>
#include <string>

namespace ridgeline {
namespace {

struct Scan {
    double Value = 0;
    std::size_t End = 0;  // index just after the number
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Scans a number from the start of `text` (after blanks). The digits are copied with "." as the
// separator and handed to from_chars, which reads them independently of any locale.
std::optional<Scan> ScanNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    std::string plain;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') plain += '-';
        ++i;
    }
    std::size_t digits = 0;
    bool separator = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (IsDigit(c)) {
            plain += c;
            ++digits;
        } else if ((c == '.' || c == ',') && !separator) {
            plain += '.';
            separator = true;
        } else {
            break;
        }
    }
    if (digits == 0) return std::nullopt;
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exp = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp += text[j++];
        std::size_t expStart = j;
        while (j < text.size() && IsDigit(text[j])) exp += text[j++];
        if (j > expStart) {
            plain += exp;
            i = j;
        }
    }
    Scan s;
    s.End = i;
    auto r = std::from_chars(plain.data(), plain.data() + plain.size(), s.Value);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when out of range: tell overflow from underflow by
        // the exponent's sign.
        bool tiny = plain.find("e-") != std::string::npos;
        double mag = tiny ? 0.0 : std::numeric_limits<double>::max();
        s.Value = plain.front() == '-' ? -mag : mag;
    } else if (r.ec != std::errc()) {
        return std::nullopt;
    }
    return s;
}

}  // namespace

std::optional<double> NumberAtStart(std::string_view text) {
    auto s = ScanNumber(text);
    if (!s) return std::nullopt;
    return s->Value;
}

std::optional<double> WholeTextNumber(std::string_view text) {
    auto s = ScanNumber(text);
    if (!s) return std::nullopt;
    for (std::size_t i = s->End; i < text.size(); ++i)
        if (!IsBlank(text[i]) && text[i] != '\r' && text[i] != '\n') return std::nullopt;
    return s->Value;
}

}  // namespace ridgeline
