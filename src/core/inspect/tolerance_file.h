#pragma once
// The tolerance file (.TOL): a tolerance band as a small text file that a shop can share.
//
//   RIDGELINE TOLERANCE 1
//   # anything after "#" is a comment; blank lines are skipped; keywords in any case
//   UNITS IN                                  IN or MM: the unit of every length below
//   PHASE 0.5                                 phase error limit, cam degrees
//   VELOCITY 0.0002                           velocity error limit, length per cam degree
//   RUNOUT 0.001                              base-circle runout limit (total indicator reading)
//   ZONE LIFT% 0 5 0.0005 -0.0005             zone: kind, from, to, upper limit, lower limit
//   ZONE ANGLE -20 20 0.002 -0.002
//
// LIFT% zones run over percent of the master's largest lift, ANGLE zones over cam degrees from
// the master's centerline (negative on the opening side). The first zone holding a point sets its
// limits. UNITS must come before the first length; a file without it is in inches.
//
// Reading is bounded: at most 64 KiB, 256 characters a line, 32 zones; a number must be finite and
// the band must pass CheckToleranceBand. Any fault rejects the whole file with its line number.

#include <string>
#include <string_view>

#include "inspect/tolerance_band.h"

namespace ridgeline {

inline constexpr int kTolOk = 0;
inline constexpr int kTolFailed = -1;   // the file cannot be read or written
inline constexpr int kTolInvalid = -3;  // not a tolerance file, or a line is wrong

inline constexpr std::size_t kMaxToleranceFileBytes = 64 * 1024;
inline constexpr std::size_t kMaxToleranceLineChars = 256;

struct ToleranceParseError {
    int Line = 0;  // 1-based; 0 for the file as a whole
    std::string Text;
};

// Parses the text of a tolerance file. On failure `band` is untouched and `error` says why.
bool ParseToleranceText(std::string_view text, ToleranceBand& band, ToleranceParseError& error);
// The text of a tolerance file for `band`, lengths in millimetres when `metric`.
std::string FormatToleranceText(const ToleranceBand& band, bool metric);

// Reads a tolerance file: kTolOk, kTolFailed (unreadable or missing) or kTolInvalid (with `error`).
int ReadToleranceFile(const std::string& path, ToleranceBand& band, ToleranceParseError& error);
// Writes it crash-safely: kTolOk or kTolFailed (the old file then stays as it was).
int WriteToleranceFile(const std::string& path, const ToleranceBand& band, bool metric);

}  // namespace ridgeline
