#pragma once
// The simulated stand complete with one front end, in virtual time: the counter card with its
// motor card, the serial board emulator behind an in-memory serial line, or the USB box emulator
// behind its HID channel. Also the operator's hands: putting the follower on a slot, turning the
// shaft to the base circle or to a piston stop, running the motor while the board or box streams.
//
// Every look at the clock moves it on a little (ManualClock auto-advance), so the session's busy
// loops make progress without sleeping; a run of ten stand seconds takes a few milliseconds.

#include <memory>

#include "measure/device/counter_card_device.h"
#include "measure/device/measuring_device.h"
#include "measure/device/serial_board_device.h"
#include "measure/device/usb_box_device.h"
#include "measure/sim/board_emulator.h"
#include "measure/sim/box_emulator.h"
#include "measure/sim/manual_clock.h"
#include "measure/sim/memory_byte_pipe.h"
#include "measure/sim/simulated_counter_card.h"
#include "measure/sim/simulated_motor_card.h"
#include "measure/sim/simulated_stand.h"
#include "measure/sim/stream_port_opener.h"

namespace ridgeline {

class UserInterface;

// Time that passes on every look at the virtual clock.
inline constexpr auto kRigClockStep = std::chrono::microseconds(20);

class SimulatedRig {
public:
    SimulatedRig(VirtualCamshaft shaft, FrontEnd front, const StandOptions& stand, const EncoderSettings& encoders,
                 UserInterface& ui);
    ~SimulatedRig();
    SimulatedRig(const SimulatedRig&) = delete;
    SimulatedRig& operator=(const SimulatedRig&) = delete;

    MeasuringDevice& Device() { return *m_device; }
    SimulatedStand& Stand() { return m_stand; }
    ManualClock& Clock() { return m_clock; }
    FrontEnd Front() const { return m_front; }
    BoardEmulator* Board() { return m_board.get(); }
    BoxEmulator* Box() { return m_box.get(); }
    EmulatedHidChannel* Channel() { return m_channel.get(); }
    SimulatedCounterCard* Card() { return m_card.get(); }

    // The follower onto the slot, and the shaft turned so that it rests on the base circle, half a
    // turn from the lobe's nose (or the key).
    void PrepareSlot(int shaft, int slot);
    // The board and the box do not switch the motor: the operator runs it while they measure.
    void RunMotor(bool on);
    // The cam angle of the piston stops that put TDC at cam angle 0 for this setup.
    static std::pair<double, double> PistonStopAngles(bool rotaryOnCrank, bool engineCamshaft);
    // A press of the device's own piston-stop button (board remote or box).
    void PressDevicePistonStop();

private:
    FrontEnd m_front;
    ManualClock m_clock;
    SimulatedStand m_stand;
    // Counter card.
    std::unique_ptr<SimulatedCounterCard> m_card;
    std::unique_ptr<SimulatedMotorCard> m_motor;
    CardProcessState m_process;
    // Serial board.
    std::unique_ptr<MemoryBytePipe> m_pipe;
    std::unique_ptr<BoardEmulator> m_board;
    std::unique_ptr<PumpingByteStream> m_host;
    std::unique_ptr<StreamPortOpener> m_opener;
    // USB box.
    std::unique_ptr<BoxEmulator> m_box;
    std::unique_ptr<EmulatedHidChannel> m_channel;
    std::unique_ptr<MeasuringDevice> m_device;
};

}  // namespace ridgeline
