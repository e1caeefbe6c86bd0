#pragma once
// Slot bookkeeping of a measuring session: journal numbering, the first slot to measure, the
// measuring order and its changes. Slots and shafts are 1-based; a shaft ends at its first empty
// slot.

#include "setup/measurement_setup.h"

namespace ridgeline {

struct SlotRef {
    int Shaft = 1;
    int Slot = 1;
    bool operator==(const SlotRef&) const = default;
};

// Shafts in use: 1..CamCount, at least 1 and at most 4.
int ShaftsInUse(const MeasurementSetup& setup);
// Slots of a shaft before its first empty slot.
int SlotsInUse(const ShaftDef& shaft);

// Numbers the journals of all shafts in use 1, 2, 3, ... in their Cylinder field; returns the count.
int NumberJournals(MeasurementSetup& setup);

// The first intake, exhaust or keyway slot of the shaft, or slot 1 when there is none.
int FirstMeasurableSlot(const ShaftDef& shaft);

// The next slot in measuring order after `from` (whose order is k): order k + 1, k + 2, ... 99,
// then 1 .. k - 1, over all shafts in use in shaft then slot order. False when there is none.
bool NextInMeasuringOrder(const MeasurementSetup& setup, SlotRef from, SlotRef& next);
// The slot holding `order`, first shaft and slot first.
bool FindOrder(const MeasurementSetup& setup, int order, SlotRef& found);

// "&Add All Lobes to Measuring Order": every intake, exhaust, keyway and F slot numbered 1, 2, 3, ...
void AddAllLobesToMeasuringOrder(MeasurementSetup& setup);

// True when any slot's MeasureOrder differs between the two setups.
bool MeasureOrderChanged(const MeasurementSetup& a, const MeasurementSetup& b);
// Copies every slot's MeasureOrder from `from` into `to`.
void CopyMeasureOrder(const MeasurementSetup& from, MeasurementSetup& to);

}  // namespace ridgeline
