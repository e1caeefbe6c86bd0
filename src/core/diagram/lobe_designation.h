#pragma once
// What the diagram's edit box does to one position when its text is committed: an order number in
// measuring-order mode, a designation ("I3b", "E2", "F1", "J", "Key") in edit mode.

#include <string>
#include <string_view>

#include "setup/shaft_def.h"

namespace ridgeline {

// Cylinders a designation may name; anything else typed after the kind letter means cylinder 1.
inline constexpr int kMaxDesignationCylinder = 16;

// Reads a designation into `slot`. The first character (any case) decides: "I" intake, "E" exhaust,
// "F" F lobe, then the number from the second character on is the cylinder when it lies in 1..16
// (else 1) and the last character "a", "b" or "c" (any case) the valve letter (else none); "J" a
// journal and "K" a keyway, both keeping cylinder and valve letter; blank or anything else empties
// the position. Measured and MeasureOrder are never touched.
void ApplyDesignation(LobeSlot& slot, std::string_view text);

// An order number as the box reads it: leading blanks skipped, then the digits up to the first
// other character; 0 when there are none. 0 means "not in the measuring order".
int ReadOrderNumber(std::string_view text);

// The text without leading and trailing blanks.
std::string_view TrimBlanks(std::string_view text);

}  // namespace ridgeline
