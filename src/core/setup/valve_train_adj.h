#pragma once
// Valve-train adjustment record: the measurement follower and the engine's follower and rocker
// geometry. Two records travel with a setup (index 0 intake, 1 exhaust); each stored lobe carries one.
//
// On disk (48 bytes, little-endian), in lobe data files and setup files alike:
// | off | type | field              | unit / meaning                                   |
// |   0 | f32  | MeasFollowerRadius | in; > 0 roller of that radius, <= 0 flat         |
// |   4 | f32  | BaseCircleRadius   | in (G)                                           |
// |   8 | i32  | AdjustType         | 0..5: none, different follower, end pivot, ...   |
// |  12 | f32  | VTRollerRadius     | in (K)                                           |
// |  16 | f32  | PadRadius          | in (A)                                           |
// |  20 | f32  | PivotToFollower    | in (B)                                           |
// |  24 | f32  | PivotToCam         | in (C)                                           |
// |  28 | f32  | TipRadius          | in (F)                                           |
// |  32 | f32  | PivotToTip         | in (D)                                           |
// |  36 | f32  | PivotToStem        | in (E)                                           |
// |  40 | b16  | RotationsSame      | -1 true, 0 false                                 |
// |  42 | b16  | IntakeLeadsExhaust | -1 true, 0 false                                 |
// |  44 | f32  | PivotOffsetAngle   | degrees (H)                                      |

#include <cstdint>

namespace ridgeline {

class ByteReader;
class ByteWriter;

struct ValveTrainAdj {
    float MeasFollowerRadius = 0;
    float BaseCircleRadius = 0;
    std::int32_t AdjustType = 0;
    float VTRollerRadius = 0;
    float PadRadius = 0;
    float PivotToFollower = 0;
    float PivotToCam = 0;
    float TipRadius = 0;
    float PivotToTip = 0;
    float PivotToStem = 0;
    bool RotationsSame = false;
    bool IntakeLeadsExhaust = false;
    float PivotOffsetAngle = 0;

    static constexpr std::size_t kPackedSize = 48;
    void Pack(ByteWriter& w) const;
    // Booleans read true for any non-zero value.
    static ValveTrainAdj Unpack(ByteReader& r);
    bool operator==(const ValveTrainAdj&) const = default;
};

// The valve-train dimensions that are entered in display units.
enum class ValveTrainDimension {
    FollowerRadius,
    BaseCircle,
    RollerK,
    PadA,
    PivotToFollowerB,
    PivotToCamC,
    PivotToTipD,
    PivotToStemE,
    TipRadiusF
};

// The record's field behind a dimension box, for reading and for writing alike.
float& DimensionField(ValveTrainAdj& vt, ValveTrainDimension which);
float DimensionField(const ValveTrainAdj& vt, ValveTrainDimension which);

}  // namespace ridgeline
