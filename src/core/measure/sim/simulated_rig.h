#pragma once
// The simulated stand complete with one front end: the counter card with its motor card, the
// serial board emulator behind a serial line, or the USB box emulator behind its HID channel.
// Also the operator's hands: putting the follower on a slot, turning the shaft to the base circle
// or to a piston stop, running the motor while the board or box streams.
//
// The serial board's line is either in memory, in virtual time, or a real pseudo-terminal pair:
// the front end opens the slave through termios and the board emulator serves the master on its
// own thread, all in real time, as an operator's demonstration runs. The card runs in virtual time
// unless asked for real time (the desktop program's demonstration stand); the box always runs in
// virtual time.
//
// In virtual time every look at the clock moves it on a little (ManualClock auto-advance), so the
// session's busy loops make progress without sleeping; a run of ten stand seconds takes a few
// milliseconds.

#include <memory>
#include <utility>

#include "measure/device/counter_card_device.h"
#include "measure/device/measuring_device.h"
#include "measure/device/posix_serial_port.h"
#include "measure/device/serial_board_device.h"
#include "measure/device/usb_box_device.h"
#include "measure/sim/board_emulator.h"
#include "measure/sim/box_emulator.h"
#include "measure/sim/emulator_thread.h"
#include "measure/sim/manual_clock.h"
#include "measure/sim/memory_byte_pipe.h"
#include "measure/sim/pseudo_terminal.h"
#include "measure/sim/simulated_counter_card.h"
#include "measure/sim/simulated_motor_card.h"
#include "measure/sim/simulated_stand.h"
#include "measure/sim/stream_port_opener.h"

namespace ridgeline {

class UserInterface;

// Time that passes on every look at the virtual clock.
inline constexpr auto kRigClockStep = std::chrono::microseconds(20);

// How the serial board is connected to its front end.
enum class SerialLine {
    Memory,          // an in-memory line, pumped whenever the front end reads: virtual time
    PseudoTerminal,  // a pseudo-terminal pair, the board on its own thread: real time
};

// The clock of the counter card's stand (the serial board's follows its line).
enum class RigTiming {
    Virtual,   // ManualClock: tests and the command-line tool
    RealTime,  // the steady clock: the motor turns the shaft as fast as it would on a real stand
};

class SimulatedRig {
public:
    // Throws RidgelineError when a pseudo-terminal line is asked for and the system has none.
    SimulatedRig(VirtualCamshaft shaft, FrontEnd front, const StandOptions& stand, const EncoderSettings& encoders,
                 UserInterface& ui, SerialLine line = SerialLine::Memory, RigTiming timing = RigTiming::Virtual);
    ~SimulatedRig();
    SimulatedRig(const SimulatedRig&) = delete;
    SimulatedRig& operator=(const SimulatedRig&) = delete;

    MeasuringDevice& Device() { return *m_device; }
    // Direct access for virtual time. With the board on its own thread, move the shaft and press
    // buttons through the methods below, which wait for the board between its pumps.
    SimulatedStand& Stand() { return m_stand; }
    // The virtual clock; it stands still (nothing uses it) while the rig runs in real time.
    ManualClock& Clock() { return m_clock; }
    // The clock the stand and the device run on: the virtual one, or the steady clock.
    ridgeline::Clock& StandClock() { return *m_time; }
    bool RealTime() const { return m_time != &m_clock; }
    // Lets `d` of stand time pass: advances the virtual clock, or sleeps.
    void Wait(ridgeline::Clock::Duration d);

    FrontEnd Front() const { return m_front; }
    BoardEmulator* Board() { return m_board.get(); }
    BoxEmulator* Box() { return m_box.get(); }
    EmulatedHidChannel* Channel() { return m_channel.get(); }
    SimulatedCounterCard* Card() { return m_card.get(); }
    // The slave's path while the board is on a pseudo-terminal, else empty.
    std::string PortPath() const { return m_pty ? m_pty->SlavePath() : std::string(); }

    // The follower onto the slot, and the shaft turned so that it rests on the base circle, half a
    // turn from the lobe's nose (or the key).
    void PrepareSlot(int shaft, int slot);
    // Turns the shaft by hand forward to `camAngle` (modulo a revolution), never back, so the
    // encoders keep counting one way.
    void TurnForwardTo(double camAngle);
    // The board and the box do not switch the motor: the operator runs it while they measure.
    void RunMotor(bool on);
    // The cam angle of the piston stops that put TDC at cam angle 0 for this setup.
    static std::pair<double, double> PistonStopAngles(bool rotaryOnCrank, bool engineCamshaft);
    // A press of the device's own piston-stop button (board remote or box).
    void PressDevicePistonStop();

private:
    void BuildSerialBoard(const EncoderSettings& encoders, UserInterface& ui, SerialLine line);
    // Runs `f` on the stand and the emulators, between two pumps of the board's thread when it has one.
    template <class F>
    auto WithHands(F&& f) {
        if (m_thread) return m_thread->Locked(std::forward<F>(f));
        return f();
    }

    FrontEnd m_front;
    ManualClock m_clock;
    ridgeline::Clock* m_time;
    SimulatedStand m_stand;
    // Counter card.
    std::unique_ptr<SimulatedCounterCard> m_card;
    std::unique_ptr<SimulatedMotorCard> m_motor;
    CardProcessState m_process;
    // Serial board, in memory.
    std::unique_ptr<MemoryBytePipe> m_pipe;
    std::unique_ptr<PumpingByteStream> m_host;
    std::unique_ptr<StreamPortOpener> m_opener;
    // Serial board, on a pseudo-terminal.
    std::unique_ptr<PseudoTerminal> m_pty;
    std::unique_ptr<PosixSerialPortOpener> m_ports;
    std::unique_ptr<BoardEmulator> m_board;
    std::unique_ptr<EmulatorThread> m_thread;
    // USB box.
    std::unique_ptr<BoxEmulator> m_box;
    std::unique_ptr<EmulatedHidChannel> m_channel;
    std::unique_ptr<MeasuringDevice> m_device;
};

}  // namespace ridgeline
