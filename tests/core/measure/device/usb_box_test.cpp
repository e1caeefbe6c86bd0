// The USB box front end against the box emulator on a virtual clock.
#include <gtest/gtest.h>

#include "support/device_test_support.h"
#include "measure/device/usb_box_device.h"
#include "measure/sim/box_emulator.h"
#include "measure/sim/manual_clock.h"

namespace ridgeline {
namespace {

using namespace std::chrono_literals;

// Drives UsbBoxDevice through an EmulatedHidChannel into a BoxEmulator, with a SimulatedStand
// under a ManualClock, so time moves only in explicit steps: the device waiting out a time-out, or
// the test calling Advance. UsbRig wires these together. Its members are built in declaration
// order, so the clock exists before the stand, box and channel that take it, and the settings
// exist before the device. Most tests first call AdjustSettingsForHardwareVersion, which runs the
// status, configure and confirm exchange. They then check the sent reports through Sent() and the
// box's state. RunRevolution plays the session's sampling loop for the run tests, and
// UploadProfile builds the lobe used by the upload tests.
struct UsbRig {
    explicit UsbRig(BoxEmulatorOptions boxOptions = {}, EncoderSettings s = {}, StandOptions standOptions = {})
        : stand(test::SmallCamshaft(), standOptions, clock),
          box(stand, clock, boxOptions),
          channel(box, clock, ids.VendorId, ids.ProductId),
          settings(s),
          device(channel, ids, settings) {}

    // Commands (byte 1) and their first parameter, as sent.
    std::vector<std::pair<int, int>> Sent() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& r : channel.Sent()) out.emplace_back(r[1], r[2]);
        return out;
    }

    ManualClock clock;
    UsbBoxIds ids;
    SimulatedStand stand;
    BoxEmulator box;
    EmulatedHidChannel channel;
    EncoderSettings settings;
    // Left at its defaults for the tests that pass it as the setup.
    DeviceSetupInfo info;
    // Declared last, so channel, ids and settings are all initialised before it is built from
    // them.
    UsbBoxDevice device;
};

TEST(UsbBox, ConfigurationIsSentAndConfirmed) {
    struct Row {
        bool onCrank;
        std::int16_t location;
        bool metric;
        std::int16_t rotary;
        std::int16_t linear;
        std::uint8_t boxType;
        usb::BoxConfig sent;
        double f;
        int countsPerRev;
        double linScale;
    } rows[] = {
        {false, 0, false, 0, 0, 1, {0, 0, 0, 1, 0}, 1, 3600, kLinScaleMicron},
        {true, 1, true, 1, 1, 1, {1, 1, 0, 2, 1}, 1, 7200, kLinScaleTenthMicron},
        {false, 4, false, 3, 0, 1, {2, 0, 0, 3, 0}, 4, 14400, kLinScaleMicron},
        {false, 1, false, 4, 0, 3, {2, 0, 0, 1, 0}, 1, 3600, kLinScaleMicron},
        {false, 5, false, 2, 0, 0, {0, 0, 0, 0, 0}, 0.4, 1440, kLinScaleMicron},  // code 2 keeps the box's type
    };
    for (const auto& r : rows) {
        // Each row gets a fresh rig whose box reports r.boxType. The device under test is built
        // only after the encoder codes are set.
        UsbRig rig({.EncoderType = r.boxType});
        rig.settings.RotaryEncoder = r.rotary;
        rig.settings.LinearEncoder = r.linear;
        UsbBoxDevice dev(rig.channel, rig.ids, rig.settings);
        dev.AdjustSettingsForHardwareVersion({r.location, r.onCrank, r.metric});
        // The expected exchange is five reports: two status requests, the configure report,
        // another status request, and ControlCommand(3, 0) to confirm.
        const auto& sent = rig.channel.Sent();
        ASSERT_EQ(sent.size(), 5u);
        EXPECT_EQ(sent[0][1], 1);
        EXPECT_EQ(sent[1][1], 1);
        EXPECT_EQ(sent[2], usb::ConfigureCommand(r.sent));
        EXPECT_EQ(sent[3][1], 1);
        EXPECT_EQ(sent[4], usb::ControlCommand(3, 0));
        EXPECT_TRUE(dev.IsReady());
        EXPECT_EQ(dev.State().HardwareVersion, 10);
        // Counts per revolution follow F and DualRev. F 1 gives 3600, doubled to 7200 on the
        // crank; F 4 gives 14400 and F 0.4 gives 1440.
        EXPECT_EQ(dev.State().Scale.F, r.f);
        EXPECT_EQ(dev.State().Scale.DualRev, r.onCrank);
        EXPECT_EQ(dev.State().Scale.CountsPerRev, r.countsPerRev);
        EXPECT_EQ(dev.State().Scale.LinScale, r.linScale);
        EXPECT_TRUE(rig.box.Configured());
    }
}

TEST(UsbBox, UnconfirmedConfigurationLeavesTheBoxAbsent) {
    // The box never takes the configuration, so the confirming control command is never sent and
    // the device stays unready.
    UsbRig rig({.IgnoreConfiguration = true});
    rig.settings.RotaryEncoder = 3;
    UsbBoxDevice dev(rig.channel, rig.ids, rig.settings);
    dev.AdjustSettingsForHardwareVersion(rig.info);
    EXPECT_FALSE(dev.IsReady());
    EXPECT_EQ(rig.channel.Sent().size(), 4u) << "no follow-up command without confirmation";
    EXPECT_FALSE(dev.StartMeasure()) << "MEASURE does nothing";
}

TEST(UsbBox, ReplyWithUnknownEncoderTypeIsNotUsed) {
    // The box reports encoder type 5 while rotary code 2 asks to keep the box's own type; the
    // device must refuse that type.
    UsbRig rig({.EncoderType = 5});
    rig.settings.RotaryEncoder = 2;  // keep the box's own type
    rig.device.AdjustSettingsForHardwareVersion(rig.info);
    EXPECT_FALSE(rig.device.IsReady());
    // Even a pressed MEASURE is not reported while the device is unready.
    rig.box.PressCode(usb::kBtnMeasure);
    const IdleReading r = rig.device.IdleUpdate();
    EXPECT_FALSE(r.Updated);
    EXPECT_EQ(r.Button, DeviceButton::None);
}

TEST(UsbBox, MissingBoxDoesNothing) {
    UsbRig rig;
    // With the channel unplugged before configuration, every call returns at once, without sending
    // a report or advancing the virtual clock.
    rig.channel.Unplug();
    rig.device.AdjustSettingsForHardwareVersion(rig.info);
    EXPECT_FALSE(rig.device.IsReady());
    EXPECT_FALSE(rig.device.IdleUpdate().Updated);
    EXPECT_EQ(rig.device.ZeroRotary(false).Status, CommandStatus::Done);
    EXPECT_TRUE(rig.channel.Sent().empty());
    EXPECT_EQ(rig.clock.Now(), Clock::Duration::zero()) << "nothing to wait for";
}

TEST(UsbBox, ButtonCodesAndTheirAcknowledgement) {
    struct Row {
        std::uint8_t code;
        DeviceButton event;
    } rows[] = {{1, DeviceButton::Measure},    {5, DeviceButton::PistonStop}, {6, DeviceButton::PistonStop},
                {7, DeviceButton::PistonStop}, {8, DeviceButton::PStopDone},  {12, DeviceButton::AlreadyZeroed},
                {2, DeviceButton::None},       {9, DeviceButton::None},       {11, DeviceButton::None}};
    // Codes 2, 9 and 11 raise no event but are acknowledged like the others.
    for (const auto& r : rows) {
        UsbRig rig;
        rig.device.AdjustSettingsForHardwareVersion(rig.info);
        // Drops the configuration traffic, so that sent[0] is the request from the IdleUpdate that
        // saw the code.
        rig.channel.ClearSent();
        rig.box.PressCode(r.code);
        EXPECT_EQ(rig.device.IdleUpdate().Button, r.event) << int(r.code);
        EXPECT_TRUE(rig.device.AckPending());
        // The second IdleUpdate carries the acknowledgement and reports nothing new.
        EXPECT_EQ(rig.device.IdleUpdate().Button, DeviceButton::None);
        const auto sent = rig.Sent();
        EXPECT_EQ(sent[0], (std::pair<int, int>{1, 0}));
        EXPECT_EQ(sent[1], (std::pair<int, int>{1, 1})) << "the next request acknowledges the code";
        EXPECT_FALSE(rig.device.AckPending());
        EXPECT_EQ(rig.box.PendingButton(), 0);
    }
}

TEST(UsbBox, ButtonRepeatedInTwoRepliesActsOnce) {
    UsbRig rig;
    rig.device.AdjustSettingsForHardwareVersion(rig.info);
    rig.box.PressCode(usb::kBtnMeasure);
    EXPECT_EQ(rig.device.IdleUpdate().Button, DeviceButton::Measure);
    rig.box.PressCode(usb::kBtnMeasure);  // the box reports the same code again
    // The device remembers the code from the previous reply and treats an unbroken repeat as the
    // same press.
    EXPECT_EQ(rig.device.IdleUpdate().Button, DeviceButton::None);
    EXPECT_EQ(rig.device.IdleUpdate().Button, DeviceButton::None);
    rig.box.PressCode(usb::kBtnMeasure);  // after a reply without it, the same code is a new press
    EXPECT_EQ(rig.device.IdleUpdate().Button, DeviceButton::Measure);
}

TEST(UsbBox, ButtonsDuringConfigurationAreNotLost) {
    UsbRig rig;
    // The press is pending while the configuration exchange runs, and it must still surface on the
    // first IdleUpdate afterwards.
    rig.box.PressCode(usb::kBtnMeasure);
    rig.device.AdjustSettingsForHardwareVersion(rig.info);
    EXPECT_EQ(rig.device.IdleUpdate().Button, DeviceButton::Measure);
}

TEST(UsbBox, PositionsAndZeroCommands) {
    UsbRig rig;
    rig.stand.PlaceFollower(1, 2);
    rig.stand.TurnTo(180);
    auto& dev = rig.device;
    dev.AdjustSettingsForHardwareVersion(rig.info);
    rig.channel.ClearSent();
    EXPECT_EQ(dev.ZeroLinear(false).Status, CommandStatus::Done);  // on the base circle
    rig.stand.TurnTo(0);
    EXPECT_EQ(dev.ZeroRotary(false).Status, CommandStatus::Done);
    // Zero linear is control 7 and zero rotary is control 6, each sent as command 2.
    EXPECT_EQ(rig.Sent(), (std::vector<std::pair<int, int>>{{2, 7}, {2, 6}}));
    rig.stand.TurnTo(40);  // the intake's nose
    IdleReading r = dev.IdleUpdate();
    EXPECT_TRUE(r.Updated);
    EXPECT_NEAR(r.Angle, 40, 1e-9);
    EXPECT_NEAR(r.Lift, 0.3, 2e-5);
    EXPECT_TRUE(dev.State().RotaryLocked) << "the lock follows status byte 4";

    rig.channel.ClearSent();
    // A second rotary zero while locked still sends control 6 but returns AlreadyZeroed. The
    // piston stop step does the same with control 8.
    const auto again = dev.ZeroRotary(false);
    EXPECT_EQ(again.Status, CommandStatus::AlreadyZeroed);
    EXPECT_EQ(dev.PistonStopStep(1, false, rig.info).Status, CommandStatus::AlreadyZeroed);
    EXPECT_EQ(rig.Sent(), (std::vector<std::pair<int, int>>{{2, 6}, {2, 8}})) << "sent before the message";
    rig.channel.ClearSent();
    // Clear sends control 9 and drops the lock, and the next status reply must not set the lock
    // again.
    dev.Clear(false);
    EXPECT_EQ(rig.Sent(), (std::vector<std::pair<int, int>>{{2, 9}}));
    EXPECT_FALSE(dev.State().RotaryLocked);
    dev.IdleUpdate();
    EXPECT_FALSE(dev.State().RotaryLocked);

    rig.channel.ClearSent();
    // With the true argument, none of these commands sends a report.
    dev.ZeroRotary(true);
    dev.ZeroLinear(true);
    dev.PistonStopStep(1, true, rig.info);
    dev.Clear(true);
    EXPECT_TRUE(rig.channel.Sent().empty());
}

TEST(UsbBox, PistonStopFoundByTheBox) {
    UsbRig rig;
    rig.info = {1, false, false};  // engine, rotary on the camshaft
    auto& dev = rig.device;
    dev.AdjustSettingsForHardwareVersion(rig.info);
    // After step 1, the box reports piston stop presses at 30 and at 70 degrees, whose midpoint is
    // 50.
    dev.PistonStopStep(1, false, rig.info);
    rig.stand.TurnTo(30);
    rig.box.PressButton(BoxButton::PistonStop);
    EXPECT_EQ(dev.IdleUpdate().Button, DeviceButton::PistonStop);
    rig.stand.TurnTo(70);
    rig.box.PressButton(BoxButton::PistonStop);
    EXPECT_EQ(dev.IdleUpdate().Button, DeviceButton::PistonStop);
    EXPECT_TRUE(dev.State().RotaryLocked);
    rig.stand.TurnTo(140);  // midway plus a quarter revolution on an engine's camshaft
    // 50 + 90 = 140, so 140 degrees must now read as zero.
    EXPECT_NEAR(dev.IdleUpdate().Angle, 0, 0.1);
}

// Result of one RunRevolution call. End holds the first status other than Ok, and stays Ok when
// the loop finishes. Requests counts the ReadSamples calls.
struct UsbRun {
    SampleStatus End = SampleStatus::Ok;
    std::vector<RunSample> Samples;
    int Requests = 0;
};

// Runs as the session does: one sample request per pass, unwrapping the index across the zero,
// until a revolution has passed since the first sample.
UsbRun RunRevolution(UsbRig& rig, const std::function<void(int)>& midRun = {}) {
    UsbRun run;
    auto& dev = rig.device;
    dev.ShowMeasuring("I1");
    EXPECT_TRUE(dev.StartMeasure());
    rig.stand.SetMotor(true);
    RunSample first;
    SampleStatus st = SampleStatus::Waiting;
    while (st == SampleStatus::Waiting) st = dev.ReadFirstSample(first);
    if (st != SampleStatus::Ok) {
        run.End = st;
        return run;
    }
    run.Samples.push_back(first);
    // rev is one revolution in counts at the configured scale: 3600 with the default rig.
    const int rev = dev.State().Scale.CountsPerRev;
    int offset = 0;
    // The pass cap bounds the loop if a revolution never completes. Each pass moves the virtual
    // clock 5 ms so that the stand turns.
    for (int pass = 0; pass < 100000; ++pass) {
        rig.clock.Advance(5ms);
        // midRun lets a test unplug the box or press a button at a chosen pass.
        if (midRun) midRun(pass);
        const std::size_t before = run.Samples.size();
        st = dev.ReadSamples(run.Samples);
        ++run.Requests;
        if (st != SampleStatus::Ok) {
            run.End = st;
            return run;
        }
        bool done = false;
        // Starting at max(before, 1) compares each new sample with its predecessor, including the
        // last sample of the previous pass, and never reads before the first sample.
        for (std::size_t k = std::max<std::size_t>(before, 1); k < run.Samples.size(); ++k) {
            // A backward jump larger than rev - 120 is taken as passing zero: with rev 3600, going
            // from 3599 to 0 drops 3599, which exceeds 3480. offset is set, not added, so only one
            // wrap is unwrapped.
            if (run.Samples[k - 1].Angle - run.Samples[k].Angle > rev - 120) offset = rev;
            // With first at 100, the sample that wraps back to 100 gives 100 + 3600 - 100 = 3600,
            // which ends the run.
            if (run.Samples[k].Angle + offset - first.Angle >= rev) done = true;
        }
        if (done) break;
    }
    dev.StopMeasure();
    rig.stand.SetMotor(false);
    return run;
}

TEST(UsbBox, MeasuredRevolutionFollowsTheLobe) {
    UsbRig rig;
    rig.stand.PlaceFollower(1, 2);
    rig.stand.TurnTo(180);
    auto& dev = rig.device;
    dev.AdjustSettingsForHardwareVersion(rig.info);
    dev.ZeroLinear(false);
    rig.stand.TurnTo(0);
    dev.ZeroRotary(false);
    rig.channel.ClearSent();
    const UsbRun run = RunRevolution(rig);
    ASSERT_EQ(run.End, SampleStatus::Ok);
    // The label given to ShowMeasuring reaches the box's display after the word Measuring.
    EXPECT_EQ(rig.box.Display(), "Measuring I1");
    EXPECT_EQ(rig.Sent().back(), (std::pair<int, int>{2, 5})) << "stop measuring";
    EXPECT_FALSE(rig.box.Sampling());
    EXPECT_GE(run.Samples.size(), 3600u);
    double worst = 0;
    for (std::size_t i = 0; i < run.Samples.size(); ++i) {
        const auto& s = run.Samples[i];
        ASSERT_GE(s.Angle, 0);
        ASSERT_LT(s.Angle, 3600);
        if (i > 0) {
            // Consecutive indices differ by exactly one count, so the box reports every count,
            // with none skipped or repeated.
            ASSERT_EQ(s.Angle, (run.Samples[i - 1].Angle + 1) % 3600);
        }
        // The index passes through FinalAngleIndex before it is converted to degrees, and the
        // expected lift is taken at that angle.
        const double deg = dev.State().Scale.Degrees(dev.FinalAngleIndex(s.Angle));
        worst = std::max(worst, std::fabs(dev.SampleInches(s) - test::ExpectedLift(rig.stand.Shaft(), 2, deg)));
    }
    // Every sample must be within two linear counts of the profile lift.
    EXPECT_LT(worst, 2 * kLinScaleMicron);
}

TEST(UsbBox, EconomyEncoderRunsAtFourCountsPerDegree) {
    // With the economy encoder the box keeps its own encoder type; its samples are used at F = 0.4.
    UsbRig rig({.EncoderType = 0});
    rig.settings.RotaryEncoder = 2;
    UsbBoxDevice dev(rig.channel, rig.ids, rig.settings);
    dev.AdjustSettingsForHardwareVersion(rig.info);
    ASSERT_TRUE(dev.IsReady());
    // F 0.4 gives 0.4 × 3600 = 1440 counts, four a degree.
    EXPECT_EQ(dev.State().Scale.CountsPerRev, 1440);
    ASSERT_TRUE(dev.StartMeasure());
    rig.stand.SetMotor(true);
    RunSample first;
    ASSERT_EQ(dev.ReadFirstSample(first), SampleStatus::Ok);
    std::vector<RunSample> samples;
    // 100 steps of 10 ms advance one virtual second.
    for (int i = 0; i < 100; ++i) {
        rig.clock.Advance(10ms);
        ASSERT_EQ(dev.ReadSamples(samples), SampleStatus::Ok);
    }
    EXPECT_GT(samples.size(), 130u);  // one second at 36 degrees a second
    // PositionOf must report the same angle as converting the raw index through the scale.
    EXPECT_NEAR(dev.PositionOf(samples.back()).Angle, dev.State().Scale.Degrees(samples.back().Angle), 1e-12);
}

TEST(UsbBox, StopButtonOnTheBoxEndsTheRun) {
    UsbRig rig;
    rig.device.AdjustSettingsForHardwareVersion(rig.info);
    // Pressing the stop button on the box at pass 20 ends the run with EndMarker rather than with
    // a failure.
    const UsbRun run = RunRevolution(rig, [&](int pass) {
        if (pass == 20) rig.box.PressButton(BoxButton::StopRun);
    });
    EXPECT_EQ(run.End, SampleStatus::EndMarker);
    rig.channel.ClearSent();
    // Once the box has ended the run, neither abort cause sends a report.
    rig.device.Abort(AbortCause::FromDevice);
    EXPECT_TRUE(rig.channel.Sent().empty()) << "no abort command for an abort that came from the box";
    rig.device.Abort(AbortCause::Operator);
    EXPECT_TRUE(rig.channel.Sent().empty());
}

TEST(UsbBox, OperatorAbortSendsTheAbortCommand) {
    UsbRig rig;
    rig.device.AdjustSettingsForHardwareVersion(rig.info);
    ASSERT_TRUE(rig.device.StartMeasure());
    RunSample first;
    ASSERT_EQ(rig.device.ReadFirstSample(first), SampleStatus::Ok);
    rig.channel.ClearSent();
    // An operator abort during a run sends control 4, and the box stops sampling.
    rig.device.Abort(AbortCause::Operator);
    EXPECT_EQ(rig.Sent(), (std::vector<std::pair<int, int>>{{2, 4}}));
    EXPECT_FALSE(rig.box.Sampling());
}

TEST(UsbBox, BoxVanishingMidRunAndComingBack) {
    UsbRig rig;
    rig.stand.PlaceFollower(1, 3);
    auto& dev = rig.device;
    dev.AdjustSettingsForHardwareVersion(rig.info);
    // One open so far, made during configuration.
    ASSERT_EQ(rig.channel.OpenCount(), 1);
    const UsbRun lost = RunRevolution(rig, [&](int pass) {
        // Unplugging at pass 30 makes the next ReadSamples fail with ReadFailed.
        if (pass == 30) rig.channel.Unplug();
    });
    EXPECT_EQ(lost.End, SampleStatus::ReadFailed);
    EXPECT_FALSE(dev.IsReady()) << "MEASURE does nothing until the box is configured again";
    dev.Abort(AbortCause::Other);
    EXPECT_FALSE(dev.IdleUpdate().Updated);
    EXPECT_FALSE(dev.StartMeasure());

    // After the plug-in, a single IdleUpdate reopens the channel, configures the box again and
    // reads a status.
    rig.channel.PlugIn();
    rig.channel.ClearSent();
    EXPECT_TRUE(dev.IdleUpdate().Updated);
    EXPECT_EQ(rig.channel.OpenCount(), 2) << "opened again by enumeration";
    EXPECT_TRUE(dev.IsReady());
    // The third report after reopening is the configure command 4, following two status requests,
    // as in the first configuration.
    EXPECT_EQ(rig.Sent()[2].first, 4) << "configured again before use";

    const UsbRun again = RunRevolution(rig);
    EXPECT_EQ(again.End, SampleStatus::Ok);
    EXPECT_GE(again.Samples.size(), 3600u);
}

TEST(UsbBox, SilentBoxTimesOutAfterOneSecondAndIsReopened) {
    UsbRig rig;
    auto& dev = rig.device;
    dev.AdjustSettingsForHardwareVersion(rig.info);
    // With the box silent, one IdleUpdate waits exactly 1000 ms of virtual time, then closes the
    // channel and marks the device unready.
    rig.channel.SetAnswering(false);
    const auto before = rig.clock.Now();
    EXPECT_FALSE(dev.IdleUpdate().Updated);
    EXPECT_EQ(rig.clock.Now() - before, 1000ms);
    EXPECT_FALSE(rig.channel.IsOpen()) << "a time-out closes the handles";
    EXPECT_FALSE(dev.IsReady());
    rig.channel.SetAnswering(true);
    // Once the box answers again, the next IdleUpdate reopens the channel and makes the device
    // ready again.
    EXPECT_TRUE(dev.IdleUpdate().Updated);
    EXPECT_TRUE(dev.IsReady());
}

// Builds the upload profile from a symmetric lobe, with two points pushed outside what a 16-bit
// micrometre value holds, one at each end.
CurveGrid UploadProfile() {
    CurveGrid g = test::SymmetricLobe(0.5);
    g[-10] = 3.0f;      // 76200 micrometres: sent as 65535
    g[100] = -0.001f;   // below zero: sent as 0
    g.CloseLoop();
    return g;
}

TEST(UsbBox, UploadsTheStandardLobeInTwelveBlocks) {
    UsbRig rig;
    rig.device.AdjustSettingsForHardwareVersion(rig.info);
    rig.channel.ClearSent();
    const CurveGrid lift = UploadProfile();
    // 360 degrees go out in 12 blocks of 30 values each.
    EXPECT_EQ(rig.device.UploadStandardLobe(lift), kUploadDone);
    const auto sent = rig.Sent();
    ASSERT_EQ(sent.size(), 12u);
    for (int b = 0; b < 12; ++b) {
        EXPECT_EQ(sent[static_cast<std::size_t>(b)].first, 7);
        const auto& r = rig.channel.Sent()[static_cast<std::size_t>(b)];
        // Bytes 2 and 3 of block b hold its start, b × 30, low byte first, so the last block
        // starts at 330.
        EXPECT_EQ(r[2] | (r[3] << 8), b * 30);
    }
    const auto& stored = rig.box.StandardLobe();
    for (int d = -180; d < 180; ++d) {
        // Lift is stored in whole micrometres, inches × 25400 rounded, so 0.01 inch becomes 254.
        // Slot d + 180 puts degree -180 at slot 0.
        const double expect = d == -10 ? 65535 : d == 100 ? 0 : std::nearbyint(lift[d] * 25400.0);
        ASSERT_EQ(stored[static_cast<std::size_t>(d + 180)], expect) << d;
    }
}

TEST(UsbBox, UploadFailures) {
    {
        UsbRig rig;
        rig.device.AdjustSettingsForHardwareVersion(rig.info);
        rig.channel.SetAnswering(false);
        // A silent box makes the upload time out, and the channel is closed.
        EXPECT_EQ(rig.device.UploadStandardLobe(UploadProfile()), kUploadTimedOut);
        EXPECT_FALSE(rig.channel.IsOpen());
        // The caller repeats the whole upload once; the box is opened again for it.
        rig.channel.SetAnswering(true);
        EXPECT_EQ(rig.device.UploadStandardLobe(UploadProfile()), kUploadDone);
    }
    {
        UsbRig rig({.RejectLobeBlocks = true});
        rig.device.AdjustSettingsForHardwareVersion(rig.info);
        rig.channel.ClearSent();
        EXPECT_EQ(rig.device.UploadStandardLobe(UploadProfile()), kUploadFailed);
        EXPECT_EQ(rig.channel.Sent().size(), 1u) << "stops at the first refused block";
    }
    {
        UsbRig rig;
        rig.device.AdjustSettingsForHardwareVersion(rig.info);
        rig.channel.Unplug();
        // With the box unplugged, the upload fails rather than timing out.
        EXPECT_EQ(rig.device.UploadStandardLobe(UploadProfile()), kUploadFailed);
    }
}

}  // namespace
}  // namespace ridgeline
