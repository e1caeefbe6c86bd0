#include "measure/cam_def_conversion.h"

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

std::int16_t Bool16(bool v) { return v ? -1 : 0; }
int Kind(SlotKind k) { return static_cast<int>(k); }

// Slot number of the first keyway of a shaft, searching up to the first empty slot; 0 when none.
int FirstKeyway(const ShaftDef& shaft) {
    for (int j = 1; j <= kSlotsPerShaft; ++j) {
        const int kind = shaft.Slot(j).Kind;
        if (kind == Kind(SlotKind::Empty)) return 0;
        if (kind == Kind(SlotKind::Keyway) || kind == Kind(SlotKind::KeywayExhaust)) return j;
    }
    return 0;
}

std::int16_t SlotCodeOf(const LobeSlot& slot) {
    if (slot.Kind == Kind(SlotKind::Journal))  // the journal number of the measuring session
        return static_cast<std::int16_t>(256 + slot.Cylinder);
    return PackSlotCode(slot.Kind, slot.ValveLetter, slot.Cylinder);
}

void PackShaftSlots(const MeasurementSetup& setup, int i, CamDefHead& def) {
    const ShaftDef& shaft = setup.Shaft(i);
    for (int j = 1; j <= kSlotsPerShaft; ++j) def.SlotCode(i, j) = SlotCodeOf(shaft.Slot(j));
    if (shaft.KeyRefLobe < 1 || shaft.KeyRefLobe > kSlotsPerShaft) return;
    const LobeSlot& ref = shaft.Slot(shaft.KeyRefLobe);
    // Only an intake or exhaust lobe can carry the keyway's timing; anything else leaves it plain.
    if (ref.Kind != Kind(SlotKind::Intake) && ref.Kind != Kind(SlotKind::Exhaust)) return;
    if (const int key = FirstKeyway(shaft); key != 0) def.SlotCode(i, key) = PackSlotCode(ref.Kind + 2, ref.ValveLetter, ref.Cylinder);
}

// Finds the keyway of a shaft read from a header and the slot its timing refers to.
void RestoreKeyway(ShaftDef& shaft) {
    shaft.KeyRefLobe = 0;
    const int key = FirstKeyway(shaft);
    if (key == 0) return;
    LobeSlot& keyway = shaft.Slot(key);
    const int refKind = keyway.Kind - 2;
    keyway.Kind = Kind(SlotKind::Keyway);
    for (int j = 1; j <= kSlotsPerShaft; ++j) {
        const LobeSlot& s = shaft.Slot(j);
        if (s.Kind == Kind(SlotKind::Empty)) return;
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
        if (i <= def.CamCount) RestoreKeyway(shaft);
    }
    setup.BoreAngles = def.BoreAngles;
    setup.CylinderMap = def.CylinderMap;
    setup.FiringOrder = def.FiringOrder;
    setup.CrankAngles = def.CrankAngles;
    return setup;
}

namespace {

// Intake and exhaust entries keyed by (signed valve letter, cylinder, shaft); letter 0 counts as 1.
class StandLobeIndex {
public:
    explicit StandLobeIndex(const std::vector<ContentsEntry>& table) : m_index(kKeys) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            const ContentsEntry& e = table[i];
            if (e.LobeNumber >= 1000) continue;
            if (!m_first) m_first = i;
            const int a = std::abs(static_cast<int>(e.LobeNumber));
            const int letter = std::max(1, a / 100);
            const int cylinder = a % 100;
            if (letter > 3 || e.ShaftNumber < 1 || e.ShaftNumber > kShaftCount) continue;
            auto& slot = m_index[Key(e.LobeNumber < 0 ? -letter : letter, cylinder, e.ShaftNumber)];
            if (!slot) slot = i;  // the first entry of a key wins
        }
    }
    std::optional<std::size_t> Find(int signedLetter, int cylinder, int shaft) const {
        if (cylinder < 0 || cylinder >= 100 || shaft < 1 || shaft > kShaftCount) return std::nullopt;
        return m_index[Key(signedLetter, cylinder, shaft)];
    }
    std::optional<std::size_t> First() const { return m_first; }

private:
    static std::size_t Key(int signedLetter, int cylinder, int shaft) {
        return static_cast<std::size_t>(((signedLetter + 3) * 100 + cylinder) * kShaftCount + (shaft - 1));
    }
    static constexpr std::size_t kKeys = 7 * 100 * kShaftCount;  // letters -3..3, cylinders 0..99
    std::vector<std::optional<std::size_t>> m_index;
    std::optional<std::size_t> m_first;
};

struct StandPair {
    std::size_t Intake;
    std::size_t Exhaust;
};

// The first intake entry (by cylinder, letter, shaft) that has an exhaust partner on any shaft: of the
// same letter, or with `anyLetter` of any letter, a before b before c.
std::optional<StandPair> FindStandPair(const StandLobeIndex& index, const CamDefHead& def, bool anyLetter) {
    const int shafts = std::min<int>(def.CamCount, kShaftCount);
    for (int cyl = 1; cyl <= def.CylinderCount; ++cyl)
        for (int letter = 1; letter <= 3; ++letter)
            for (int shaft = 1; shaft <= shafts; ++shaft) {
                const auto intake = index.Find(letter, cyl, shaft);
                if (!intake) continue;
                for (int exLetter = anyLetter ? 1 : letter; exLetter <= (anyLetter ? 3 : letter); ++exLetter)
                    for (int exShaft = 1; exShaft <= shafts; ++exShaft)
                        if (const auto exhaust = index.Find(-exLetter, cyl, exShaft)) return StandPair{*intake, *exhaust};
            }
    return std::nullopt;
}

}  // namespace

float CalcAndApplyStandAdj(const CamDefHead& def, std::vector<ContentsEntry>& table) {
    if (def.TestLocation != kTestStand || def.CylinderCount < 1 || def.CamCount < 1) return 0;
    const StandLobeIndex index(table);
    auto pair = FindStandPair(index, def, false);
    if (!pair) pair = FindStandPair(index, def, true);
    double q = 0;
    if (pair) {
        const double g = table[pair->Intake].MeasuredCL;
        const double h = table[pair->Exhaust].MeasuredCL;
        q = -(g + h + def.CamAdvance) / 2;
        if (std::fabs(g - h) > 180) q -= 180;
    } else if (const auto first = index.First()) {
        const ContentsEntry& e = table[*first];
        q = (e.LobeNumber < 0 ? -50.0 : 50.0) - e.MeasuredCL;
    }
    if (q == 0) return 0;
    for (ContentsEntry& e : table) {
        if (e.LobeNumber >= 1000 && e.LobeNumber <= 2000) continue;  // journals keep their place
        e.MeasuredCL = static_cast<float>(WrapAngle180(e.MeasuredCL + q));
        e.CamCenterLine = 2 * e.MeasuredCL;
    }
    return static_cast<float>(q);
}

}  // namespace ridgeline
