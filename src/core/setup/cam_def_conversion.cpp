/*
 * Converts a measurement setup into the camshaft definition kept in lobe data file headers, and
 * back again. Scalars and tables are copied field by field, and the lash and rocker arrays are
 * re-interleaved. Each shaft's slots are packed into header codes. The keyway is the one step that
 * changes form: going out, its code borrows the kind, letter and cylinder of the lobe named by
 * KeyRefLobe. Coming in, RestoreKeyway makes it a plain keyway again and searches for the matching
 * lobe to rebuild KeyRefLobe.
 */
#include "setup/cam_def_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "util/numbers.h"
#include "util/text.h"

namespace ridgeline {

namespace {

constexpr std::size_t kSetupNameLength = 30;
constexpr std::size_t kShaftNameLength = 12;

// True is stored as -1, the form the header's 16-bit flags use; GetMeasurementSetup reads any
// non-zero value back as true.
std::int16_t Bool16(bool v) { return v ? -1 : 0; }
int Kind(SlotKind k) { return static_cast<int>(k); }

// Slot number of the first keyway of a shaft, searching up to the first empty slot; 0 when none.
int FirstKeyway(const ShaftDef& shaft) {
    // A keyway after the first empty slot is never found, so the packer and RestoreKeyway both see
    // only the slots up to the end of the shaft.
    for (int j = 1; j <= kSlotsPerShaft; ++j) {
        const int kind = shaft.Slot(j).Kind;
        if (kind == Kind(SlotKind::Empty)) return 0;
        if (kind == Kind(SlotKind::Keyway) || kind == Kind(SlotKind::KeywayExhaust)) return j;
    }
    return 0;
}

std::int16_t SlotCodeOf(const LobeSlot& slot) {
    // A journal's code ignores the valve letter and is 256 plus the cylinder, so cylinder 3 gives
    // 259.
    if (slot.Kind == Kind(SlotKind::Journal))  // the journal number of the measuring session
        return static_cast<std::int16_t>(256 + slot.Cylinder);
    return PackSlotCode(slot.Kind, slot.ValveLetter, slot.Cylinder);
}

void PackShaftSlots(const MeasurementSetup& setup, int i, CamDefHead& def) {
    const ShaftDef& shaft = setup.Shaft(i);
    for (int j = 1; j <= kSlotsPerShaft; ++j) def.SlotCode(i, j) = SlotCodeOf(shaft.Slot(j));
    // A KeyRefLobe of 0 or past the last slot leaves the keyway as packed by the loop above.
    if (shaft.KeyRefLobe < 1 || shaft.KeyRefLobe > kSlotsPerShaft) return;
    const LobeSlot& ref = shaft.Slot(shaft.KeyRefLobe);
    // Only an intake or exhaust lobe can carry the keyway's timing; anything else leaves it plain.
    if (ref.Kind != Kind(SlotKind::Intake) && ref.Kind != Kind(SlotKind::Exhaust)) return;
    // The keyway's code is overwritten with the reference lobe's letter and cylinder and its kind
    // plus 2: an intake reference (kind 2) gives 4, an exhaust (kind 3) gives 5. With no keyway
    // before the first empty slot, nothing changes.
    if (const int key = FirstKeyway(shaft); key != 0) def.SlotCode(i, key) = PackSlotCode(ref.Kind + 2, ref.ValveLetter, ref.Cylinder);
}

// Finds the keyway of a shaft read from a header and the slot its timing refers to.
void RestoreKeyway(ShaftDef& shaft) {
    // Cleared first, so a shaft with no keyway, or with no matching lobe, ends with 0.
    shaft.KeyRefLobe = 0;
    const int key = FirstKeyway(shaft);
    if (key == 0) return;
    LobeSlot& keyway = shaft.Slot(key);
    // Undoes the +2 of PackShaftSlots: coded kind 4 searches intake lobes and 5 searches exhaust
    // lobes. The keyway keeps the reference's letter and cylinder but becomes kind Keyway.
    const int refKind = keyway.Kind - 2;
    keyway.Kind = Kind(SlotKind::Keyway);
    for (int j = 1; j <= kSlotsPerShaft; ++j) {
        const LobeSlot& s = shaft.Slot(j);
        if (s.Kind == Kind(SlotKind::Empty)) return;
        // The first lobe with that kind, cylinder and letter wins, and the search ends at the
        // shaft's first empty slot.
        if (s.Kind == refKind && s.Cylinder == keyway.Cylinder && s.ValveLetter == keyway.ValveLetter) {
            shaft.KeyRefLobe = static_cast<std::int16_t>(j);
            return;
        }
    }
}

}  // namespace

CamDefHead MeasurementSetupToCamDefHead(const MeasurementSetup& setup) {
    CamDefHead def;
    def.Name = PadRight(setup.Name, kSetupNameLength);
    def.TestLocation = setup.TestLocation;
    def.RotaryOnCrank = setup.RotaryOnCrank;
    def.LinearOnValve = Bool16(setup.LinearOnValve);
    def.MotionFlags = setup.MotionFlags;
    def.CamCount = setup.CamCount;
    def.CylinderCount = setup.CylinderCount;
    def.IntakeValves = setup.IntakeValves;
    def.ExhaustValves = setup.ExhaustValves;
    def.VBlock = Bool16(setup.VBlock);
    def.ValveLayout = setup.ValveLayout;
    def.CamAdvance = setup.CamAdvance;
    def.PistonAngle = setup.PistonAngle;
    // The header groups values per letter: intake lash, intake ratio, exhaust lash, exhaust ratio.
    // For letter B (1), Lash[2], RockerRatio[2], Lash[3] and RockerRatio[3] go to
    // LashRocker[4..7].
    for (std::size_t letter = 0; letter < 3; ++letter) {
        def.LashRocker[4 * letter + 0] = setup.Lash[2 * letter];
        def.LashRocker[4 * letter + 1] = setup.RockerRatio[2 * letter];
        def.LashRocker[4 * letter + 2] = setup.Lash[2 * letter + 1];
        def.LashRocker[4 * letter + 3] = setup.RockerRatio[2 * letter + 1];
    }
    for (int i = 1; i <= kShaftCount; ++i) {
        def.ShaftNames[static_cast<std::size_t>(i - 1)] = PadRight(setup.Shaft(i).Name, kShaftNameLength);
        PackShaftSlots(setup, i, def);
    }
    def.BoreAngles = setup.BoreAngles;
    def.CylinderMap = setup.CylinderMap;
    def.FiringOrder = setup.FiringOrder;
    def.CrankAngles = setup.CrankAngles;
    return def;
}

MeasurementSetup GetMeasurementSetup(const CamDefHead& def) {
    MeasurementSetup setup;
    setup.Name = def.Name;
    setup.TestLocation = def.TestLocation;
    // A stored -1 reads as 1, and other values pass through unchanged.
    setup.RotaryOnCrank = def.RotaryOnCrank == -1 ? std::int16_t{1} : def.RotaryOnCrank;
    setup.LinearOnValve = def.LinearOnValve != 0;
    setup.MotionFlags = def.MotionFlags;
    setup.CamCount = def.CamCount;
    setup.CylinderCount = def.CylinderCount;
    setup.IntakeValves = def.IntakeValves;
    setup.ExhaustValves = def.ExhaustValves;
    setup.VBlock = def.VBlock != 0;
    setup.ValveLayout = def.ValveLayout;
    setup.CamAdvance = def.CamAdvance;
    setup.PistonAngle = def.PistonAngle;
    // Reverses the interleave of MeasurementSetupToCamDefHead.
    for (std::size_t letter = 0; letter < 3; ++letter) {
        setup.Lash[2 * letter] = def.LashRocker[4 * letter + 0];
        setup.RockerRatio[2 * letter] = def.LashRocker[4 * letter + 1];
        setup.Lash[2 * letter + 1] = def.LashRocker[4 * letter + 2];
        setup.RockerRatio[2 * letter + 1] = def.LashRocker[4 * letter + 3];
    }
    for (int i = 1; i <= kShaftCount; ++i) {
        ShaftDef& shaft = setup.Shaft(i);
        shaft.Name = def.ShaftNames[static_cast<std::size_t>(i - 1)];
        for (int j = 1; j <= kSlotsPerShaft; ++j) shaft.Slot(j) = UnpackSlotCode(def.SlotCode(i, j));
        // Only shafts in use get their keyway restored. Shafts past CamCount keep their slots
        // exactly as unpacked, and their KeyRefLobe keeps the value a new MeasurementSetup starts
        // with.
        if (i <= def.CamCount) RestoreKeyway(shaft);
    }
    setup.BoreAngles = def.BoreAngles;
    setup.CylinderMap = def.CylinderMap;
    setup.FiringOrder = def.FiringOrder;
    setup.CrankAngles = def.CrankAngles;
    return setup;
}

}  // namespace ridgeline
