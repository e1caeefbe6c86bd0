// A measuring session with the serial board front end over a real pseudo-terminal pair: the
// termios port on the slave, the board emulator pumping the master on its own thread, all in real
// time. Zeroing, TDC by the remote's piston-stop button and two runs must come out as they do in
// virtual time. The shaft turns a revolution a second, so the whole session takes a few seconds;
// every wait has a generous deadline, and no duration is checked.
#include <gtest/gtest.h>

#include <functional>

#include "support/session_test_support.h"
#include "storage/lobe_data_file.h"

namespace ridgeline {
namespace {

using namespace std::chrono_literals;

// Far beyond what any step takes, even on a loaded machine under sanitizers.
constexpr Clock::Duration kDeadline = 30s;

// The shared harness on a pseudo-terminal line, with waits that end on a condition or a deadline.
class PtySession : public test::Harness {
public:
    explicit PtySession(const MeasurementSetup& setup)
        : Harness(setup, test::MountedCamshaft(setup, test::EngineMounts()), FrontEnd::SerialBoard,
                  StandOptions{.CamDegPerSecond = 360}, {}, {}, SerialLine::PseudoTerminal) {}

    // Runs the session's loop until `done` holds; false when the deadline passed first.
    bool TickUntil(const std::function<bool()>& done) {
        const Clock::Duration deadline = rig.StandClock().Now() + kDeadline;
        while (!done()) {
            if (rig.StandClock().Now() > deadline) return false;
            session->Tick();
            rig.Wait(2ms);
        }
        return true;
    }

    // The remote's piston-stop button; the session moves on by two steps once it has seen it.
    bool PressPistonStop() {
        const int step = session->PistonStopStep();
        rig.PressDevicePistonStop();
        return TickUntil([&] { return session->PistonStopStep() != step && session->PistonStopStep() != step + 1; });
    }
};

TEST(SessionPty, ZeroTdcAndRunsOverTermiosGiveTheMountedLobes) {
    const MeasurementSetup setup = test::EngineSetup();
    PtySession s(setup);
    ASSERT_TRUE(s.rig.RealTime());
    ASSERT_FALSE(s.rig.PortPath().empty());
    ASSERT_TRUE(s.rig.Device().IsReady()) << (s.ui.messages.empty() ? "" : s.ui.messages.back());

    // Linear zero on a base circle, then TDC from the remote: on an engine's camshaft the board
    // puts TDC a quarter turn past the middle of the two stops.
    s.rig.PrepareSlot(1, 2);
    s.session->LinearZeroClick();
    s.session->PistonStopClick();
    ASSERT_TRUE(s.TickUntil([&] { return s.session->PistonStopStep() == 2; }));
    const auto [first, second] = SimulatedRig::PistonStopAngles(false, true);
    s.rig.TurnForwardTo(first);
    ASSERT_TRUE(s.PressPistonStop());
    s.rig.TurnForwardTo(second);
    ASSERT_TRUE(s.PressPistonStop());
    ASSERT_TRUE(s.TickUntil([&] { return s.session->PistonStopStep() == 0; }));
    ASSERT_TRUE(s.session->RotaryLocked());

    for (const test::Mount& m : test::EngineMounts()) {
        if (m.slot == 3) continue;  // two runs show it; the third would only add a second
        s.session->HiliteChange(m.slot);
        s.rig.PrepareSlot(1, m.slot);
        s.session->MeasureButton();
        s.session->Tick();  // the measure command
        s.rig.RunMotor(true);
        const bool ended = s.TickUntil([&] { return s.session->State() == MeasureState::Idle; });
        s.rig.RunMotor(false);
        ASSERT_TRUE(ended) << "slot " << m.slot << " still measuring";
        ASSERT_TRUE(s.session->LastOutcome().Good) << "slot " << m.slot
                                                   << (s.ui.messages.empty() ? "" : ": " + s.ui.messages.back());

        const int number = SlotLobeNumber(setup.Shaft(1).Slot(m.slot));
        const CamLobe* lobe = s.Loaded(number);
        ASSERT_NE(lobe, nullptr) << number;
        // Each word carries one count sampled at its own angle, however late the board's thread
        // pumps, so real time gives what virtual time gives.
        EXPECT_NEAR(lobe->MeasuredCL, m.measuredCl, 0.01) << number;
        EXPECT_LT(test::WorstLiftError(*lobe, test::Symmetric(m.peak, m.halfWidth)), 2e-4) << number;
    }
    EXPECT_TRUE(s.ui.messages.empty()) << s.ui.messages.front();
    s.session->Close();
    LbfImage head;
    EXPECT_EQ(C2HeadRead(s.file, head), kLbfOk);
    EXPECT_TRUE(C2FileIsChangeable(s.file)) << "closing ends the file's measuring session";
}

// An operator closing everything while the board streams: the device closes its port and the
// board's thread stops before the board, its pseudo-terminal and the stand go (the sanitizers see
// any use after they went).
TEST(SessionPty, RigGoesAwayInTheMiddleOfARun) {
    const MeasurementSetup setup = test::EngineSetup();
    auto s = std::make_unique<PtySession>(setup);
    ASSERT_TRUE(s->rig.Device().IsReady());
    s->rig.PrepareSlot(1, 2);
    s->session->LinearZeroClick();
    s->rig.TurnForwardTo(0);
    s->session->RotaryZeroClick();
    s->session->HiliteChange(2);
    s->session->MeasureButton();
    s->session->Tick();
    s->rig.RunMotor(true);
    ASSERT_TRUE(s->TickUntil([&] { return s->session->State() == MeasureState::Sampling; }));
    s.reset();
}

}  // namespace
}  // namespace ridgeline
