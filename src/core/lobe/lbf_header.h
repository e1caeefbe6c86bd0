#pragma once
// Header and contents-table entry of a lobe data file (.LBF). All numbers little-endian; texts are
// blank-padded single-byte fields; booleans 16-bit (-1 true).
//
// Versions: byte 7 is the letter, version = code - 64 ("B" = 2 .. "I" = 9). We write I; older files
// are upgraded to I before an in-place update (lbf_upgrade.h).
//   B 2  oldest readable; 26-byte entries; radii 0.375 / 0.5 implied
//   C 3  the two 64-bit radii in the header
//   D 4  30-byte entries (adds CamCenterLine)
//   E 5  the eight per-shaft floats
//   F 6  capacity 280; record second half becomes the description block (version 1)
//   G 7  description version 2 (CenterlineMethod)
//   H 8  OLFShift at the end of each record
//   I 9  description version 3 (PlotColor)
//
// Header (s = 1862 for B, 1878 for C and D, 1910 from E on):
// | off  | type       | bytes | meaning                                                          |
// |    0 | char[7]    |     7 | "C2data" + chr(30) while a measuring session writes the file,    |
// |      |            |       | "C2Data" + chr(30) once finished (only byte 2 differs)           |
// |    7 | char       |     1 | version letter                                                   |
// |    8 | char[960]  |   960 | notes: 12 lines of 80 characters                                 |
// |  968 | CamDefHead |   890 | camshaft definition (cam_def_head.h)                             |
// | 1858 | f64 x 2    |    16 | (C on) measurement follower radius, base circle radius, in       |
// | 1874 | f32 x 8    |    32 | (E on) per-shaft pairs for shafts 1..4; 10000.0 = not set        |
// |  s-4 | i16        |     2 | lobe count n (entries in use)                                    |
// |  s-2 | i16        |     2 | table capacity c                                                 |
//
// Contents table: c entries of E bytes (26 for B and C, 30 from D on) from offset s; entries 1..n in
// use, the rest zero. Entry:
// | off | type | bytes | meaning                                                                 |
// |   0 | i16  |     2 | ShaftNumber 1..4                                                        |
// |   2 | i16  |     2 | LobeNumber (intake +, exhaust -, journal 1000 + n, F lobe 2000 + n)     |
// |   4 | f32  |     4 | MeasuredCL, cam degrees                                                 |
// |   8 | f32  |     4 | BCRunout, in                                                            |
// |  12 | f32  |     4 | Lash, in                                                                |
// |  16 | f32  |     4 | RockerRatio                                                             |
// |  20 | i16  |     2 | RawOpenDeg, raw degrees                                                 |
// |  22 | i16  |     2 | RawCloseDeg, raw degrees                                                |
// |  24 | i16  |     2 | Smoothing passes                                                        |
// |  26 | f32  |     4 | CamCenterLine, crank degrees (D on; older files imply 2 x MeasuredCL)   |
//
// Data records (lbf_record.h) follow the table: record k at s + c x E + (k - 1) x 2880.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "setup/cam_def_head.h"

namespace ridgeline {

class ByteReader;
class ByteWriter;

inline constexpr int kNotesLength = 960;      // 12 lines of 80 characters
inline constexpr float kPerShaftNotSet = 10000.0f;
inline constexpr int kLbfCurrentVersion = 9;  // "I"
inline constexpr int kLbfOldestVersion = 2;   // "B"
inline constexpr int kLbfFullCapacity = 280;  // table slots from version F on
inline constexpr int kLbfOldMaxLobes = 96;    // lobe limit before version F
inline constexpr int kLbfMinFileSize = 1862;  // anything shorter is not a lobe data file

struct LbfHeader {
    bool Finished = false;  // signature byte 2 is 'D' (finished) rather than 'd' (measuring)
    int Version = 9;        // 2 (B) .. 9 (I)
    std::string Notes = std::string(kNotesLength, ' ');
    CamDefHead Def;
    double FollowerRadius = 0.375;  // measurement follower radius (C and later; B implies 0.375)
    double BaseCircleRadius = 0.5;
    // For shafts 1..4 in turn a pair of values; 10000.0 = not set.
    std::array<float, 8> PerShaft{kPerShaftNotSet, kPerShaftNotSet, kPerShaftNotSet, kPerShaftNotSet,
                                  kPerShaftNotSet, kPerShaftNotSet, kPerShaftNotSet, kPerShaftNotSet};
    std::int16_t Count = 0;
    std::int16_t Capacity = 280;

    char VersionLetter() const { return static_cast<char>('@' + Version); }
    // Header length s: the lobe count sits at s - 4, the table starts at s.
    int HeaderLength() const { return Version <= 2 ? 1862 : (Version <= 4 ? 1878 : 1910); }
    // Contents-entry size: 26 bytes for B and C, 30 from D on.
    int EntrySize() const { return Version <= 3 ? 26 : 30; }
    // Most lobes a file of this version may hold.
    int MaxLobes() const { return Version >= 6 ? kLbfFullCapacity : kLbfOldMaxLobes; }
    bool operator==(const LbfHeader&) const = default;

    // Writes the s header bytes of this header's version.
    void Pack(ByteWriter& w) const;
    // Unpacks a header from the first bytes of a file (at most 10310 are needed). Returns kLbfOk or
    // kLbfInvalid: short file, wrong signature, a version outside B..I, or a lobe count outside
    // 1..MaxLobes (0 is accepted with `allowEmpty`, for writers) or above the capacity. Journal slots
    // of the camshaft definition come back renumbered 1, 2, 3... per shaft.
    static int Unpack(std::span<const std::uint8_t> bytes, LbfHeader& out, bool allowEmpty = false);
};

// Numbers the journal slots of every shaft 1, 2, 3... in slot order, as a measuring session names them.
void RenumberJournals(CamDefHead& def);

// Contents-table lobe numbers of journals: 1000 + journal number (F lobes are 2000 + cylinder).
constexpr bool IsJournalLobeNumber(int lobeNumber) { return lobeNumber > 1000 && lobeNumber < 2000; }

// One entry of the contents table.
struct ContentsEntry {
    std::int16_t ShaftNumber = 0;
    std::int16_t LobeNumber = 0;
    float MeasuredCL = 0;
    float BCRunout = 0;
    float Lash = 0;
    float RockerRatio = 0;
    std::int16_t RawOpenDeg = 0;
    std::int16_t RawCloseDeg = 0;
    std::int16_t Smoothing = 0;
    float CamCenterLine = 0;  // D and later; older files imply 2 x MeasuredCL
    bool operator==(const ContentsEntry&) const = default;

    // `entrySize` 26 leaves out CamCenterLine (reading then sets it to 2 x MeasuredCL), 30 keeps it.
    void Pack(ByteWriter& w, int entrySize) const;
    static ContentsEntry Unpack(ByteReader& r, int entrySize);
};

}  // namespace ridgeline
