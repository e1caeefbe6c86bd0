#pragma once
// Text forms of the value kinds of initialisation files (flag, short, long, float), and the number
// parsing they share with the program's entry boxes.
//
// Numbers are read with either "." or "," as the decimal separator, so a file written on a system
// that uses "," (Line Step = 1,5) reads the same as one written with ".". A number is: optional
// blanks, an optional sign, digits with at most one separator, and an optional exponent
// ("1E-05"). Hexadecimal forms, "inf" and "nan" are not numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ridgeline {

// The number the text starts with; nullopt when it does not start with one. Values beyond the
// range of a double come back as plus or minus the largest double.
std::optional<double> NumberAtStart(std::string_view text);
// The number when the whole text (blanks at either end aside) is one; nullopt otherwise.
std::optional<double> WholeTextNumber(std::string_view text);

// flag: true when the text is a number other than 0; text that is no number counts as 0.
bool ParseIniFlag(std::string_view text);
// short: the whole part of the number. Text that is no number raises RidgelineError 13
// ("Type mismatch"), a whole part outside -32768..32767 raises RidgelineError 6 ("Overflow").
std::int16_t ParseIniShort(std::string_view text);
// long: the whole part of the number, limited to the 32-bit range; text that is no number gives 0.
std::int32_t ParseIniLong(std::string_view text);
// float: the number, limited to the range of a float; text that is no number gives 0.
float ParseIniFloat(std::string_view text);

// "-1" or "0".
std::string FormatIniFlag(bool value);
// The shortest text that reads back as the same float, with `decimalSeparator` for the point.
std::string FormatIniFloat(float value, char decimalSeparator = '.');

}  // namespace ridgeline
