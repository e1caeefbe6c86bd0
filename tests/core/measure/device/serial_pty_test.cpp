// The termios serial port over a real pseudo-terminal pair: binary safety, exclusive use, and a
// whole measurement by the serial front end against the board emulator running on its own thread
// in real time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include "support/device_test_support.h"
#include "measure/device/posix_serial_port.h"
#include "measure/device/serial_board_device.h"
#include "measure/sim/board_emulator.h"
#include "measure/sim/emulator_thread.h"
#include "measure/sim/pseudo_terminal.h"

namespace ridgeline {
namespace {

using namespace std::chrono_literals;

// Exercises PosixSerialPort and PosixSerialPortOpener on a PseudoTerminal: its slave path is
// opened as the serial device and its master end plays the board. The first tests check raw byte
// transfer in both directions, input discard and how open failures are classified. The last one
// runs SerialBoardDevice end to end against BoardEmulator, which pumps the master side on an
// EmulatorThread. Once that thread runs, every change to the shared stand goes through
// thread.Locked. All waits use the real SteadyClock with deadlines, so a stalled side fails the
// test instead of hanging it.
TEST(SerialPty, EveryByteValuePassesUnchanged) {
    PseudoTerminal pty;
    PosixSerialPort port;
    PortOpenError error;
    // Opening at 19200 baud must leave the line raw enough that all 256 byte values pass through.
    ASSERT_TRUE(port.Open(pty.SlavePath(), 19200, error)) << error.Description;
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);

    ASSERT_TRUE(pty.Master().Write(all));
    // Bytes cross the pty asynchronously, so the test polls BytesWaiting for up to two seconds and
    // then reads all 256 at once.
    ASSERT_TRUE(WaitUntil(SteadyClock::Instance(), 2s, [&] { return port.BytesWaiting() >= 256; }));
    std::vector<std::uint8_t> got(256);
    EXPECT_EQ(port.Read(got), 256u);
    EXPECT_EQ(got, all) << "CR, LF, XON, XOFF, DEL and bytes above 0x7F arrive as sent";

    // The reverse direction is checked the same way: what the port writes must reach the master
    // unchanged.
    ASSERT_TRUE(port.Write(all));
    ASSERT_TRUE(WaitUntil(SteadyClock::Instance(), 2s, [&] { return pty.Master().BytesWaiting() >= 256; }));
    got.assign(256, 0);
    EXPECT_EQ(pty.Master().Read(got), 256u);
    EXPECT_EQ(got, all);
    EXPECT_EQ(port.BytesWaiting(), 0u) << "nothing echoed back";
}

TEST(SerialPty, DiscardDropsWaitingInput) {
    PseudoTerminal pty;
    PosixSerialPort port;
    PortOpenError error;
    ASSERT_TRUE(port.Open(pty.SlavePath(), 19200, error));
    const std::uint8_t junk[] = {1, 2, 3};
    pty.Master().Write(junk);
    // The test waits until all three bytes are queued, so the discard acts on input that is
    // actually present.
    ASSERT_TRUE(WaitUntil(SteadyClock::Instance(), 2s, [&] { return port.BytesWaiting() == 3; }));
    port.DiscardInput();
    EXPECT_EQ(port.BytesWaiting(), 0u);
}

TEST(SerialPty, OpenFailuresAreClassified) {
    PseudoTerminal pty;
    PosixSerialPort first;
    PortOpenError error;
    ASSERT_TRUE(first.Open(pty.SlavePath(), 19200, error));
    PosixSerialPort second;
    // A second open of a path that is already open must fail as InUse, not as a missing port.
    EXPECT_FALSE(second.Open(pty.SlavePath(), 19200, error));
    EXPECT_EQ(error.Kind, PortOpenFailure::InUse);
    first.Close();
    EXPECT_TRUE(second.Open(pty.SlavePath(), 19200, error)) << "free again once closed";

    // A path that does not exist and a device that is not a terminal both fail as NotAvailable.
    EXPECT_FALSE(first.Open("/dev/ridgeline-no-such-port", 19200, error));
    EXPECT_EQ(error.Kind, PortOpenFailure::NotAvailable);
    EXPECT_FALSE(first.Open("/dev/null", 19200, error)) << "not a serial device";
    EXPECT_EQ(error.Kind, PortOpenFailure::NotAvailable);

    PosixSerialPortOpener opener;
    // Port numbers count from 1, so port n maps to /dev/ttyS(n-1) unless SetPortPath overrides it.
    // Port 0 has no path and fails as NotAvailable.
    EXPECT_EQ(opener.PathOf(1), "/dev/ttyS0");
    EXPECT_EQ(opener.PathOf(12), "/dev/ttyS11");
    opener.SetPortPath(3, pty.SlavePath());
    EXPECT_EQ(opener.PathOf(3), pty.SlavePath());
    EXPECT_FALSE(opener.OpenPort(0, 19200, error));
    EXPECT_EQ(error.Kind, PortOpenFailure::NotAvailable);
}

TEST(SerialPty, MeasurementThroughTermiosAndBoardEmulator) {
    Clock& clock = SteadyClock::Instance();
    PseudoTerminal pty;
    // The cam turns at 360 degrees a second once the motor runs, so one revolution takes about a
    // second of real time.
    SimulatedStand stand(test::SmallCamshaft(), StandOptions{.CamDegPerSecond = 360}, clock);
    stand.PlaceFollower(1, 2);
    BoardEmulator board(stand, pty.Master(), clock, {.WordsPerSecond = 0});
    // From here on the emulator thread reads the stand, so each later change to it is made under
    // the thread's lock.
    EmulatorThread thread([&] { board.Pump(); });

    PosixSerialPortOpener opener;
    opener.SetPortPath(1, pty.SlavePath());
    test::RecordingUi ui;
    SerialBoardDevice dev(opener, 1, EncoderSettings{}, ui, clock);
    ASSERT_TRUE(dev.Open());
    const DeviceSetupInfo info;
    // The emulator answers the version query as a version 4 board with revision 'd'.
    dev.AdjustSettingsForHardwareVersion(info);
    EXPECT_EQ(dev.State().HardwareVersion, 4);
    EXPECT_EQ(dev.State().RevisionLetter, 'd');
    dev.InitRemote(info);
    // The linear zero is taken at 180 degrees and the rotary zero at 0. At 40 degrees the idle
    // reading must then give angle 40 and lift 0.3.
    thread.Locked([&] { stand.TurnTo(180); });
    dev.ZeroLinear(false);
    thread.Locked([&] { stand.TurnTo(0); });
    dev.ZeroRotary(false);
    thread.Locked([&] { stand.TurnTo(40); });
    const IdleReading idle = dev.IdleUpdate();
    EXPECT_NEAR(idle.Angle, 40, 1e-9);
    EXPECT_NEAR(idle.Lift, 0.3, 2e-5);

    // The measure command goes out before stale input is discarded. The run is started next, and
    // only after that is the motor switched on.
    dev.SendMeasureCommand(false);
    dev.DiscardInput();
    dev.ShowMeasuring("I1");
    ASSERT_TRUE(dev.StartMeasure());
    thread.Locked([&] { stand.SetMotor(true); });
    RunSample first;
    SampleStatus st = SampleStatus::Waiting;
    const auto deadline = clock.Now() + 3s;
    // Polls for the first sample every 5 ms until the status is no longer Waiting or three seconds
    // have passed.
    while (st == SampleStatus::Waiting && clock.Now() < deadline) {
        clock.Sleep(5ms);
        st = dev.ReadFirstSample(first);
    }
    ASSERT_EQ(st, SampleStatus::Ok);
    std::vector<RunSample> samples{first};
    std::int64_t travelled = 0;
    // Sums the rotary steps of each batch of new samples until they cover 3600 counts, one
    // revolution at this scale, allowing five seconds beyond the first deadline.
    while (travelled < 3600 && clock.Now() < deadline + 5s) {
        clock.Sleep(5ms);
        const std::size_t before = samples.size();
        ASSERT_EQ(dev.ReadSamples(samples), SampleStatus::Ok);
        for (std::size_t k = before; k < samples.size(); ++k) travelled += samples[k].RotaryDelta;
    }
    dev.StopMeasure();
    thread.Locked([&] { stand.SetMotor(false); });
    ASSERT_GE(travelled, 3600);

    double worst = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (i > 0) {
            // Each index must equal the previous index plus its step, modulo 3600. Adding 3600
            // keeps a case such as 0 + (-1) from giving a negative remainder.
            ASSERT_EQ(samples[i].Angle, (samples[i - 1].Angle + samples[i].RotaryDelta + 3600) % 3600);
        }
        const double deg = dev.State().Scale.Degrees(samples[i].Angle);
        worst = std::max(worst, std::fabs(dev.SampleInches(samples[i]) - test::ExpectedLift(stand.Shaft(), 2, deg)));
    }
    // Every sample's lift must stay within two linear counts of the profile lift at that angle.
    EXPECT_LT(worst, 2 * kLinScaleMicron);
    // After StopMeasure the emulator must stop streaming within a second; its state is read under
    // the lock.
    EXPECT_TRUE(WaitUntil(clock, 1s, [&] { return thread.Locked([&] { return !board.Streaming(); }); }));
    dev.Close();
    // No message may have reached the operator during the whole run.
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace ridgeline
