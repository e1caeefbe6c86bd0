#pragma once
// Number parsing, fixed-width formatting, angles and the display unit.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ridgeline {

inline constexpr double kMmPerInch = 25.4;

// The display unit belongs to the graph options; lengths are held in inches everywhere else.
void SetMetricDisplay(bool metric);
bool IsMetricDisplay();

// Inches to the display unit and back.
double ToDisplay(double inches);
double FromDisplay(double value);

// Every number read from or written to files, settings, reports and the command line goes through
// these, with "." as the decimal point whatever the user's locale: the desktop program's toolkit sets
// the C library's locale from the environment at start-up, so strtod and printf would read "0.25" as
// 0 and write "108,50" on a comma-decimal desktop.

// The number at the start of the text (leading blanks, then an optional sign, digits with one ".",
// an optional exponent); nullopt when it holds none or the number is not finite. `used` receives the
// characters read, blanks included.
std::optional<double> ParseNumberPrefix(std::string_view text, std::size_t* used = nullptr);
// printf's "%.*f" and "%.*g" in the "C" locale.
std::string DecimalText(double value, int decimals);
std::string SignificantText(double value, int digits);
// "%0*.*f" in the "C" locale: zeros after the sign up to `width` characters.
std::string ZeroPaddedText(double value, int width, int decimals);
// DecimalText, without the sign when the value rounds to zero ("-0.00" reads "0.00").
std::string UnsignedZeroText(double value, int decimals);

// The number at the start of the text (leading blanks allowed), or 0 when it holds none.
float SafeSingle(std::string_view text);
std::int32_t SafeLong(std::string_view text);
std::int16_t SafeShort(std::string_view text);
double SafeDouble(std::string_view text);

// `value` with d decimals (no point when d <= 0) and, when w > 0, at least one integer digit,
// padded on the left to w + d + 1 characters (w when d = 0). w <= 0: no padding, no forced digit.
std::string FixedText(double value, int w, int d);
// FixedText of ToDisplay(inches); in metric one more integer place and one decimal fewer.
std::string DisplayText(double inches, int w, int d);

// Limits a double to the range of a 32-bit float.
double ClampToSingle(double value);

// Whole degrees into -180..180 by adding or subtracting 360.
int NormAngle(int deg);
// Float degrees into -180..180 by steps of 360.
double WrapAngle180(double deg);
// Float degrees into -360..360 by steps of 720.
double WrapAngle360(double deg);

// Arc sine and cosine that saturate outside -1..1 (with pi as 3.14159265).
double ArcSin(double x);
double ArcCos(double x);

// Rounds halves to even (the default rounding mode).
inline double RoundHalfEven(double x);

}  // namespace ridgeline

#include <cmath>
inline double ridgeline::RoundHalfEven(double x) { return std::nearbyint(x); }
