// The serial board front end against the board emulator, in one thread on a virtual clock. The
// board's odd behaviours are spelled out where a test relies on them.
#include <gtest/gtest.h>

#include <memory>

#include "support/device_test_support.h"
#include "measure/device/device_messages.h"
#include "measure/device/serial_board_device.h"
#include "measure/device/serial_board_protocol.h"
#include "measure/sim/board_emulator.h"
#include "measure/sim/manual_clock.h"
#include "measure/sim/memory_byte_pipe.h"
#include "measure/sim/stream_port_opener.h"

namespace ridgeline {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

struct SerialRig {
    // Members initialise in declaration order, which is why clock, stand and pipe are declared
    // before the board and host that take them. The host's callback runs the emulator, so the test
    // drives both ends of the line from one thread.
    explicit SerialRig(BoardEmulatorOptions boardOptions = {}, StandOptions standOptions = {})
        : stand(test::SmallCamshaft(), standOptions, clock),
          board(stand, pipe.Board(), clock, boardOptions),
          host(pipe.Host(), [this] { board.Pump(); }),
          opener(host, 1) {}

    SerialBoardDevice& Open() {
        // Open follows the start-up order the device needs: open the port, adjust to the hardware
        // version, then initialise the remote. It then clears the emulator's record, so a test
        // sees only the bytes it causes.
        device = std::make_unique<SerialBoardDevice>(opener, 1, settings, ui, clock);
        EXPECT_TRUE(device->Open());
        device->AdjustSettingsForHardwareVersion(info);
        device->InitRemote(info);
        board.ClearReceived();
        return *device;
    }
    // Returns the bytes the emulator has taken from the host since it was last cleared.
    Bytes Received() { return board.Received(); }

    ManualClock clock;
    SimulatedStand stand;
    MemoryBytePipe pipe;
    BoardEmulator board;
    PumpingByteStream host;
    StreamPortOpener opener;
    test::RecordingUi ui;
    EncoderSettings settings;
    DeviceSetupInfo info;
    std::unique_ptr<SerialBoardDevice> device;
};

// Five 0xE3 bytes followed by the command byte, six bytes in all.
Bytes Attention(std::uint8_t command) { return {0xE3, 0xE3, 0xE3, 0xE3, 0xE3, command}; }

// Joins the parts in order into one byte vector.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The host asks for the version with 0x05 0xC3. Boards with dual-revolution support are then sent
// one mode byte and 0x0A: 0xE8 on the crankshaft, 0xEA on the camshaft at location 1 or 4, and
// 0xE9 at location 0. Only the crankshaft row turns dual revolution on.
TEST(SerialBoard, VersionQueryAndModeByte) {
    struct Row {
        const char* version;
        bool onCrank;
        std::int16_t location;
        int hardwareVersion;
        bool dualRev;
        Bytes sent;
    } rows[] = {
        {"G1d", true, 1, 4, true, {0x05, 0xC3, 0xE8, 0x0A}},
        {"G1d", false, 1, 4, false, {0x05, 0xC3, 0xEA, 0x0A}},
        {"F1c", false, 4, 4, false, {0x05, 0xC3, 0xEA, 0x0A}},
        {"G1d", false, 0, 4, false, {0x05, 0xC3, 0xE9, 0x0A}},
        {"F1b", true, 1, 4, false, {0x05, 0xC3}},  // no dual-revolution support: no mode byte
        {"E8x", true, 1, 2, false, {0x05, 0xC3}},
        {"", false, 0, 1, false, {0x05, 0xC3}},    // no reply: version 1
    };
    for (const auto& r : rows) {
        // A fresh rig per row, so no emulator state carries over between versions.
        SerialRig rig({.VersionReply = r.version});
        rig.info = {r.location, r.onCrank, false};
        SerialBoardDevice dev(rig.opener, 1, rig.settings, rig.ui, rig.clock);
        ASSERT_TRUE(dev.Open());
        const auto before = rig.clock.Now();
        dev.AdjustSettingsForHardwareVersion(rig.info);
        EXPECT_EQ(rig.Received(), r.sent) << r.version;
        EXPECT_EQ(dev.State().HardwareVersion, r.hardwareVersion) << r.version;
        EXPECT_EQ(dev.State().Scale.DualRev, r.dualRev) << r.version;
        // With default settings F is 1, so counts per revolution are 3600, or 7200 with dual
        // revolution.
        EXPECT_EQ(dev.State().Scale.CountsPerRev, r.dualRev ? 7200 : 3600) << r.version;
        if (std::string(r.version).empty()) {
            EXPECT_GE(rig.clock.Now() - before, 150ms) << "waited the reply time";
        }
        // The emulator's own dual-revolution state follows the mode byte, so both ends count the
        // same revolution.
        EXPECT_EQ(rig.board.DualRev(), r.dualRev) << r.version;
    }
}

// InitRemote sends 40 blanks, attention and 0x07, then 0x05 0x15, then the settings bytes ended by
// 0x0A. The metric row sends one byte more than the inch rows, and the byte before 0x0A changes
// with the linear encoder choice.
TEST(SerialBoard, InitRemoteSendsUnitsAndResolution) {
    struct Row {
        const char* version;
        bool metric;
        std::int16_t rotary;
        std::int16_t linear;
        Bytes settings;
        std::int16_t linearAfter;
        double f;
    } rows[] = {
        {"G1d", false, 0, 0, {0xAF, 0xC8, 0xD2, 0x0A}, 0, 1},
        {"G1d", true, 3, 1, {0xAA, 0xB9, 0xCE, 0xD7, 0x0A}, 1, 4},
        {"G1d", false, 2, 0, {0xAF, 0xCC, 0xD2, 0x0A}, 0, 0.4},
        {"G1d", false, 4, 0, {0xAF, 0xCB, 0xD2, 0x0A}, 0, 1},
        {"E8x", false, 3, 1, {0xAF, 0xCD, 0xD7, 0x0A}, 1, 4},
        {"E9x", false, 1, 0, {0xAF, 0xCD, 0xD2, 0x0A}, 0, 5},
        // The first two generations cannot count the 0.1 micron encoder: the choice is reset.
        {"E3x", false, 1, 1, {0xAF, 0xCD, 0xD2, 0x0A}, 0, 1},
    };
    for (const auto& r : rows) {
        SerialRig rig({.VersionReply = r.version});
        rig.settings.RotaryEncoder = r.rotary;
        rig.settings.LinearEncoder = r.linear;
        rig.info.Metric = r.metric;
        SerialBoardDevice dev(rig.opener, 1, rig.settings, rig.ui, rig.clock);
        ASSERT_TRUE(dev.Open());
        dev.AdjustSettingsForHardwareVersion(rig.info);
        // Cleared after the version exchange, so only InitRemote's bytes are compared.
        rig.board.ClearReceived();
        dev.InitRemote(rig.info);
        const Bytes expected = Concat({Bytes(40, ' '), Attention(0x07), {0x05, 0x15}, r.settings});
        EXPECT_EQ(rig.Received(), expected) << r.version << " code " << r.rotary;
        EXPECT_EQ(dev.Settings().LinearEncoder, r.linearAfter) << r.version;
        EXPECT_EQ(dev.State().Scale.F, r.f) << r.version;
        // The emulator's F must equal the host's, or its counts would convert at the wrong scale.
        EXPECT_EQ(rig.board.F(), r.f) << "the board counts as the host converts";
        EXPECT_EQ(rig.board.Metric(), r.metric);
    }
}

// Every command byte of InitRemote is followed by a 1 ms pause, the three of its opening
// exchange (0x07 after the attention, 0x05, 0x15) as much as the settings: the board's remote
// takes a command a millisecond to act on.
TEST(SerialBoard, InitRemotePausesAMillisecondAfterEveryCommandByte) {
    // The host's side of the line, with the virtual time of every byte written.
    struct Timed : ByteStream {
        // Wraps the host stream and stamps every written byte with the virtual time before passing
        // it on.
        Timed(ByteStream& inner, ManualClock& clock) : inner(inner), clock(clock) {}
        bool IsOpen() const override { return inner.IsOpen(); }
        std::size_t BytesWaiting() override { return inner.BytesWaiting(); }
        std::size_t Read(std::span<std::uint8_t> out) override { return inner.Read(out); }
        bool Write(std::span<const std::uint8_t> bytes) override {
            // The stamp is taken before the write, so it marks when the host sent the byte and not
            // when the board acted on it.
            for (std::uint8_t b : bytes) sent.emplace_back(b, clock.Now());
            return inner.Write(bytes);
        }
        void DiscardInput() override { inner.DiscardInput(); }
        void Close() override { inner.Close(); }
        ByteStream& inner;
        ManualClock& clock;
        std::vector<std::pair<std::uint8_t, Clock::Duration>> sent;
    };
    SerialRig rig;
    Timed timed(rig.host, rig.clock);
    // The device is opened through the timed stream, so all its writes are stamped.
    StreamPortOpener opener(timed, 1);
    SerialBoardDevice dev(opener, 1, rig.settings, rig.ui, rig.clock);
    ASSERT_TRUE(dev.Open());
    dev.AdjustSettingsForHardwareVersion(rig.info);
    // Cleared after the version exchange, so index 0 is the first of the 40 blanks.
    timed.sent.clear();
    dev.InitRemote(rig.info);
    // The commands after the 40 blanks and the five attention bytes, each with the next byte's time.
    ASSERT_GT(timed.sent.size(), 46u);
    // Indexes 0..39 are the blanks and 40..44 the 0xE3 bytes, so index 45 is the 0x07 command.
    // Every later byte must start at least 1 ms after the one before it.
    for (std::size_t i = 45; i + 1 < timed.sent.size(); ++i)
        EXPECT_GE(timed.sent[i + 1].second - timed.sent[i].second, Clock::Duration(1ms))
            << "after byte 0x" << std::hex << int{timed.sent[i].first};
}

TEST(SerialBoard, InitRemoteReadsTheRotaryLock) {
    SerialRig rig;
    // Pressed before Open, so InitRemote itself must read the lock into the device state.
    rig.board.PressButton(RemoteButton::RotaryZero);  // the board zeroes and locks by itself
    auto& dev = rig.Open();
    EXPECT_TRUE(dev.State().RotaryLocked);
}

TEST(SerialBoard, IdlePositionsAndTheirConversions) {
    SerialRig rig;
    // The follower is placed at slot 2. Linear zero is taken at 180 degrees on the base circle,
    // and rotary zero at 0. At 40 degrees the expected lift is 0.3 inch, within 2e-5.
    rig.stand.PlaceFollower(1, 2);
    rig.stand.TurnTo(180);
    auto& dev = rig.Open();
    dev.ZeroLinear(false);  // on the base circle
    rig.stand.TurnTo(0);
    dev.ZeroRotary(false);
    rig.stand.TurnTo(40);  // the intake's nose
    rig.board.ClearReceived();
    const IdleReading r = dev.IdleUpdate();
    EXPECT_TRUE(r.Updated);
    EXPECT_EQ(r.Button, DeviceButton::None);
    EXPECT_NEAR(r.Angle, 40, 1e-9);
    EXPECT_NEAR(r.Lift, 0.3, 2e-5);
    // An idle poll of positions is 0x05, 0x01, 0x02, 0x0A.
    EXPECT_EQ(rig.Received(), (Bytes{0x05, 0x01, 0x02, 0x0A}));
    // At F = 1 the angle shows one decimal.
    EXPECT_EQ(FormatAngle(r.Angle, dev.State().Scale.F), "40.0");
}

TEST(SerialBoard, MissingRepliesShowDashes) {
    // The emulator never replies. Angle and lift each time out after 0.15 s, so the poll takes at
    // least 300 ms and less than 320.
    SerialRig rig({.Silent = true});
    auto& dev = rig.Open();
    const auto before = rig.clock.Now();
    const IdleReading r = dev.IdleUpdate();
    EXPECT_EQ(r.Angle, kFailedReading);
    EXPECT_EQ(r.Lift, kFailedReading);
    EXPECT_GE(rig.clock.Now() - before, 300ms) << "each reading waited 0.15 s";
    EXPECT_LT(rig.clock.Now() - before, 320ms);
}

TEST(SerialBoard, RemoteButtonsAreAnsweredAndTurnIntoEvents) {
    struct Row {
        RemoteButton button;
        DeviceButton event;
    } rows[] = {{RemoteButton::RotaryZero, DeviceButton::RotaryZero},
                {RemoteButton::LinearZero, DeviceButton::LinearZero},
                {RemoteButton::PistonStop, DeviceButton::PistonStop},
                {RemoteButton::Measure, DeviceButton::Measure},
                {RemoteButton::Clear, DeviceButton::Clear}};
    for (const auto& r : rows) {
        SerialRig rig;
        auto& dev = rig.Open();
        // A pending button makes the poll report the button in place of positions; the host sends
        // only 0x05 0x0A.
        rig.board.PressButton(r.button);
        const IdleReading got = dev.IdleUpdate();
        EXPECT_EQ(got.Button, r.event);
        EXPECT_FALSE(got.Updated) << "a button poll reads no positions";
        EXPECT_EQ(rig.Received(), (Bytes{0x05, 0x0A}));
    }
}

TEST(SerialBoard, StrayByteIsDroppedByThePoll) {
    SerialRig rig;
    auto& dev = rig.Open();
    // The unexpected 0x42 takes the place of the reply. The poll discards it and reports neither a
    // button nor positions.
    rig.pipe.Board().WriteByte(0x42);
    const IdleReading got = dev.IdleUpdate();
    EXPECT_EQ(got.Button, DeviceButton::None);
    EXPECT_FALSE(got.Updated);
    EXPECT_EQ(rig.Received(), (Bytes{0x05, 0x0A}));
    EXPECT_TRUE(dev.IdleUpdate().Updated) << "the next poll reads positions again";
}

TEST(SerialBoard, ButtonCommandsAreEchoedAndTheEchoSwallowed) {
    SerialRig rig;
    auto& dev = rig.Open();
    auto before = rig.clock.Now();
    // ZeroRotary(false) sends 0x81 and waits at least 150 ms for the board's echo, which it then
    // discards so it cannot be read as a reply.
    EXPECT_EQ(dev.ZeroRotary(false).Status, CommandStatus::Done);
    EXPECT_EQ(rig.Received(), (Bytes{0x81}));
    EXPECT_GE(rig.clock.Now() - before, 150ms);
    EXPECT_EQ(rig.host.BytesWaiting(), 0u) << "the board's echo was discarded";
    EXPECT_TRUE(rig.board.RotaryLocked());
    dev.SetRotaryLocked(true);  // as the session does after ROTARY ZERO

    // Rotary zero or piston stop meeting the lock: the command, then 0x07 to cancel it.
    rig.board.ClearReceived();
    // With the lock set, the command byte is still sent and then cancelled with 0x07: 0x81 0x07
    // for rotary zero, 0x83 0x07 for piston stop.
    EXPECT_EQ(dev.ZeroRotary(false).Status, CommandStatus::AlreadyZeroed);
    EXPECT_EQ(dev.PistonStopStep(1, false, rig.info).Status, CommandStatus::AlreadyZeroed);
    EXPECT_EQ(rig.Received(), (Bytes{0x81, 0x07, 0x83, 0x07}));

    rig.board.ClearReceived();
    // Clear is 0x85 followed by 0x07, and it releases the lock on both host and board.
    dev.Clear(false);
    EXPECT_EQ(rig.Received(), (Bytes{0x85, 0x07}));
    EXPECT_FALSE(dev.State().RotaryLocked);
    EXPECT_FALSE(rig.board.RotaryLocked());

    rig.board.ClearReceived();
    dev.ZeroLinear(false);
    // Linear zero is 0x82. The decline command is 0x85 without the 0x07 that Clear adds.
    dev.SendDeclineCommand(false);
    EXPECT_EQ(rig.Received(), (Bytes{0x82, 0x85}));

    // A command that came from the remote is not sent back.
    rig.board.ClearReceived();
    // With fromRemote true nothing is written and no time passes, since the board already acted on
    // its own button.
    before = rig.clock.Now();
    dev.ZeroRotary(true);
    dev.ZeroLinear(true);
    dev.PistonStopStep(1, true, rig.info);
    dev.Clear(true);
    dev.SendMeasureCommand(true);
    EXPECT_TRUE(rig.Received().empty());
    EXPECT_EQ(rig.clock.Now(), before);
}

TEST(SerialBoard, PistonStopIsFoundByTheBoard) {
    SerialRig rig;
    // On the crankshaft at location 1 dual revolution is on, so a revolution is 720 degrees.
    rig.info = {1, true, false};  // engine, rotary on the crankshaft
    auto& dev = rig.Open();
    EXPECT_EQ(dev.PistonStopStep(1, false, rig.info).Status, CommandStatus::Done);
    // Two piston-stop presses, at encoder angles 30 and 70, let the board set the zero halfway, at
    // 50. The reading there is then near 0 or just under 720, which the min folds together.
    rig.stand.TurnTo(rig.stand.CamAngleOfEncoder(30));
    rig.board.PressButton(RemoteButton::PistonStop);
    EXPECT_EQ(dev.IdleUpdate().Button, DeviceButton::PistonStop);
    rig.stand.TurnTo(rig.stand.CamAngleOfEncoder(70));
    rig.board.PressButton(RemoteButton::PistonStop);
    EXPECT_EQ(dev.IdleUpdate().Button, DeviceButton::PistonStop);
    EXPECT_TRUE(rig.board.RotaryLocked());
    rig.stand.TurnTo(rig.stand.CamAngleOfEncoder(50));
    const double angle = dev.IdleUpdate().Angle;
    EXPECT_NEAR(std::min(angle, 720 - angle), 0, 0.1);
}

// Runs a measurement as the session does: measure command, discard, display, start, first sample
// (asking again every 0.15 s), then stream words until the rotary index has gone round once.
struct RunResult {
    // Stays Ok unless the first-sample wait or the stream ends otherwise.
    SampleStatus End = SampleStatus::Ok;
    // First is also pushed as the first entry of Samples.
    RunSample First;
    std::vector<RunSample> Samples;
};

// With stopAtEnd false the board is left streaming for the caller to abort. midRun fires once, at
// the 50th read, about 250 ms into the stream.
RunResult MeasureOneRevolution(SerialRig& rig, bool stopAtEnd = true, std::function<void()> midRun = {}) {
    RunResult res;
    auto& dev = *rig.device;
    dev.SendMeasureCommand(false);
    dev.DiscardInput();
    dev.ShowMeasuring("I1");
    EXPECT_TRUE(dev.StartMeasure());
    rig.stand.SetMotor(true);
    SampleStatus st = SampleStatus::Waiting;
    // At most 200 tries of 10 ms, so up to 2 s of virtual time for the first sample.
    for (int i = 0; i < 200 && st == SampleStatus::Waiting; ++i) {
        rig.clock.Advance(10ms);
        st = dev.ReadFirstSample(res.First);
    }
    if (st != SampleStatus::Ok) {
        res.End = st;
        return res;
    }
    res.Samples.push_back(res.First);
    std::int64_t travelled = 0;
    const int rev = dev.State().Scale.CountsPerRev;
    // Loops until the summed rotary deltas cover one revolution in either direction, capped at
    // 100000 reads of 5 ms each.
    for (int i = 0; i < 100000 && std::abs(travelled) < rev; ++i) {
        rig.clock.Advance(5ms);
        if (midRun && i == 50) midRun();
        const std::size_t before = res.Samples.size();
        st = dev.ReadSamples(res.Samples);
        for (std::size_t k = before; k < res.Samples.size(); ++k) travelled += res.Samples[k].RotaryDelta;
        if (st != SampleStatus::Ok) {
            res.End = st;
            break;
        }
    }
    // StopMeasure is only sent after a normal end; any other end is left to the caller.
    if (stopAtEnd && res.End == SampleStatus::Ok) dev.StopMeasure();
    rig.stand.SetMotor(false);
    return res;
}

// Compares each sample's converted lift with the stand's expected lift for the slot at the
// sample's angle in degrees. Returns the largest absolute difference, or 0 when there are no
// samples.
double WorstLiftError(const SerialRig& rig, const RunResult& run, int slot) {
    const auto& dev = *rig.device;
    double worst = 0;
    for (const auto& s : run.Samples) {
        const double deg = dev.State().Scale.Degrees(s.Angle);
        // const_cast is only there to call Shaft() through the const rig.
        worst = std::max(worst, std::fabs(dev.SampleInches(s) -
                                          test::ExpectedLift(const_cast<SerialRig&>(rig).stand.Shaft(), slot, deg)));
    }
    return worst;
}

TEST(SerialBoard, MeasuredRevolutionFollowsTheLobe) {
    SerialRig rig;
    rig.stand.PlaceFollower(1, 2);
    rig.stand.TurnTo(180);
    auto& dev = rig.Open();
    dev.ZeroLinear(false);
    rig.stand.TurnTo(0);
    dev.ZeroRotary(false);
    rig.board.ClearReceived();

    const RunResult run = MeasureOneRevolution(rig);
    ASSERT_EQ(run.End, SampleStatus::Ok);
    // The board's first sample is lost to the discard after the echoed measure command, so the
    // host asks for it again with 0xE2.
    const Bytes& got = rig.Received();
    // 0x84 is the measure command, sent first.
    EXPECT_EQ(got[0], 0x84);
    EXPECT_NE(std::find(got.begin(), got.end(), 0xE2), got.end());
    // Display lines are padded to 16 characters.
    EXPECT_EQ(rig.board.DisplayLine(1), "   Measuring    ");
    EXPECT_EQ(rig.board.DisplayLine(2), "I1              ");
    // Normal end: attention + 0x0F, then attention + 0x07.
    const Bytes tail(got.end() - 12, got.end());
    EXPECT_EQ(tail, Concat({Attention(0x0F), Attention(0x07)}));
    EXPECT_FALSE(rig.board.Streaming());

    EXPECT_GE(run.Samples.size(), 3600u);
    for (std::size_t i = 1; i < run.Samples.size(); ++i)
        ASSERT_EQ(run.Samples[i].Angle, (run.Samples[i - 1].Angle + 1) % 3600) << "one word per count";
    // Error within two micron steps of the linear scale.
    EXPECT_LT(WorstLiftError(rig, run, 2), 2 * kLinScaleMicron);
}

TEST(SerialBoard, OldBoardStreamsFiveBitRotaryDeltas) {
    // E3x is hardware version 1. The follower is at slot 3, and linear zero is taken at 110
    // degrees.
    SerialRig rig({.VersionReply = "E3x"});
    rig.stand.PlaceFollower(1, 3);
    rig.stand.TurnTo(110);  // the exhaust's base circle
    auto& dev = rig.Open();
    dev.ZeroLinear(false);
    ASSERT_EQ(dev.State().HardwareVersion, 1);
    const RunResult run = MeasureOneRevolution(rig);
    ASSERT_EQ(run.End, SampleStatus::Ok);
    EXPECT_GE(run.Samples.size(), 3600u);
    EXPECT_LT(WorstLiftError(rig, run, 3), 2 * kLinScaleMicron + 1e-9);
}

TEST(SerialBoard, ShaftFasterThanTheLineMakesGaps) {
    // 19200 baud carries about 960 words a second; at 180 degrees a second and F = 1 the board has
    // 1800 counts a second to report, so its words step two counts or more.
    SerialRig rig({}, StandOptions{.CamDegPerSecond = 180});
    rig.stand.PlaceFollower(1, 2);
    rig.Open();
    const RunResult run = MeasureOneRevolution(rig);
    ASSERT_EQ(run.End, SampleStatus::Ok);
    int steps = 0;
    // Counts words that stepped by more than one count.
    for (const auto& s : run.Samples) steps += s.RotaryDelta > 1;
    EXPECT_GT(steps, 100);
}

TEST(SerialBoard, GapWindowsBecomeLargerSteps) {
    // Three gap windows of 0.3 degree are 3 counts each at F = 1.
    SerialRig rig({}, StandOptions{.GapCount = 3, .GapDegrees = 0.3});
    rig.stand.PlaceFollower(1, 2);
    rig.Open();
    const RunResult run = MeasureOneRevolution(rig);
    ASSERT_EQ(run.End, SampleStatus::Ok);
    std::vector<int> jumps;
    for (const auto& s : run.Samples)
        if (s.RotaryDelta != 1 && s.RotaryDelta != 0) jumps.push_back(s.RotaryDelta);
    // The word after a window steps 3 skipped counts plus 1, which is 4.
    EXPECT_EQ(jumps, (std::vector<int>{4, 4, 4})) << "each window of 3 counts is skipped by one word";
}

TEST(SerialBoard, RunEndsOnTheEndMarker) {
    struct Row {
        const char* name;
        std::function<void(SerialRig&)> fault;
    } rows[] = {
        {"remote clear", [](SerialRig& rig) { rig.board.PressButton(RemoteButton::Clear); }},
        {"three words", [](SerialRig& rig) { rig.board.InjectWords({0xFFFF, 0xFFFF, 0xFFFF}); }},
    };
    for (const auto& r : rows) {
        SerialRig rig;
        rig.Open();
        // Passes the rig by pointer into the fault lambda, which runs mid-stream.
        SerialRig* p = &rig;
        const RunResult run = MeasureOneRevolution(rig, true, [&] { r.fault(*p); });
        EXPECT_EQ(run.End, SampleStatus::EndMarker) << r.name;
        // Abort must stop the emulator's stream even after an end marker.
        rig.device->Abort(AbortCause::FromDevice);
        EXPECT_FALSE(rig.board.Streaming());
        // The window stays usable: the next poll reads positions.
        EXPECT_TRUE(rig.device->IdleUpdate().Updated) << r.name;
    }
}

TEST(SerialBoard, TwoEndMarkerWordsAreOrdinaryData) {
    SerialRig rig;
    rig.Open();
    // Only three in a row end the run; two pass as data.
    const RunResult run = MeasureOneRevolution(rig, true, [&] { rig.board.InjectWords({0xFFFF, 0xFFFF}); });
    EXPECT_EQ(run.End, SampleStatus::Ok);
}

TEST(SerialBoard, MinusOneFirstSampleEndsTheRun) {
    // A first sample of -1 ends the run before any samples are streamed.
    SerialRig rig({.FirstSampleMinusOne = true});
    rig.Open();
    const RunResult run = MeasureOneRevolution(rig);
    EXPECT_EQ(run.End, SampleStatus::EndMarker);
}

TEST(SerialBoard, FirstSampleAskedAgainEvery150Milliseconds) {
    SerialRig rig({.VersionReply = "G1d", .FirstSampleDelay = 10s});
    auto& dev = rig.Open();
    // The 10 s first-sample delay and the silent emulator keep the host waiting.
    rig.board.Options().Silent = true;  // nothing comes back
    ASSERT_TRUE(dev.StartMeasure());
    // Cleared after StartMeasure, so only the repeated requests are counted.
    rig.board.ClearReceived();
    RunSample first;
    // 100 steps of 10 ms make one second, so there are six 0xE2 requests, at 0.15 through 0.90 s.
    for (int i = 0; i < 100; ++i) {
        rig.clock.Advance(10ms);
        ASSERT_EQ(dev.ReadFirstSample(first), SampleStatus::Waiting);
    }
    // One second: asked at 0.15, 0.30, ... 0.90 s.
    EXPECT_EQ(rig.Received(), Bytes(6, 0xE2));
}

TEST(SerialBoard, WrongDirectionShowsInTheRotaryDeltas) {
    SerialRig rig({}, StandOptions{.Reverse = true});
    rig.Open();
    // stopAtEnd is false, so the board is still streaming when Abort is called.
    const RunResult run = MeasureOneRevolution(rig, false);
    ASSERT_EQ(run.End, SampleStatus::Ok);
    int sum = 0;
    // Over the first 4500 samples the deltas of a reversed shaft sum below zero.
    for (std::size_t i = 1; i < 4500 && i < run.Samples.size(); ++i) sum += run.Samples[i].RotaryDelta;
    EXPECT_LT(sum, 0);
    rig.board.ClearReceived();
    rig.device->Abort(AbortCause::WrongDirection);
    // A wrong-direction abort sends only attention and 0x07.
    EXPECT_EQ(rig.Received(), Attention(0x07));
    EXPECT_FALSE(rig.board.Streaming());
}

TEST(SerialBoard, OperatorAbortClearsFirst) {
    SerialRig rig;
    auto& dev = rig.Open();
    dev.SendMeasureCommand(false);
    dev.StartMeasure();
    rig.board.ClearReceived();
    const auto before = rig.clock.Now();
    dev.Abort(AbortCause::Operator);
    // An operator abort sends Clear (0x85) before attention and 0x07, and waits at least 150 ms.
    EXPECT_EQ(rig.Received(), Concat({{0x85}, Attention(0x07)}));
    EXPECT_GE(rig.clock.Now() - before, 150ms);
}

TEST(SerialBoard, OpenFailuresAreTold) {
    struct Row {
        PortOpenFailure kind;
        const char* text;
    } rows[] = {
        {PortOpenFailure::NotAvailable, "Unable to open COM Port because it does not exist or is not available"},
        {PortOpenFailure::InUse, "Unable to open COM Port because it is already in use"},
    };
    for (const auto& r : rows) {
        SerialRig rig;
        // The failure is the kind, an error number and the system text.
        rig.opener.Failure = {r.kind, 2, "x"};
        SerialBoardDevice dev(rig.opener, 1, rig.settings, rig.ui, rig.clock);
        EXPECT_FALSE(dev.Open());
        EXPECT_FALSE(dev.IsReady());
        ASSERT_EQ(rig.ui.messages.size(), 1u);
        EXPECT_EQ(rig.ui.messages[0], r.text);
        // Each failure shows exactly one message and one beep.
        EXPECT_EQ(rig.ui.beeps, 1);
        // Without a port every operation does nothing and readings are dashed.
        EXPECT_EQ(dev.IdleUpdate().Angle, kFailedReading);
        EXPECT_FALSE(dev.StartMeasure());
    }
    SerialRig rig;
    rig.opener.Failure = {PortOpenFailure::Other, 5, "Input/output error"};
    SerialBoardDevice dev(rig.opener, 1, rig.settings, rig.ui, rig.clock);
    EXPECT_FALSE(dev.Open());
    ASSERT_EQ(rig.ui.messages.size(), 1u);
    // Other failures show the error number and system text, plus an error trace.
    EXPECT_NE(rig.ui.messages[0].find("Error (5)    Input/output error"), std::string::npos) << rig.ui.messages[0];
    EXPECT_NE(rig.ui.messages[0].find("ERROR TRACE:"), std::string::npos);
}

TEST(SerialBoard, CloseSendsIdleAndWaitsBeforeClosing) {
    SerialRig rig;
    auto& dev = rig.Open();
    const auto before = rig.clock.Now();
    dev.Close();
    // Close sends attention and 0x07, waits exactly 300 ms, then closes. The port had been opened
    // at 19200 baud.
    EXPECT_EQ(rig.Received(), Attention(0x07));
    EXPECT_EQ(rig.clock.Now() - before, 300ms);
    EXPECT_FALSE(dev.IsReady());
    EXPECT_EQ(rig.opener.LastBaud(), 19200);
}

}  // namespace
}  // namespace ridgeline
