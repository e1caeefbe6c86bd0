/*
 * Converts initialisation-file value text to flags, shorts, longs and floats and back. A short
 * that cannot be read raises an error, while the other kinds fall back to 0 or are limited to
 * their range.
 */
#include "storage/ini_values.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "util/error_trace.h"
#include "util/number_scan.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

double Truncated(double v) { return std::trunc(v); }

}  // namespace

bool ParseIniFlag(std::string_view text) { return NumberAtStart(text).value_or(0) != 0; }

std::int16_t ParseIniShort(std::string_view text) {
    auto v = WholeTextNumber(text);
    if (!v) throw RidgelineError(13, "Type mismatch");
    // Truncation is toward zero before the range test: "32767.9" gives 32767 and "-3.7" gives -3.
    double w = Truncated(*v);
    if (w < std::numeric_limits<std::int16_t>::min() || w > std::numeric_limits<std::int16_t>::max())
        throw RidgelineError(6, "Overflow");
    return static_cast<std::int16_t>(w);
}

std::int32_t ParseIniLong(std::string_view text) {
    double w = Truncated(NumberAtStart(text).value_or(0));
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (w < lo) return std::numeric_limits<std::int32_t>::min();
    // Out-of-range values saturate rather than fail: 3e9 gives 2147483647.
    if (w > hi) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(w);
}

float ParseIniFloat(std::string_view text) {
    return static_cast<float>(ClampToSingle(NumberAtStart(text).value_or(0)));
}

std::string FormatIniFlag(bool value) { return value ? "-1" : "0"; }

std::string FormatIniFloat(float value, char decimalSeparator) {
    // Infinity and NaN are written as "0". to_chars gives the shortest form that reads back the
    // same, so 1.5 with ',' becomes "1,5".
    if (!std::isfinite(value)) value = 0;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, r.ptr);
    for (char& c : s)
        if (c == '.') c = decimalSeparator;
    return s;
}

}  // namespace ridgeline
