#pragma once
// The camshaft definition kept in every lobe data file header: the on-disk form of the measurement
// setup the lobes were measured with (890 bytes at file offset 968).
//
// | off (file) | size | content                                                              |
// |        968 |   30 | setup name, blank-padded                                             |
// |        998 |   20 | ten i16: TestLocation, RotaryOnCrank, LinearOnValve, MotionFlags,    |
// |            |      |   CamCount, CylinderCount, IntakeValves, ExhaustValves, VBlock,      |
// |            |      |   ValveLayout                                                        |
// |       1018 |    8 | CamAdvance, PistonAngle (f32)                                        |
// |       1026 |   48 | four shaft names of 12 characters                                    |
// |       1074 |   48 | for letters A, B, C: intake lash, intake ratio, exhaust lash, ratio  |
// |       1122 |   48 | twelve bore angles (f32)                                             |
// |       1170 |  128 | positions 1..16: cylinder map (i16), firing order (i16), crank (f32) |
// |       1298 |  560 | 280 slot codes (i16): slot j of shaft i at (j - 1) x 4 + (i - 1)     |

#include <array>
#include <cstdint>
#include <string>

namespace ridgeline {

class ByteReader;
class ByteWriter;

struct CamDefHead {
    std::string Name = std::string(30, ' ');
    std::int16_t TestLocation = 0;
    std::int16_t RotaryOnCrank = 0;
    std::int16_t LinearOnValve = 0;
    std::int16_t MotionFlags = 0;
    std::int16_t CamCount = 0;
    std::int16_t CylinderCount = 0;
    std::int16_t IntakeValves = 0;
    std::int16_t ExhaustValves = 0;
    std::int16_t VBlock = 0;
    std::int16_t ValveLayout = 0;
    float CamAdvance = 0;
    float PistonAngle = 0;
    std::array<std::string, 4> ShaftNames{std::string(12, ' '), std::string(12, ' '), std::string(12, ' '),
                                          std::string(12, ' ')};
    // For letters A, B, C in turn: intake lash, intake rocker ratio, exhaust lash, exhaust rocker ratio.
    std::array<float, 12> LashRocker{};
    std::array<float, 12> BoreAngles{};
    std::array<std::int16_t, 16> CylinderMap{};
    std::array<std::int16_t, 16> FiringOrder{};
    std::array<float, 16> CrankAngles{};
    std::array<std::int16_t, 280> SlotCodes{};

    static constexpr std::size_t kPackedSize = 890;
    // Slot j (1..70) of shaft i (1..4).
    std::int16_t& SlotCode(int shaft, int slot) { return SlotCodes[static_cast<std::size_t>((slot - 1) * 4 + (shaft - 1))]; }
    std::int16_t SlotCode(int shaft, int slot) const {
        return SlotCodes[static_cast<std::size_t>((slot - 1) * 4 + (shaft - 1))];
    }

    void Pack(ByteWriter& w) const;
    static CamDefHead Unpack(ByteReader& r);
    bool operator==(const CamDefHead&) const = default;
};

}  // namespace ridgeline
