#pragma once
// Text and number formatting shared by the report builders. Every field width is in characters of a
// fixed-pitch font; lengths are held in inches and converted to the display unit here.

#include <string>
#include <string_view>

namespace ridgeline {

// `text` in a field of `w` blanks starting at column (w - length) \ 2 + 1. A text too long to centre
// (w - 1 characters or more) comes back unchanged so that it stays readable.
std::string Center(std::string_view text, int w);
std::string Center80(std::string_view text);
// (w - length) \ 2 + 1 blanks, then the text, without trailing blanks (so the text starts one
// column to the right of where Center puts it).
std::string CenterLP(std::string_view text, int w);
std::string Center80LP(std::string_view text);

// A centerline in crank degrees: |value| with 2 decimals in 7 characters, " BT" when negative,
// else " AT", and "DC" when `full`.
std::string CLFormat(double centerline, bool full);
// An opening or closing point given as a cam angle, shown in crank degrees with its reference
// (" BT", " AT", " AB", " BB") in 10 characters.
std::string DCFormat(double camAngle, bool exhaust, bool opening);

// `value` with `d` decimals right-aligned in w + d + 1 characters (w when d is 0); w <= 0 gives
// no padding and no leading zero. A value that rounds to zero has no minus sign.
std::string NumberText(double value, int w, int d);
// A length given in inches, in the display unit: in millimetres one integer place more and one
// decimal fewer.
std::string LengthText(double inches, int w, int d, bool metric);
// A checking height where a report names it in a label or heading: in inches the bare number as
// the trade writes it ("0.050"), in millimetres with its unit ("1.27 mm"), since a bare 1.27 would
// read as inches to anyone used to the inch reports.
std::string HeightLabel(double inches, bool metric);
// The display unit word of the cam card: "mm" or "Inch".
std::string_view UnitWord(bool metric);

// `text` right-aligned in `width` characters (longer texts are kept whole).
std::string RightAlign(std::string_view text, std::size_t width);
// `text` left-aligned in `width` characters (longer texts are kept whole).
std::string LeftAlign(std::string_view text, std::size_t width);
// Writes `text` into `line` from 1-based `column` without changing the line's length: what
// would pass the end is dropped, as is everything when the column lies outside the line.
void WriteAt(std::string& line, int column, std::string_view text);
// A rule of `width` copies of `c`.
std::string Rule(int width, char c = '-');

}  // namespace ridgeline
