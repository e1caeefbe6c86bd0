// The measuring device on its own thread: a session whose loop stalls in the middle of a run (as
// the desktop program's user-interface thread does under a modal dialog or a slow repaint) stores
// the same lobe as an undisturbed one, on every front end; and the thread's lifecycle: a device
// that fails in the middle of a run, an unplugged box, stopping during a run, and the operator's
// messages from the device thread reaching the user interface's own thread.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "support/session_test_support.h"
#include "measure/device/device_messages.h"
#include "measure/device/device_thread.h"
#include "measure/device/loopback_test.h"
#include "measure/device/posix_serial_port.h"
#include "measure/device/ui_relay.h"

namespace ridgeline {
namespace {

using namespace std::chrono_literals;

// Far beyond what any step takes, even on a loaded machine under sanitizers.
constexpr auto kDeadline = 60s;
constexpr auto kStall = 300ms;

struct FrontCase {
    FrontEnd front;
    SerialLine line;
    RigTiming timing;
    const char* name;
};

// A revolution a second keeps the runs short. The card is read by polling: its lift reading comes
// a clock step after the count it belongs to, so it turns at the stand's usual speed, at which
// that step stays within the tolerance.
double SpeedOf(const FrontCase& c) {
    return c.front == FrontEnd::CounterCard ? StandOptions{}.CamDegPerSecond : 360;
}

// A session on the simulated stand whose device runs on a DeviceThread. The operator's hands
// (follower, shaft, motor) reach the stand on the device thread, which owns it.
class Threaded {
  public:
    Threaded(const FrontCase& c, const MeasurementSetup& setup, const std::vector<test::Mount>& mounts)
        : relay(ui),
          current(test::SessionSetup(setup, dir)),
          rig(test::MountedCamshaft(setup, mounts), c.front, StandOptions{.CamDegPerSecond = SpeedOf(c)}, {},
              relay, c.line, c.timing),
          device(rig.Device(), &relay) {
        file = (dir / "TEST.LBF").string();
        view.files = {file};
        device.Start();
        session =
            std::make_unique<MeasuringSession>(&device, current, SessionSettings{}, "OLD.LBF", ws, ui, view);
        session->Open();
        session->Tick();  // the lobe data file
    }
    ~Threaded() {
        session.reset();
        device.Stop();
    }

    // Runs the loop until `done`; `pause` after every pass. False when the deadline passed.
    bool TickUntil(const std::function<bool()>& done, const std::function<void()>& pause = {}) {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            session->Tick();
            if (pause) pause();
            std::this_thread::sleep_for(200us);
        }
        return true;
    }

    // Linear zero on a base circle, rotary zero at cam angle 0.
    void Zero() {
        device.Run([&] { rig.PrepareSlot(1, 2); });
        session->LinearZeroClick();
        device.Run([&] { rig.TurnForwardTo(0); });
        session->RotaryZeroClick();
    }

    // Measures the slot; with `stall`, the loop stops for 300 ms once the run is sampling.
    bool Measure(int slot, bool stall) {
        session->HiliteChange(slot);
        device.Run([&] { rig.PrepareSlot(1, slot); });
        session->MeasureButton();
        session->Tick();  // the measure command
        device.Run([&] { rig.RunMotor(true); });
        bool stalled = false;
        const bool ended = TickUntil([&] { return session->State() == MeasureState::Idle; },
                                     [&] {
                                         if (!stall || stalled || session->State() != MeasureState::Sampling)
                                             return;
                                         stalled = true;
                                         std::this_thread::sleep_for(kStall);
                                     });
        device.Run([&] { rig.RunMotor(false); });
        return ended && (!stall || stalled) && session->LastOutcome().Good;
    }

    const CamLobe* Loaded(int lobeNumber) const {
        for (const CamLobe& l : ws.Lobes())
            if (l.LobeNumber == lobeNumber && l.PathFile == file) return &l;
        return nullptr;
    }

    testing::ScratchDir scratch;  // removed last, after the session and the device thread
    const std::filesystem::path dir = scratch.Root();
    test::ScriptedUi ui;
    UiRelay relay;
    test::ScriptedView view;
    Workspace ws;
    CurrentSetup current;
    std::string file;
    SimulatedRig rig;
    DeviceThread device;
    std::unique_ptr<MeasuringSession> session;
};

class StalledConsumer : public ::testing::TestWithParam<FrontCase> {};

// The serial board on its pseudo-terminal runs in real time (a revolution a second, so the stall
// covers a third of the run). The card and the box run in virtual time, their clock moved on by
// the device thread's own readings alone, so the two runs must agree whatever the consumer did:
// on a loaded machine a real-time card's readings also depend on when the device thread gets the
// processor, which is not what this test is about (the measuring window's test of twenty runs
// under load covers that).
TEST_P(StalledConsumer, StoresTheSameLobeAsAnUndisturbedRun) {
    const MeasurementSetup setup = test::EngineSetup();
    const std::vector<test::Mount> mounts = {{2, 40, 0.3, 100}};
    const int number = SlotLobeNumber(setup.Shaft(1).Slot(2));
    CamLobe lobes[2];
    for (const bool stall : {false, true}) {
        Threaded t(GetParam(), setup, mounts);
        ASSERT_TRUE(t.device.IsReady()) << (t.ui.messages.empty() ? "" : t.ui.messages.back());
        t.Zero();
        ASSERT_TRUE(t.Measure(2, stall))
            << "stall " << stall << (t.ui.messages.empty() ? "" : ": " + t.ui.messages.back());
        const CamLobe* lobe = t.Loaded(number);
        ASSERT_NE(lobe, nullptr);
        // Against the mounted lobe, then against each other.
        EXPECT_NEAR(lobe->MeasuredCL, 40, 0.01) << "stall " << stall;
        EXPECT_LT(test::WorstLiftError(*lobe, test::Symmetric(0.3, 100)), 2e-4) << "stall " << stall;
        lobes[stall ? 1 : 0] = *lobe;
    }
    EXPECT_NEAR(lobes[1].MeasuredCL, lobes[0].MeasuredCL, 0.01);
    for (int d = kGridMin; d < kGridMax; ++d)
        ASSERT_NEAR(lobes[1].Raw()[d], lobes[0].Raw()[d], 1e-4) << "deg " << d;
}

INSTANTIATE_TEST_SUITE_P(
    EveryFrontEnd, StalledConsumer,
    ::testing::Values(FrontCase{FrontEnd::CounterCard, SerialLine::Memory, RigTiming::Virtual, "CounterCard"},
                      FrontCase{FrontEnd::SerialBoard, SerialLine::PseudoTerminal, RigTiming::RealTime,
                                "SerialBoard"},
                      FrontCase{FrontEnd::UsbBox, SerialLine::Memory, RigTiming::Virtual, "UsbBox"}),
    [](const auto& info) { return std::string(info.param.name); });

const FrontCase kCard{FrontEnd::CounterCard, SerialLine::Memory, RigTiming::Virtual, "card"};
const FrontCase kBox{FrontEnd::UsbBox, SerialLine::Memory, RigTiming::Virtual, "box"};

// A card that stops answering in the middle of a run: the run is aborted, nothing is stored, the
// motor is off, and the thread goes on polling once the card answers again.
TEST(DeviceThread, AFailedReadAbortsTheRunAndIdlePollingGoesOn) {
    const MeasurementSetup setup = test::EngineSetup();
    Threaded t(kCard, setup, test::EngineMounts());
    t.Zero();
    t.session->HiliteChange(2);
    t.device.Run([&] { t.rig.PrepareSlot(1, 2); });
    t.session->MeasureButton();
    t.session->Tick();
    ASSERT_TRUE(t.TickUntil([&] { return t.session->State() == MeasureState::Sampling; }));
    t.device.Run([&] { t.rig.Card()->FailReads = true; });
    ASSERT_TRUE(t.TickUntil([&] { return t.session->State() == MeasureState::Idle; }));
    EXPECT_EQ(t.Loaded(SlotLobeNumber(setup.Shaft(1).Slot(2))), nullptr);
    EXPECT_FALSE(t.session->Setup().Shaft(1).Slot(2).Measured);
    bool motorOn = true;
    t.device.Run([&] { motorOn = t.rig.Stand().MotorOn(); });
    EXPECT_FALSE(motorOn);
    EXPECT_TRUE(t.device.Running());

    t.device.Run([&] { t.rig.Card()->FailReads = false; });
    ASSERT_TRUE(t.Measure(2, false)) << (t.ui.messages.empty() ? "" : t.ui.messages.back());
}

// Unplugging the box in the middle of a run ends the run without storing it; the thread stays.
TEST(DeviceThread, UnpluggingTheBoxEndsTheRunAndNothingIsStored) {
    const MeasurementSetup setup = test::EngineSetup();
    Threaded t(kBox, setup, test::EngineMounts());
    t.Zero();
    t.session->HiliteChange(2);
    t.device.Run([&] { t.rig.PrepareSlot(1, 2); });
    t.session->MeasureButton();
    t.session->Tick();
    t.device.Run([&] {
        t.rig.RunMotor(true);
        t.rig.Channel()->Unplug();
    });
    ASSERT_TRUE(t.TickUntil([&] { return t.session->State() == MeasureState::Idle; }));
    EXPECT_FALSE(t.session->LastOutcome().Good);
    EXPECT_EQ(t.Loaded(SlotLobeNumber(setup.Shaft(1).Slot(2))), nullptr);
    EXPECT_TRUE(t.device.Running());
}

// Closing the window in the middle of a run: the session aborts it and the thread is joined
// however far the run had come.
TEST(DeviceThread, StoppingInTheMiddleOfARunJoinsAndSwitchesTheMotorOff) {
    const MeasurementSetup setup = test::EngineSetup();
    Threaded t(kCard, setup, test::EngineMounts());
    t.Zero();
    t.session->HiliteChange(2);
    t.session->MeasureButton();
    t.session->Tick();
    ASSERT_TRUE(t.TickUntil([&] { return t.session->State() == MeasureState::Sampling; }));
    t.session->Close();
    t.device.Stop();
    EXPECT_FALSE(t.device.Running());
    EXPECT_FALSE(t.rig.Stand().MotorOn());
}

// A card that does not initialise says so from the device thread; the message reaches the user
// interface on the consumer's thread while it waits for Open.
// The serial loopback test on the port the session's board holds: the port is locked while the
// board has it ("in use"), free while the session has released it, and the board works again
// once it is taken back. No release during a run.
TEST(DeviceThread, TheBoardsPortIsReleasedForTheLoopbackTestAndTakenBack) {
    const MeasurementSetup setup = test::EngineSetup();
    Threaded t({FrontEnd::SerialBoard, SerialLine::PseudoTerminal, RigTiming::RealTime, "pty"}, setup,
               {{2, 40, 0.3, 100}});
    ASSERT_TRUE(t.device.IsReady());
    PosixSerialPortOpener other;
    other.SetPortPath(1, t.rig.PortPath());
    ManualClock clock;
    EXPECT_EQ(RunLoopbackTest(other, 1, clock).Text,
              "Unable to open Com Port 1 because it  is already in use.");

    ASSERT_TRUE(t.session->ReleaseDevice());
    EXPECT_FALSE(t.session->ReleaseDevice()) << "once";
    const LoopbackResult free = RunLoopbackTest(other, 1, clock);
    EXPECT_EQ(free.Text.find("Unable to open"), std::string::npos) << free.Text;
    t.session->MeasureButton();
    t.session->Tick();
    EXPECT_EQ(t.session->State(), MeasureState::Idle) << "no run on a released device";
    t.session->ReclaimDevice();
    EXPECT_TRUE(t.device.IsReady());
    EXPECT_EQ(RunLoopbackTest(other, 1, clock).Text,
              "Unable to open Com Port 1 because it  is already in use.");
    t.Zero();
    ASSERT_TRUE(t.Measure(2, false)) << (t.ui.messages.empty() ? "" : t.ui.messages.back());

    t.session->HiliteChange(2);
    t.ui.answer = Answer::Yes;  // measure it again
    t.session->MeasureButton();
    t.session->Tick();
    t.session->Tick();
    ASSERT_NE(t.session->State(), MeasureState::Idle);
    EXPECT_FALSE(t.session->ReleaseDevice());
    t.session->ClearClick();
    EXPECT_TRUE(t.TickUntil([&] { return t.session->State() == MeasureState::Idle; }));
}

// A port that cannot be opened for a reason other than "in use" or "not there" says which.
TEST(DeviceThread, ALoopbackOnAPortThatFailsOtherwiseGivesTheRealReason) {
    PosixSerialPortOpener opener;
    const auto dir = std::filesystem::temp_directory_path();
    opener.SetPortPath(4, dir.string());  // a folder: open() fails with EISDIR
    ManualClock clock;
    const LoopbackResult r = RunLoopbackTest(opener, 4, clock);
    EXPECT_EQ(r.Text, "Error (" + std::to_string(EISDIR) + ")    " + std::strerror(EISDIR));
}

TEST(DeviceThread, MessagesOfTheDeviceThreadReachTheConsumersUserInterface) {
    struct Witness : test::ScriptedUi {
        void Message(std::string_view text, std::string_view title, MsgIcon icon) override {
            shownOn = std::this_thread::get_id();
            test::ScriptedUi::Message(text, title, icon);
        }
        std::thread::id shownOn;
    } ui;
    UiRelay relay(ui);
    const MeasurementSetup setup = test::EngineSetup();
    SimulatedRig rig(test::MountedCamshaft(setup, test::EngineMounts()), FrontEnd::CounterCard, {}, {},
                     relay);
    rig.Card()->FailInit = true;
    DeviceThread device(rig.Device(), &relay);
    device.Start();
    EXPECT_FALSE(device.Open());
    EXPECT_FALSE(device.IsReady());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], kMsgCardInitFailed);
    EXPECT_EQ(ui.shownOn, std::this_thread::get_id());
    device.Stop();
}

}  // namespace
}  // namespace ridgeline
