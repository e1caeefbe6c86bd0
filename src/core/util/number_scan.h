#pragma once
// The number parsing that initialisation files and the program's entry boxes share.
//
// Numbers are read with either "." or "," as the decimal separator, so a file written on a system
// that uses "," (Line Step = 1,5) reads the same as one written with ".". A number is: optional
// blanks, an optional sign, digits with at most one separator, and an optional exponent
// ("1E-05"). Hexadecimal forms, "inf" and "nan" are not numbers. No locale is consulted.

#include <optional>
#include <string_view>

namespace ridgeline {

// The number the text starts with; nullopt when it does not start with one. Values beyond the
// range of a double come back as plus or minus the largest double.
std::optional<double> NumberAtStart(std::string_view text);
// The number when the whole text (blanks at either end aside) is one; nullopt otherwise.
std::optional<double> WholeTextNumber(std::string_view text);

}  // namespace ridgeline
