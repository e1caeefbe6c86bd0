#pragma once
// Shared pieces of the device tests: a user interface that records what it was told, a lobe
// profile, and a stand carrying one shaft of journal, intake, exhaust, journal and keyway.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "lobe/curve_grid.h"
#include "setup/measurement_setup.h"
#include "measure/sim/simulated_stand.h"
#include "support/lobe_fixtures.h"
#include "util/user_interface.h"

namespace ridgeline::test {

class RecordingUi : public UserInterface {
public:
    void Message(std::string_view text, std::string_view title, MsgIcon) override {
        messages.emplace_back(text);
        titles.emplace_back(title);
    }
    Answer Ask(std::string_view text, std::string_view, MsgIcon, bool) override {
        messages.emplace_back(text);
        return Answer::No;
    }
    void Beep() override { ++beeps; }

    std::vector<std::string> messages;
    std::vector<std::string> titles;
    int beeps = 0;
};

// A symmetric lobe: 0.3 inch at raw angle 0, on the base circle beyond +-100 degrees.
inline CurveGrid SymmetricLobe(double peak = 0.3, double halfWidth = 100) {
    return testing::GridOf(testing::CosineBump(peak, halfWidth));
}

// Shaft 1: slot 1 journal, 2 intake I1, 3 exhaust E1, 4 journal, 5 keyway.
inline MeasurementSetup SmallSetup() {
    MeasurementSetup s;
    s.Name = "Device test";
    s.CamCount = 1;
    s.CylinderCount = 1;
    auto& shaft = s.Shaft(1);
    shaft.Slot(1).Kind = static_cast<std::int16_t>(SlotKind::Journal);
    shaft.Slot(2).Kind = static_cast<std::int16_t>(SlotKind::Intake);
    shaft.Slot(2).Cylinder = 1;
    shaft.Slot(3).Kind = static_cast<std::int16_t>(SlotKind::Exhaust);
    shaft.Slot(3).Cylinder = 1;
    shaft.Slot(4).Kind = static_cast<std::int16_t>(SlotKind::Journal);
    shaft.Slot(5).Kind = static_cast<std::int16_t>(SlotKind::Keyway);
    return s;
}

// The intake lobe mounted at cam angle 40, the exhaust at -70.
inline VirtualCamshaft SmallCamshaft() {
    VirtualCamshaft v = VirtualCamshaft::FromSetup(SmallSetup());
    v.SetLobe(1, 2, SymmetricLobe(), 40);
    v.SetLobe(1, 3, SymmetricLobe(0.25, 90), -70);
    v.SetKeyway(1, 5, 0);
    return v;
}

// The follower's lift over the base circle at a cam angle (no runout, no noise).
inline double ExpectedLift(const VirtualCamshaft& v, int slot, double camAngle) {
    return v.SurfaceRadius(1, slot, camAngle) - v.Slot(1, slot).BaseRadius;
}

}  // namespace ridgeline::test
