#include "app/measuring/measuring_rig.h"

#include "app/measuring/serial_ports.h"
#include "app/measuring/upload_window.h"
#include "measure/device/counter_card_device.h"
#include "measure/device/hid_channel.h"
#include "measure/device/posix_serial_port.h"
#include "measure/device/serial_board_device.h"
#include "measure/device/usb_box_device.h"
#include "measure/sim/demo_camshaft.h"
#include "measure/sim/simulated_rig.h"
#include "util/settings_store.h"

namespace ridgeline {
namespace {

// The demonstration stand's motor: a revolution in five seconds.
constexpr double kDemoCamDegPerSecond = 72;

// A device and the transport or cards it works through. The device is declared last so that it
// goes first, while its transport is still there.
struct OwnedRig : MeasuringRig {
    MeasuringDevice* Device() override { return Owned.get(); }

    std::unique_ptr<HidChannel> Channel;
    std::unique_ptr<PosixSerialPortOpener> Ports;
    std::unique_ptr<CounterCard> Card;
    std::unique_ptr<MotorCard> Motor;
    std::unique_ptr<MeasuringDevice> Owned;
};

// No vendor library for the counter card or the motor card exists on this system: without the
// simulated stand the card front end finds nothing and says so as it would without a card.
class AbsentCounterCard : public CounterCard {
  public:
    bool Find(std::array<std::int32_t, 8>&) override { return false; }
    bool Init(int) override { return false; }
    bool WritePar(int, int, std::int32_t) override { return false; }
    bool Reset(int) override { return false; }
    bool Read48(int, int, double&) override { return false; }
};

class AbsentMotorCard : public MotorCard {
  public:
    static constexpr int kNoBoard = 1;
    int DeclareRevision(float) override { return kNoBoard; }
    int ErrHandling(int, int) override { return kNoBoard; }
    int GetConfig(int, int, int, int, int&) override { return kNoBoard; }
    int DOut(int, int, int) override { return kNoBoard; }
};

// The demonstration stand borrowed by one measuring window; the stand itself stays.
class DemoStandRig : public MeasuringRig {
  public:
    explicit DemoStandRig(SimulatedRig& rig) : m_rig(rig) {}
    MeasuringDevice* Device() override { return &m_rig.Device(); }
    void BeforeRun(SlotRef slot) override { m_rig.PrepareSlot(slot.Shaft, slot.Slot); }

  private:
    SimulatedRig& m_rig;
};

// A stand, like the card on it, stays as it is between measuring windows: its shaft where it was
// turned, its card with the zeros and the lock. A new setup (other than in its measuring order)
// or new encoder choices make a new stand.
SimulatedRig& ProgramDemoStand(const MeasurementSetup& setup, const EncoderSettings& encoders, UserInterface& ui) {
    struct Kept {
        MeasurementSetup Setup;
        EncoderSettings Encoders;
        std::unique_ptr<SimulatedRig> Rig;
    };
    static Kept kept;
    MeasurementSetup key = setup;
    for (ShaftDef& shaft : key.Shafts)
        for (LobeSlot& slot : shaft.Lobes) {
            slot.MeasureOrder = 0;
            slot.Measured = false;
        }
    if (!kept.Rig || !(kept.Setup == key) || !(kept.Encoders == encoders)) {
        kept.Rig.reset();
        StandOptions stand;
        stand.RotaryOnCrank = setup.RotaryOnCrank != 0;
        stand.LinearReversed = (setup.MotionFlags & 0x0001) != 0;
        stand.CamDegPerSecond = kDemoCamDegPerSecond;
        kept.Rig = std::make_unique<SimulatedRig>(DemoCamshaft(setup), FrontEnd::CounterCard, stand, encoders, ui,
                                                  SerialLine::Memory, RigTiming::RealTime);
        kept.Setup = std::move(key);
        kept.Encoders = encoders;
    }
    return *kept.Rig;
}

}  // namespace

CardProcessState& ProgramCardState() {
    static CardProcessState state;
    return state;
}

std::unique_ptr<MeasuringRig> MakeMeasuringRig(const MeasurementSetup& setup, UserInterface& ui,
                                              const EncoderSettings& encoders, int sensorPort, const SettingsStore& store,
                                              bool simulatedStand) {
    if (simulatedStand) return std::make_unique<DemoStandRig>(ProgramDemoStand(setup, encoders, ui));
    auto rig = std::make_unique<OwnedRig>();
    Clock& clock = SteadyClock::Instance();
    if (encoders.TracerUseHardware) {
        rig->Card = std::make_unique<AbsentCounterCard>();
        rig->Motor = std::make_unique<AbsentMotorCard>();
        rig->Owned =
            std::make_unique<CounterCardDevice>(*rig->Card, *rig->Motor, ProgramCardState(), encoders, ui, clock);
    } else if (sensorPort == 0) {
        rig->Channel = MakeHostHidChannel();
        rig->Owned = std::make_unique<UsbBoxDevice>(*rig->Channel, ReadUsbBoxIds(store), encoders);
    } else {
        // "COM n" is the n-th port this machine lists. Without that many ports the path stays
        // empty and the port cannot open (never a guessed device of that number).
        rig->Ports = std::make_unique<PosixSerialPortOpener>();
        rig->Ports->SetPortPath(sensorPort, SerialPorts::PathOf(sensorPort).toStdString());
        rig->Owned = std::make_unique<SerialBoardDevice>(*rig->Ports, sensorPort, encoders, ui, clock);
    }
    return rig;
}

}  // namespace ridgeline
