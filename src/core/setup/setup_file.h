#pragma once
// The measurement setup file (.CDF): one MeasurementSetup and, from version B on, its two
// ValveTrainAdj records (intake first). Versions A, B and C read; the writer always writes C.
//
// Layout (little-endian; Integer 16-bit, Single 32-bit float, Boolean 16-bit -1/0):
// | off  | size | content                                                                  |
// |    0 |    5 | "C2cdf"                                                                  |
// |    5 |    1 | 0x1E                                                                     |
// |    6 |    1 | version letter "A", "B" or "C"                                           |
// |    7 |   30 | Name, zero-padded                                                        |
// |   37 |    2 | TestLocation (-1 reads as 1)                                             |
// |   39 |    2 | RotaryOnCrank (-1 reads as 1)                                            |
// |   41 |    2 | LinearOnValve (Boolean)                                                  |
// |   43 |    2 | MotionFlags                                                              |
// |   45 |    2 | CamCount                                                                 |
// |   47 |    2 | CylinderCount                                                            |
// |   49 |    2 | IntakeValves                                                             |
// |   51 |    2 | ExhaustValves                                                            |
// |   53 |    2 | VBlock, written 1 or 0 (any non-zero reads true)                         |
// |   55 |    2 | ValveLayout                                                              |
// |   57 |    4 | CamAdvance (or the TDC offset)                                           |
// |   61 |    4 | PistonAngle                                                              |
// |   65 |   48 | shaft names 1..4, 12 bytes each, zero-padded                             |
// |  113 |   48 | for e = 0..5: Lash[e], RockerRatio[e] (Single each)                      |
// |  161 |   48 | BoreAngles[0..11]                                                        |
// |  209 |  128 | for p = 1..16: CylinderMap[p] (2), FiringOrder[p] (2), CrankAngles[p] (4) |
// |  337 |  560 | slots: for slot 1..70, for shaft 1..4: kind x 256 + letter x 32 + cylinder |
// |  897 |  560 | measuring order: entry k = shaft x 256 + slot of the slot measured k-th  |
// |      |      | (280 entries in C; 96 in A and B, which moves what follows to 1089)      |
// | 1457 |   96 | ValveTrainAdj intake, exhaust (48 bytes each; absent in version A)        |
// | 1553 |    1 | one zero byte                                                            |
//
// Content lengths: A 1089, B 1185, C 1553 bytes; the writer adds the trailing zero (1554).
// Names are stored as the bytes of the in-memory text (cut to 30 and 12 bytes); reading drops
// zero bytes and blanks at both ends. KeyRefLobe is not stored; reading leaves it as it was.
// Measured is never stored and reads false.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "setup/measurement_setup.h"
#include "setup/valve_train_adj.h"

namespace ridgeline {

using ValveTrainPair = std::array<ValveTrainAdj, 2>;  // 0 intake, 1 exhaust

inline constexpr int kCdfRead = -1;
inline constexpr int kCdfWrite = 0;

inline constexpr std::size_t kCdfLengthA = 1089;
inline constexpr std::size_t kCdfLengthB = 1185;
inline constexpr std::size_t kCdfLengthC = 1553;
inline constexpr int kCdfOrderEntriesAB = 96;
inline constexpr int kCdfOrderEntriesC = 280;

// The whole file of version C, trailing zero byte included.
std::vector<std::uint8_t> EncodeSetupFile(const MeasurementSetup& setup, const ValveTrainPair& valveTrain);
// Reads a file image of version A, B or C into the records. False when the header does not match
// or the image is shorter than its version's content; the records are then unchanged. Version A
// leaves `valveTrain` unchanged.
bool DecodeSetupFile(std::span<const std::uint8_t> bytes, MeasurementSetup& setup, ValveTrainPair& valveTrain);

// Reads (direction kCdfRead) or writes (kCdfWrite) the setup file at `path`; returns true when
// it FAILED (a missing file, a wrong header, any read or write error). A failed read leaves the
// records unchanged; a write replaces the file crash-safely, so a failed write leaves the old one.
bool CdfRW(const std::string& path, int direction, MeasurementSetup& setup, ValveTrainPair& valveTrain);

}  // namespace ridgeline
