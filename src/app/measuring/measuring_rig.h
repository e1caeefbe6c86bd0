#pragma once
// The measuring device of a measuring window and whatever keeps it alive (a port opener, a HID
// channel, the cards, the simulated stand), built from the settings when the window opens.

#include <memory>

#include "measure/device/counter_card_device.h"
#include "measure/device/measuring_device.h"
#include "setup/measurement_setup.h"
#include "measure/session/measure_order.h"

namespace ridgeline {

class SettingsStore;
class UserInterface;

class MeasuringRig {
  public:
    virtual ~MeasuringRig() = default;
    // Null: the window runs without a device (positions show dashes, MEASURE does nothing).
    virtual MeasuringDevice* Device() = 0;
    // Just before a run starts on `slot`: the simulated stand moves its follower there.
    virtual void BeforeRun(SlotRef slot) { (void)slot; }
};

// The counter card's initialisation, zeros and rotary lock: they belong to the card, not to a
// measuring window, and stay for the whole program.
CardProcessState& ProgramCardState();

// The rig the settings ask for: the simulated stand's counter card in real time when
// `simulatedStand` (--simulate-stand), else the counter card, the USB box or the serial board on
// "COM n" (the n-th port this machine lists). `ui` must outlive the rig; the simulated stand is
// kept for the whole program (see ProgramDemoStand), so for it `ui` must live as long.
std::unique_ptr<MeasuringRig> MakeMeasuringRig(const MeasurementSetup& setup, UserInterface& ui,
                                              const EncoderSettings& encoders, int sensorPort, const SettingsStore& store,
                                              bool simulatedStand);

}  // namespace ridgeline
