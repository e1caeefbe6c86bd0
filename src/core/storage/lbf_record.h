#pragma once
// One 2880-byte data record of a lobe data file (record k matches contents entry k).
//
// | off  | type          | bytes | meaning                                                    |
// |    0 | f32 x 360     |  1440 | raw lift, in, for raw angles -180..179 (180 equals -180)  |
// | 1440 | f32 x 360     |  1440 | B..E: the raw lift smoothed with the lobe's Smoothing      |
// |      |               |       | passes; written for older readers, never read back         |
// F and later, the description block instead:
// | 1440 | i32           |     4 | description version: 1 in F, 2 in G and H, 3 in I files    |
// | 1444 | ValveTrainAdj |    48 | the lobe's valve-train record (valve_train_adj.h)          |
// | 1492 | i16           |     2 | CenterlineMethod 0..8 (description version 2 on; else 0)   |
// | 1494 | i32           |     4 | PlotColor 0xBBGGRR (description version 3 on; else 0)      |
// | 1498 | -             |  1378 | zero                                                       |
// | 2876 | f32           |     4 | OLFShift, cam degrees (H on; zero before)                  |

#include <array>
#include <cstdint>

#include "setup/valve_train_adj.h"

namespace ridgeline {

class ByteReader;
class ByteWriter;

inline constexpr int kRawLiftPoints = 360;
using RawLiftArray = std::array<float, kRawLiftPoints>;  // index 0 = raw angle -180

struct LbfRecord {
    RawLiftArray RawLift{};
    RawLiftArray SmoothedLift{};  // B..E only
    std::int32_t DescriptionVersion = 0;  // as read; Pack writes the one the file version calls for
    ValveTrainAdj ValveTrain;
    std::int16_t CenterlineMethod = 0;
    std::int32_t PlotColor = 0;
    float OLFShift = 0;

    static constexpr std::size_t kPackedSize = 2880;
    static constexpr std::size_t kDescriptionOffset = 1440;
    static constexpr std::size_t kOlfShiftOffset = 2876;

    // The description version a file of `version` carries: 0 (none) before F.
    static int DescriptionVersionFor(int version);
    // Packs all 2880 bytes as a file of `version` holds them; fields the version lacks become zero.
    void Pack(ByteWriter& w, int version) const;
    // Unpacks a record of a file of `version`. Before F only the raw lift is taken; from F on the
    // description block by its own version, OLFShift from H on. Fields not read stay zero.
    static LbfRecord Unpack(ByteReader& r, int version);
};

// The raw lift smoothed on its circle with `passes` passes of the lift curves' filter (Smooth), for
// the second half of records before version F.
RawLiftArray SmoothRawLift(const RawLiftArray& raw, int passes);

}  // namespace ridgeline
