#include "measure/sim/simulated_rig.h"

namespace ridgeline {

SimulatedRig::SimulatedRig(VirtualCamshaft shaft, FrontEnd front, const StandOptions& stand,
                           const EncoderSettings& encoders, UserInterface& ui)
    : m_front(front), m_stand(std::move(shaft), stand, m_clock) {
    m_clock.SetAutoAdvance(kRigClockStep);
    switch (front) {
        case FrontEnd::CounterCard:
            m_card = std::make_unique<SimulatedCounterCard>(m_stand);
            m_motor = std::make_unique<SimulatedMotorCard>(m_stand);
            m_device = std::make_unique<CounterCardDevice>(*m_card, *m_motor, m_process, encoders, ui, m_clock);
            break;
        case FrontEnd::SerialBoard:
            m_pipe = std::make_unique<MemoryBytePipe>();
            m_board = std::make_unique<BoardEmulator>(m_stand, m_pipe->Board(), m_clock);
            m_host = std::make_unique<PumpingByteStream>(m_pipe->Host(), [this] { m_board->Pump(); });
            m_opener = std::make_unique<StreamPortOpener>(*m_host, 1);
            m_device = std::make_unique<SerialBoardDevice>(*m_opener, 1, encoders, ui, m_clock);
            break;
        case FrontEnd::UsbBox: {
            const UsbBoxIds ids;
            m_box = std::make_unique<BoxEmulator>(m_stand, m_clock);
            m_channel = std::make_unique<EmulatedHidChannel>(*m_box, m_clock, ids.VendorId, ids.ProductId);
            m_device = std::make_unique<UsbBoxDevice>(*m_channel, ids, encoders);
            break;
        }
    }
}

SimulatedRig::~SimulatedRig() = default;

void SimulatedRig::PrepareSlot(int shaft, int slot) {
    m_stand.PlaceFollower(shaft, slot);
    const SimSlot& s = m_stand.Shaft().Slot(shaft, slot);
    const double feature = (s.Kind == SimSlotKind::Lobe || s.Kind == SimSlotKind::Keyway) ? s.PlaceAngle : 0;
    // Keep counting revolutions forward so the encoder never has to run back.
    const double now = m_stand.CamAngle();
    double target = feature + 180;
    while (target < now) target += 360;
    m_stand.TurnTo(target);
}

void SimulatedRig::RunMotor(bool on) {
    if (m_front != FrontEnd::CounterCard) m_stand.SetMotor(on);
}

std::pair<double, double> SimulatedRig::PistonStopAngles(bool rotaryOnCrank, bool engineCamshaft) {
    // On an engine's camshaft the front end puts TDC a quarter turn past the middle of the stops.
    if (engineCamshaft) return {-120, -60};
    // Elsewhere TDC is the middle of the stops, 30 encoder degrees either side.
    return rotaryOnCrank ? std::pair<double, double>{-15, 15} : std::pair<double, double>{-30, 30};
}

void SimulatedRig::PressDevicePistonStop() {
    if (m_board) m_board->PressButton(RemoteButton::PistonStop);
    if (m_box) m_box->PressButton(BoxButton::PistonStop);
}

}  // namespace ridgeline
