/*
 * Writes and reads the 890-byte camshaft definition field by field, in the order of the layout
 * table. Pack and Unpack must list the fields identically, because nothing in the bytes marks
 * where a field starts.
 */
#include "setup/cam_def_head.h"

#include "util/byte_cursor.h"

namespace ridgeline {

namespace {
constexpr std::size_t kNameLength = 30;
constexpr std::size_t kShaftNameLength = 12;
}  // namespace

void CamDefHead::Pack(ByteWriter& w) const {
    w.Text(Name, kNameLength);
    // The ten 16-bit fields in layout order, 20 bytes in all.
    for (std::int16_t v : {TestLocation, RotaryOnCrank, LinearOnValve, MotionFlags, CamCount, CylinderCount,
                           IntakeValves, ExhaustValves, VBlock, ValveLayout})
        w.I16(v);
    w.F32(CamAdvance);
    w.F32(PistonAngle);
    for (const auto& name : ShaftNames) w.Text(name, kShaftNameLength);
    for (float v : LashRocker) w.F32(v);
    for (float v : BoreAngles) w.F32(v);
    // For each map position the three tables are interleaved (2 + 2 + 4 bytes), giving 16 x 8 =
    // 128 bytes.
    for (std::size_t i = 0; i < CylinderMap.size(); ++i) {
        w.I16(CylinderMap[i]);
        w.I16(FiringOrder[i]);
        w.F32(CrankAngles[i]);
    }
    // Codes go out in array order. SlotCode indexes that order slot first, so slot 1 of shafts
    // 1..4 comes before slot 2.
    for (std::int16_t code : SlotCodes) w.I16(code);
}

CamDefHead CamDefHead::Unpack(ByteReader& r) {
    CamDefHead d;
    d.Name = r.Text(kNameLength);
    for (std::int16_t* v : {&d.TestLocation, &d.RotaryOnCrank, &d.LinearOnValve, &d.MotionFlags, &d.CamCount,
                            &d.CylinderCount, &d.IntakeValves, &d.ExhaustValves, &d.VBlock, &d.ValveLayout})
        *v = r.I16();
    d.CamAdvance = r.F32();
    d.PistonAngle = r.F32();
    for (auto& name : d.ShaftNames) name = r.Text(kShaftNameLength);
    for (float& v : d.LashRocker) v = r.F32();
    for (float& v : d.BoreAngles) v = r.F32();
    for (std::size_t i = 0; i < d.CylinderMap.size(); ++i) {
        d.CylinderMap[i] = r.I16();
        d.FiringOrder[i] = r.I16();
        d.CrankAngles[i] = r.F32();
    }
    // Read back in the same slot-first order that Pack wrote.
    for (std::int16_t& code : d.SlotCodes) code = r.I16();
    return d;
}

}  // namespace ridgeline
