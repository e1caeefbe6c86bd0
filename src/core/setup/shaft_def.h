#pragma once
// One camshaft of a measurement setup: up to 70 positions along the shaft, slot 1 at the front of
// the engine. This is the one type shared with the camshaft diagram control library.

#include <array>
#include <cstdint>
#include <string>

namespace ridgeline {

enum class SlotKind : std::int16_t {
    Empty = 0,         // ends the shaft
    Journal = 1,
    Intake = 2,
    Exhaust = 3,
    Keyway = 4,
    KeywayExhaust = 5,  // keyway referred to an exhaust lobe, as coded in a lobe data file header
    FLobe = 6,
};

struct LobeSlot {
    std::int16_t Kind = 0;         // SlotKind value
    bool Measured = false;         // measured in the current session; never stored
    std::int16_t Cylinder = 0;     // cylinder (kinds 2, 3, 6) or journal number; 0..31 storable
    std::int16_t ValveLetter = 0;  // 0 only valve, 1..3 = a..c
    std::int16_t MeasureOrder = 0; // 1 = measured first, 0 = not in the order
    bool operator==(const LobeSlot&) const = default;
};

// A slot of `kind` with its cylinder (or journal number), valve letter (0..3) and measuring order.
inline LobeSlot MakeLobeSlot(SlotKind kind, int cylinder = 0, int letter = 0, int order = 0) {
    LobeSlot s;
    s.Kind = static_cast<std::int16_t>(kind);
    s.Cylinder = static_cast<std::int16_t>(cylinder);
    s.ValveLetter = static_cast<std::int16_t>(letter);
    s.MeasureOrder = static_cast<std::int16_t>(order);
    return s;
}

inline constexpr int kSlotsPerShaft = 70;
inline constexpr int kShaftCount = 4;

struct ShaftDef {
    std::string Name;  // 12 characters stored
    std::array<LobeSlot, kSlotsPerShaft> Lobes{};
    std::int16_t KeyRefLobe = 0;  // slot (1-based) whose timing is referred to the keyway; 0 none

    // 1-based slot access, as users and files count slots.
    LobeSlot& Slot(int j) { return Lobes[static_cast<std::size_t>(j - 1)]; }
    const LobeSlot& Slot(int j) const { return Lobes[static_cast<std::size_t>(j - 1)]; }
    bool operator==(const ShaftDef&) const = default;
};

// Packed 16-bit slot code: kind x 256 + valve letter x 32 + cylinder.
inline std::int16_t PackSlotCode(int kind, int letter, int cylinder) {
    return static_cast<std::int16_t>(kind * 256 + letter * 32 + cylinder);
}
// Unpacks a slot code; Measured and MeasureOrder come back cleared.
inline LobeSlot UnpackSlotCode(std::int16_t code) {
    LobeSlot s;
    s.Kind = static_cast<std::int16_t>(code / 256);
    s.Cylinder = static_cast<std::int16_t>(code & 31);
    s.ValveLetter = static_cast<std::int16_t>((code / 32) & 3);
    return s;
}

}  // namespace ridgeline
