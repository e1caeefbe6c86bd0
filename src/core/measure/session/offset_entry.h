#pragma once
// The two offset boxes of the measuring window's dialogs, without their drawing: how each shows a
// length held in inches and how an entry in the display unit comes back to inches. Both boxes
// reformat what was typed when they are left, so the operator sees the value that was taken.
//
//   "Linear Offset" of the Linear Encoder Offset dialog: 5 decimals in inches, 4 in millimetres.
//   "Linear Offset" of the Raw ASCII Output dialog: 2 integer digits (zero-filled) and 4 decimals
//   in inches, 3 in millimetres, as the raw data file's first line writes it.

#include <string>
#include <string_view>

namespace ridgeline {

inline constexpr std::string_view kLinearOffsetTitle = "Linear Encoder Offset";
inline constexpr std::string_view kUseLinearOffsetText = "Use linear offset to calculate base circle radius";
inline constexpr std::string_view kLinearOffsetCaption = "Linear Offset";
inline constexpr std::string_view kLinearOffsetExplanation[] = {
    "Linear Offset is the distance from the center of the camshaft to the point at which the linear "
    "sensor is zeroed. ",
    "A simple way to do this is to zero the linear encoder with the follower on a journal.  Then enter "
    "half of the journal diameter as the offset.",
    "If the checkbox above is checked, then the program will calculate the base circle diameter for you.",
};

inline constexpr std::string_view kRawOutputTitle = "Raw ASCII Output";

// An entry in the display unit to inches; text that is not a number counts as 0.
double OffsetEntryInches(std::string_view text, bool metric);

std::string FormatLinearOffset(double inches, bool metric);
std::string FormatRawOffset(double inches, bool metric);

enum class OffsetBox { LinearEncoder, RawOutput };
std::string FormatOffset(OffsetBox box, double inches, bool metric);
// The offset once the box is left. A box still showing `current` keeps it to its last digit (the
// box shows it rounded); anything typed is read in the display unit.
double OffsetAfterEntry(OffsetBox box, std::string_view text, double current, bool metric);

}  // namespace ridgeline
