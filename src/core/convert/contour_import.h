#pragma once
// Contour import: the binary "P" files of the earlier Contour program, one file per cylinder
// holding an intake and an exhaust lobe. All numbers little-endian; Single = 4-byte float.
//
// | item             | position                                    | meaning                                |
// | magic (optional) | 0, 4 bytes                                  | 1E 1E 41 1E or 1E 1E 42 1E: long form  |
// | notes            | 0 (short) or 4 (long), 960 bytes            | the lobes' notes                       |
// | (reserved)       | long form: 480 bytes after the notes        | skipped                                |
// | version          | C = 960 (short) or 1444 (long), Single      | 1.01 1.02 1.20 1.21 1.22 1.23 100.1    |
// |                  |                                             | 100.22 100.23; anything else: refused  |
// | intake block     | C + 4                                       | lobe block                             |
// | exhaust block    | C + 1460 + 4 x (360 above 1.02, else        | lobe block                             |
// |                  |   the intake block's count + 1)             |                                        |
// | offset angle A   | L - 4 - d, Single (L = file length)         | d by version                           |
// | runout           | L - 4 - r, Single; intake 4 bytes earlier   | r by version; none in 1.01 and 1.20    |
// | speed centerline | L - 3 (100.1), L - 47 (100.22), Single      | versions above 100 but 100.23          |
// | stored centerline| 6784/6788 (1.23), 7252/7300 (100.23)        | intake/exhaust, crank degrees          |
//
// Lobe block at B: Single count n; Single centerline c; 8 bytes; 1440 bytes above 1.02, else
// 4 x n + 4, skipped; 360 Singles of lift, inches, one a degree. The intake block is followed by
// 4 bytes and a Single angle E; for the exhaust lobe E is the intake block's centerline.

#include <cstdint>
#include <span>
#include <string>

#include "convert/converted_lobe.h"
#include "lobe/curve_grid.h"

namespace ridgeline {

enum class ContourSide { Intake, Exhaust };

struct ContourLobe {
    CurveGrid Lift;          // inches, the file's centerline near 0
    float Centerline = 0;    // cam degrees, positive for intake, negative for exhaust
    float Runout = 0;        // inches
    std::int16_t RawOpenDeg = 0;
    std::int16_t RawCloseDeg = 0;
    std::string Notes;       // the file's 960 characters
};

// False when the file is refused: 959 bytes or less, an unknown version, a block or value beyond
// the end of the file, or a centerline or angle that is not a number.
bool ReadContourLobe(std::span<const std::uint8_t> bytes, ContourSide side, ContourLobe& out);

// The text the open-lobes dialog shows for a Contour file: its notes, or "*** ERROR READING FILE ***".
std::string ContourNotesText(const std::string& path);

// Converts one P file (extension P and the cylinder number) into the lobe data file named like it
// with ".LBF": intake lobe +cylinder and exhaust lobe -cylinder, each with the file's notes; other
// lobes of an existing destination stay. Returns false when the file was refused or a write failed
// (the conversion then ends without a message, as the dialog's notes display shows the problem).
bool ConvertContourFile(const std::string& path, bool openAfter, ConversionContext& ctx);

}  // namespace ridgeline
