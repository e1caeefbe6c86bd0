/*
 * Reads and writes numbers as text with from_chars and to_chars, so the C library's locale never
 * changes the decimal point. It also keeps the process-wide display-unit flag and a few angle and
 * arc helpers. ParseNumberPrefix is the one reader, and LeadingNumber turns its nullopt into 0 for
 * the Safe converters. Printed is the one writer: DecimalText and SignificantText wrap it, and
 * ZeroPaddedText, UnsignedZeroText and FixedText reshape DecimalText's output. DisplayText
 * combines the unit flag with FixedText.
 */
#include "util/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace ridgeline {
namespace {

// Set only by SetMetricDisplay. ToDisplay, FromDisplay and DisplayText all read it, so flipping it
// changes every later conversion at once.
bool g_metric = false;

// Parses the longest number at the start of the text (after blanks); 0 when there is none.
double LeadingNumber(std::string_view text) { return ParseNumberPrefix(text.substr(0, 64)).value_or(0); }

// The characters C's isspace accepts in the "C" locale, tested without consulting any locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Large enough for "%.*f" of the largest double with `decimals` decimals.
std::string Printed(double value, std::chars_format format, int precision) {
    // A negative precision is treated as 0. The buffer holds the integer digits of the largest
    // double (max_exponent10 of them), the decimals, and a few characters for sign, point and
    // exponent. r.ptr then marks where the written text ends.
    precision = std::max(precision, 0);
    std::string buf(static_cast<std::size_t>(std::numeric_limits<double>::max_exponent10 + 8 + precision), '\0');
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, format, precision);
    buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
    return buf;
}

}  // namespace

std::optional<double> ParseNumberPrefix(std::string_view text, std::size_t* used) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    // from_chars takes a leading "-" but no "+".
    const std::size_t start = i;
    // The "+" is skipped by hand; "+-5" is refused rather than read as -5.
    if (i < text.size() && text[i] == '+') {
        ++i;
        if (i < text.size() && text[i] == '-') return std::nullopt;
    }
    double v = 0;
    const auto r = std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::general);
    // When the value is out of range, ptr still points past the matched text, so the characters
    // from the sign onward can be searched for a negative exponent: "1e-400" gives 0, while
    // "1e400" gives nullopt.
    if (r.ec == std::errc::result_out_of_range) {
        // Below the smallest double: zero. Above the largest: no number, as for an infinity.
        const std::string_view digits(text.data() + start, static_cast<std::size_t>(r.ptr - (text.data() + start)));
        if (digits.find("e-") == std::string_view::npos && digits.find("E-") == std::string_view::npos)
            return std::nullopt;
        v = 0;
    } else if (r.ec != std::errc() || !std::isfinite(v)) {
        return std::nullopt;
    }
    // The count starts at the beginning of `text`, so leading blanks and a "+" are included.
    if (used) *used = static_cast<std::size_t>(r.ptr - text.data());
    return v;
}

std::string DecimalText(double value, int decimals) { return Printed(value, std::chars_format::fixed, decimals); }

std::string SignificantText(double value, int digits) {
    // printf treats a precision of 0 as 1.
    return Printed(value, std::chars_format::general, std::max(digits, 1));
}

std::string ZeroPaddedText(double value, int width, int decimals) {
    std::string s = DecimalText(value, decimals);
    // Nothing is padded when the text already fills the width or the value is infinite or NaN.
    // Example: -3.5 with width 7 and 2 decimals turns "-3.50" into "-003.50", with the zeros after
    // the sign.
    if (!std::isfinite(value) || s.size() >= static_cast<std::size_t>(std::max(width, 0))) return s;
    const std::size_t sign = (s[0] == '-') ? 1 : 0;
    s.insert(sign, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

std::string UnsignedZeroText(double value, int decimals) {
    std::string s = DecimalText(value, decimals);
    // Only text made entirely of "-", "0" and "." loses its sign: "-0.00" becomes "0.00", but
    // "-0.01" keeps it.
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

void SetMetricDisplay(bool metric) { g_metric = metric; }
bool IsMetricDisplay() { return g_metric; }

double ToDisplay(double inches) { return g_metric ? inches * kMmPerInch : inches; }
double FromDisplay(double value) { return g_metric ? value / kMmPerInch : value; }

double SafeDouble(std::string_view text) { return LeadingNumber(text); }

float SafeSingle(std::string_view text) { return static_cast<float>(ClampToSingle(LeadingNumber(text))); }

std::int32_t SafeLong(std::string_view text) {
    // Rounds to nearest, with halves to even in the default rounding mode, so "2.5" gives 2. A
    // value outside the 32-bit range gives 0, not the nearest limit.
    double v = std::nearbyint(LeadingNumber(text));
    if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min()) return 0;
    return static_cast<std::int32_t>(v);
}

std::int16_t SafeShort(std::string_view text) {
    // Same as SafeLong, but with the 16-bit range: "40000" gives 0.
    double v = std::nearbyint(LeadingNumber(text));
    if (v > std::numeric_limits<std::int16_t>::max() || v < std::numeric_limits<std::int16_t>::min()) return 0;
    return static_cast<std::int16_t>(v);
}

std::string FixedText(double value, int w, int d) {
    // Infinity and NaN print as 0.
    if (!std::isfinite(value)) value = 0;
    std::string s = DecimalText(value, d > 0 ? d : 0);
    // Drops the sign instead of assigning "0": GCC 12 warns falsely on assigning a one-character
    // literal to a string (-Wrestrict, GCC bug 105329).
    if (d <= 0 && s == "-0") s.erase(0, 1);
    if (w <= 0) {
        // No forced integer digit: "0.25" is written ".25".
        if (s.rfind("0.", 0) == 0) s.erase(0, 1);
        else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
        return s;
    }
    // Example: 1.5 with w 3 and d 2 is "1.50", padded to 6 characters as "  1.50". Text longer
    // than the width is left whole.
    std::size_t width = static_cast<std::size_t>(d > 0 ? w + d + 1 : w);
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

std::string DisplayText(double inches, int w, int d) {
    // Example: 1 inch with w 3 and d 3 prints 25.4 with w 4 and d 2, giving "25.40" padded to 7
    // characters.
    if (g_metric) return FixedText(ToDisplay(inches), w + 1, d - 1);
    return FixedText(inches, w, d);
}

double ClampToSingle(double value) {
    constexpr double kMax = 3.402823e38;
    // NaN passes through unchanged; infinities are clamped like any other value.
    if (std::isnan(value)) return value;
    if (value > kMax) return kMax;
    if (value < -kMax) return -kMax;
    return value;
}

int NormAngle(int deg) {
    // C++ % keeps the dividend's sign, so the value lies in -359..359 before the two corrections.
    // For example, 190 gives -170, -190 gives 170, and 540 gives 180.
    deg %= 360;
    if (deg > 180) deg -= 360;
    if (deg < -180) deg += 360;
    return deg;
}

double WrapAngle180(double deg) {
    if (!std::isfinite(deg)) return deg;
    // Infinities and NaN are returned as they came, since fmod would turn them into NaN. Example:
    // 400 becomes 40.
    deg = std::fmod(deg, 360.0);
    if (deg > 180) deg -= 360;
    if (deg < -180) deg += 360;
    return deg;
}

double WrapAngle360(double deg) {
    if (!std::isfinite(deg)) return deg;
    // Example: 400 is unchanged by fmod, then lies above 360 and becomes -320.
    deg = std::fmod(deg, 720.0);
    if (deg > 360) deg -= 720;
    if (deg < -360) deg += 720;
    return deg;
}

double ArcSin(double x) {
    constexpr double kHalfPi = 3.14159265 / 2;
    // Inputs at or beyond ±1 return ±pi/2 built from the truncated pi, where asin would give NaN
    // beyond ±1.
    if (x >= 1) return kHalfPi;
    if (x <= -1) return -kHalfPi;
    return std::asin(x);
}

// Uses the same truncated pi/2 as ArcSin, so ArcCos(1) is 0 and ArcCos(-1) is 3.14159265.
double ArcCos(double x) { return 1.570796325 - ArcSin(x); }

}  // namespace ridgeline
