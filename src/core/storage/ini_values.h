#pragma once
// Text forms of the value kinds of initialisation files (flag, short, long, float). Numbers are
// read as util/number_scan.h reads them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/number_scan.h"

namespace ridgeline {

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
