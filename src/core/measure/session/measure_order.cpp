/*
 * Walks a measurement setup's slots in shaft-then-slot order, limited to the shafts in use and to
 * the slots before each shaft's first empty one. The walk is used to number journals, find a
 * shaft's first slot to measure, and look up and step through MeasureOrder numbers. ForEachSlot is
 * the shared walk behind FindOrder and NextInMeasuringOrder. The change test and the copy instead
 * cover every kShaftCount x kSlotsPerShaft slot, whether in use or not.
 */
#include "measure/session/measure_order.h"

#include <algorithm>

namespace ridgeline {
namespace {

// The search for the next order stops at this number.
constexpr int kHighestOrder = 99;

bool IsKind(const LobeSlot& s, SlotKind k) { return s.Kind == static_cast<std::int16_t>(k); }

// Journals and empty slots never take an order, while F lobes do, even though FirstMeasurableSlot
// passes over them.
bool TakesAnOrder(const LobeSlot& s) {
    return IsKind(s, SlotKind::Intake) || IsKind(s, SlotKind::Exhaust) || IsKind(s, SlotKind::Keyway) ||
           IsKind(s, SlotKind::FLobe);
}

// The callback returns true to stop the walk early.
template <class F>
void ForEachSlot(const MeasurementSetup& setup, F&& f) {
    for (int shaft = 1; shaft <= ShaftsInUse(setup); ++shaft) {
        const ShaftDef& def = setup.Shaft(shaft);
        for (int slot = 1; slot <= SlotsInUse(def); ++slot)
            if (f(SlotRef{shaft, slot}, def.Slot(slot))) return;
    }
}

}  // namespace

// A CamCount of 0 or less still gives one shaft, and anything above kShaftCount gives kShaftCount.
int ShaftsInUse(const MeasurementSetup& setup) { return std::clamp<int>(setup.CamCount, 1, kShaftCount); }

// An empty slot 1 gives 0, and a shaft with no empty slot gives all kSlotsPerShaft.
int SlotsInUse(const ShaftDef& shaft) {
    for (int j = 1; j <= kSlotsPerShaft; ++j)
        if (IsKind(shaft.Slot(j), SlotKind::Empty)) return j - 1;
    return kSlotsPerShaft;
}

int NumberJournals(MeasurementSetup& setup) {
    int count = 0;
    for (int shaft = 1; shaft <= ShaftsInUse(setup); ++shaft) {
        ShaftDef& def = setup.Shaft(shaft);
        for (int slot = 1; slot <= SlotsInUse(def); ++slot)
            if (IsKind(def.Slot(slot), SlotKind::Journal)) def.Slot(slot).Cylinder = static_cast<std::int16_t>(++count);
    }
    return count;
}

// Journals and F lobes are passed over. The fallback of 1 holds even when slot 1 is itself a
// journal or empty.
int FirstMeasurableSlot(const ShaftDef& shaft) {
    for (int slot = 1; slot <= SlotsInUse(shaft); ++slot) {
        const LobeSlot& s = shaft.Slot(slot);
        if (IsKind(s, SlotKind::Intake) || IsKind(s, SlotKind::Exhaust) || IsKind(s, SlotKind::Keyway)) return slot;
    }
    return 1;
}

bool FindOrder(const MeasurementSetup& setup, int order, SlotRef& found) {
    bool ok = false;
    ForEachSlot(setup, [&](SlotRef ref, const LobeSlot& s) {
        if (s.MeasureOrder != order) return false;
        found = ref;
        ok = true;
        return true;
    });
    return ok;
}

// For example, with orders 1, 2 and 5 and `from` at 2, the search tries 3, 4, then 5 and finds 5.
// From 5 it tries 6..99, then 1. A slot with order 0 searches 1..99, and the only ordered slot
// finds nothing and returns false.
bool NextInMeasuringOrder(const MeasurementSetup& setup, SlotRef from, SlotRef& next) {
    const int k = setup.Shaft(from.Shaft).Slot(from.Slot).MeasureOrder;
    for (int order = k + 1; order <= kHighestOrder; ++order)
        if (FindOrder(setup, order, next)) return true;
    for (int order = 1; order < k; ++order)
        if (FindOrder(setup, order, next)) return true;
    return false;
}

// Numbers run on across shafts, e.g. 4 ordered slots on shaft 1 make shaft 2's first one 5. Slots
// past the first empty one keep their old numbers.
void AddAllLobesToMeasuringOrder(MeasurementSetup& setup) {
    int order = 0;
    for (int shaft = 1; shaft <= ShaftsInUse(setup); ++shaft) {
        ShaftDef& def = setup.Shaft(shaft);
        // Journals have no place in the order: a number left on one would meet a lobe's.
        for (int slot = 1; slot <= SlotsInUse(def); ++slot)
            def.Slot(slot).MeasureOrder = TakesAnOrder(def.Slot(slot)) ? static_cast<std::int16_t>(++order) : 0;
    }
}

bool MeasureOrderChanged(const MeasurementSetup& a, const MeasurementSetup& b) {
    for (int shaft = 1; shaft <= kShaftCount; ++shaft)
        for (int slot = 1; slot <= kSlotsPerShaft; ++slot)
            if (a.Shaft(shaft).Slot(slot).MeasureOrder != b.Shaft(shaft).Slot(slot).MeasureOrder) return true;
    return false;
}

void CopyMeasureOrder(const MeasurementSetup& from, MeasurementSetup& to) {
    for (int shaft = 1; shaft <= kShaftCount; ++shaft)
        for (int slot = 1; slot <= kSlotsPerShaft; ++slot)
            to.Shaft(shaft).Slot(slot).MeasureOrder = from.Shaft(shaft).Slot(slot).MeasureOrder;
}

}  // namespace ridgeline
