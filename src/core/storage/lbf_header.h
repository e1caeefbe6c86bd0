#pragma once
// Header and contents-table entry of a lobe data file (.LBF). Layout and versions are documented in
// lobe_data_file.h.

#include <array>
#include <cstdint>
#include <string>

#include "storage/cam_def_head.h"

namespace ridgeline {

inline constexpr int kNotesLength = 960;      // 12 lines of 80 characters
inline constexpr float kPerShaftNotSet = 10000.0f;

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
    bool operator==(const LbfHeader&) const = default;
};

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
};

}  // namespace ridgeline
