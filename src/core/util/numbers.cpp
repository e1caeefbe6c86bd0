#include "util/numbers.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace ridgeline {
namespace {

bool g_metric = false;

// Parses the longest number at the start of the text (after blanks); 0 when there is none.
double LeadingNumber(std::string_view text) {
    std::string s(text.substr(0, 64));
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(p, &end);
    if (end == p || !std::isfinite(v)) return 0;
    return v;
}

}  // namespace

void SetMetricDisplay(bool metric) { g_metric = metric; }
bool IsMetricDisplay() { return g_metric; }

double ToDisplay(double inches) { return g_metric ? inches * kMmPerInch : inches; }
double FromDisplay(double value) { return g_metric ? value / kMmPerInch : value; }

double SafeDouble(std::string_view text) { return LeadingNumber(text); }

float SafeSingle(std::string_view text) { return static_cast<float>(ClampToSingle(LeadingNumber(text))); }

std::int32_t SafeLong(std::string_view text) {
    double v = std::nearbyint(LeadingNumber(text));
    if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min()) return 0;
    return static_cast<std::int32_t>(v);
}

std::int16_t SafeShort(std::string_view text) {
    double v = std::nearbyint(LeadingNumber(text));
    if (v > std::numeric_limits<std::int16_t>::max() || v < std::numeric_limits<std::int16_t>::min()) return 0;
    return static_cast<std::int16_t>(v);
}

std::string FixedText(double value, int w, int d) {
    if (!std::isfinite(value)) value = 0;
    int decimals = d > 0 ? d : 0;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    // Drops the sign instead of assigning "0": GCC 12 warns falsely on assigning a one-character
    // literal to a string (-Wrestrict, GCC bug 105329).
    if (d <= 0 && s == "-0") s.erase(0, 1);
    if (w <= 0) {
        // No forced integer digit: "0.25" is written ".25".
        if (s.rfind("0.", 0) == 0) s.erase(0, 1);
        else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
        return s;
    }
    std::size_t width = static_cast<std::size_t>(d > 0 ? w + d + 1 : w);
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

std::string DisplayText(double inches, int w, int d) {
    if (g_metric) return FixedText(ToDisplay(inches), w + 1, d - 1);
    return FixedText(inches, w, d);
}

double ClampToSingle(double value) {
    constexpr double kMax = 3.402823e38;
    if (std::isnan(value)) return value;
    if (value > kMax) return kMax;
    if (value < -kMax) return -kMax;
    return value;
}

int NormAngle(int deg) {
    deg %= 360;
    if (deg > 180) deg -= 360;
    if (deg < -180) deg += 360;
    return deg;
}

double WrapAngle180(double deg) {
    if (!std::isfinite(deg)) return deg;
    deg = std::fmod(deg, 360.0);
    if (deg > 180) deg -= 360;
    if (deg < -180) deg += 360;
    return deg;
}

double WrapAngle360(double deg) {
    if (!std::isfinite(deg)) return deg;
    deg = std::fmod(deg, 720.0);
    if (deg > 360) deg -= 720;
    if (deg < -360) deg += 720;
    return deg;
}

double ArcSin(double x) {
    constexpr double kHalfPi = 3.14159265 / 2;
    if (x >= 1) return kHalfPi;
    if (x <= -1) return -kHalfPi;
    return std::asin(x);
}

double ArcCos(double x) { return 1.570796325 - ArcSin(x); }

}  // namespace ridgeline
