#pragma once
// The printable page as the report builders see it: measured in lines and characters of the
// fixed-pitch report font. The desktop program fills it from the real printer (printable height over
// the height of "Ag", printable width over the width of one "M"); tests and the command-line tool
// give it directly.

namespace ridgeline {

struct PageGeometry {
    // Printable height in text lines; 0 or less when the font height could not be measured.
    double Lines = 0;
    // Printable width in characters.
    double Columns = 80;
};

}  // namespace ridgeline
