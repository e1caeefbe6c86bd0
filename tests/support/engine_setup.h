#pragma once
// The engine the measuring session and measuring window tests measure on.

#include <cstdint>

#include "setup/measurement_setup.h"
#include "setup/shaft_def.h"

namespace ridgeline::test {

// An engine (test location 1), cylinders 1..3 on one shaft:
// 1 journal, 2 I3b, 3 E3b, 4 journal, 5 keyway, 6 F1, 7 journal (slot numbers).
// With `shafts` 2, the second shaft repeats the first.
inline MeasurementSetup EngineSetup(int shafts = 1) {
    MeasurementSetup s;
    s.Name = "Session test";
    s.TestLocation = kEngine;
    s.CamCount = static_cast<std::int16_t>(shafts);
    s.CylinderCount = 3;
    s.CylinderMap = {1, 2, 3};
    s.CrankAngles = {0, 240, 480};
    s.Lash = {0.010f, 0.012f, 0.014f, 0.016f, 0, 0};
    s.RockerRatio = {1.5f, 1.6f, 1.7f, 1.8f, 1, 1};
    for (int n = 1; n <= shafts; ++n) {
        auto& shaft = s.Shaft(n);
        shaft.Name = "MAIN";
        shaft.Slot(1) = MakeLobeSlot(SlotKind::Journal);
        shaft.Slot(2) = MakeLobeSlot(SlotKind::Intake, 3, 2);
        shaft.Slot(3) = MakeLobeSlot(SlotKind::Exhaust, 3, 2);
        shaft.Slot(4) = MakeLobeSlot(SlotKind::Journal);
        shaft.Slot(5) = MakeLobeSlot(SlotKind::Keyway);
        shaft.Slot(6) = MakeLobeSlot(SlotKind::FLobe, 1);
        shaft.Slot(7) = MakeLobeSlot(SlotKind::Journal);
    }
    return s;
}

}  // namespace ridgeline::test
