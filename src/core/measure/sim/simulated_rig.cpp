#include "measure/sim/simulated_rig.h"

namespace ridgeline {
namespace {

// A pseudo-terminal has no baud rate to respect, and the board emits one word per count, so a
// pump that comes late only sends a burst, never a gap.
constexpr double kUnlimitedWords = 0;

bool OnPseudoTerminal(FrontEnd front, SerialLine line) {
    return front == FrontEnd::SerialBoard && line == SerialLine::PseudoTerminal;
}

bool RunsInRealTime(FrontEnd front, SerialLine line, RigTiming timing) {
    return OnPseudoTerminal(front, line) || (front == FrontEnd::CounterCard && timing == RigTiming::RealTime);
}

}  // namespace

SimulatedRig::SimulatedRig(VirtualCamshaft shaft, FrontEnd front, const StandOptions& stand,
                           const EncoderSettings& encoders, UserInterface& ui, SerialLine line, RigTiming timing)
    : m_front(front),
      m_time(RunsInRealTime(front, line, timing) ? static_cast<ridgeline::Clock*>(&SteadyClock::Instance()) : &m_clock),
      m_stand(std::move(shaft), stand, *m_time) {
    m_clock.SetAutoAdvance(kRigClockStep);
    switch (front) {
        case FrontEnd::CounterCard:
            m_card = std::make_unique<SimulatedCounterCard>(m_stand);
            m_motor = std::make_unique<SimulatedMotorCard>(m_stand);
            m_device = std::make_unique<CounterCardDevice>(*m_card, *m_motor, m_process, encoders, ui, *m_time);
            break;
        case FrontEnd::SerialBoard: BuildSerialBoard(encoders, ui, line); break;
        case FrontEnd::UsbBox: {
            const UsbBoxIds ids;
            m_box = std::make_unique<BoxEmulator>(m_stand, m_clock);
            m_channel = std::make_unique<EmulatedHidChannel>(*m_box, m_clock, ids.VendorId, ids.ProductId);
            m_device = std::make_unique<UsbBoxDevice>(*m_channel, ids, encoders);
            break;
        }
    }
}

void SimulatedRig::BuildSerialBoard(const EncoderSettings& encoders, UserInterface& ui, SerialLine line) {
    if (line == SerialLine::Memory) {
        m_pipe = std::make_unique<MemoryBytePipe>();
        m_board = std::make_unique<BoardEmulator>(m_stand, m_pipe->Board(), m_clock);
        m_host = std::make_unique<PumpingByteStream>(m_pipe->Host(), [this] { m_board->Pump(); });
        m_opener = std::make_unique<StreamPortOpener>(*m_host, 1);
        m_device = std::make_unique<SerialBoardDevice>(*m_opener, 1, encoders, ui, m_clock);
        return;
    }
    m_pty = std::make_unique<PseudoTerminal>();
    m_board = std::make_unique<BoardEmulator>(m_stand, m_pty->Master(), *m_time,
                                              BoardEmulatorOptions{.WordsPerSecond = kUnlimitedWords});
    m_thread = std::make_unique<EmulatorThread>([this] { m_board->Pump(); });
    m_ports = std::make_unique<PosixSerialPortOpener>();
    m_ports->SetPortPath(1, m_pty->SlavePath());
    m_device = std::make_unique<SerialBoardDevice>(*m_ports, 1, encoders, ui, *m_time);
}

SimulatedRig::~SimulatedRig() {
    // The device closes its port while the board still answers; then the board's thread stops
    // before the board, its pseudo-terminal and the stand go.
    m_device.reset();
    if (m_thread) m_thread->Stop();
}

void SimulatedRig::Wait(ridgeline::Clock::Duration d) {
    if (RealTime())
        m_time->Sleep(d);
    else
        m_clock.Advance(d);
}

void SimulatedRig::PrepareSlot(int shaft, int slot) {
    WithHands([&] { m_stand.PlaceFollower(shaft, slot); });
    const SimSlot& s = m_stand.Shaft().Slot(shaft, slot);
    const double feature = (s.Kind == SimSlotKind::Lobe || s.Kind == SimSlotKind::Keyway) ? s.PlaceAngle : 0;
    TurnForwardTo(feature + 180);
}

void SimulatedRig::TurnForwardTo(double camAngle) {
    WithHands([&] {
        const double now = m_stand.CamAngle();
        double target = camAngle;
        while (target < now) target += 360;
        m_stand.TurnTo(target);
    });
}

void SimulatedRig::RunMotor(bool on) {
    if (m_front != FrontEnd::CounterCard) WithHands([&] { m_stand.SetMotor(on); });
}

std::pair<double, double> SimulatedRig::PistonStopAngles(bool rotaryOnCrank, bool engineCamshaft) {
    // On an engine's camshaft the front end puts TDC a quarter turn past the middle of the stops.
    if (engineCamshaft) return {-120, -60};
    // Elsewhere TDC is the middle of the stops, 30 encoder degrees either side.
    return rotaryOnCrank ? std::pair<double, double>{-15, 15} : std::pair<double, double>{-30, 30};
}

void SimulatedRig::PressDevicePistonStop() {
    WithHands([&] {
        if (m_board) m_board->PressButton(RemoteButton::PistonStop);
        if (m_box) m_box->PressButton(BoxButton::PistonStop);
    });
}

}  // namespace ridgeline
