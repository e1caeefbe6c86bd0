// The counter card front end on the simulated stand: initialisation, motor card search, zeroing,
// piston stop and a polled run.
#include <gtest/gtest.h>

#include "support/device_test_support.h"
#include "measure/device/counter_card_device.h"
#include "measure/device/device_messages.h"
#include "measure/device/piston_stop.h"
#include "measure/sim/manual_clock.h"
#include "measure/sim/simulated_counter_card.h"
#include "measure/sim/simulated_motor_card.h"

namespace ridgeline {
namespace {

using namespace std::chrono_literals;
using test::RecordingUi;

// Each row gives two stop readings a and b, the counts in a revolution and the expected new zero.
// When the stops are more than half a revolution apart, the midpoint is taken across the wrap.
// With 100 and 3500 the gap is 3400, above 1800, so the midpoint is (100+3500+3600)/2 = 3600. The
// camshaft-in-engine case adds 900 to that, giving 4500, which is 900 modulo 3600.
TEST(CounterPistonStop, ZeroShiftTable) {
    struct Row {
        std::int64_t a, b;
        std::int32_t rev;
        bool camInEngine;
        std::int64_t shift;
    } rows[] = {
        {100, 3500, 3600, false, 3600},  // across the wrap: the midpoint is the zero itself
        {1000, 1400, 3600, false, 1200},
        {1400, 1000, 3600, false, 1200},
        {101, 104, 3600, false, 102},    // 102.5 rounds to even
        {3000, 1200, 3600, false, 2100},
        // Camshaft of an engine: midpoint plus a quarter revolution, modulo a revolution.
        {1000, 1400, 3600, true, 2100},
        {1400, 1000, 3600, true, 2100},
        {100, 3500, 3600, true, 900},
        {3500, 100, 3600, true, 900},
    };
    for (const auto& r : rows) {
        const auto shift = PistonStopZeroShift(r.a, r.b, r.rev, r.camInEngine);
        EXPECT_EQ(shift, r.shift) << r.a << " " << r.b << " " << r.camInEngine;
        if (r.camInEngine) {
            // Whatever the branch, the new zero lies a quarter revolution past the stops' midpoint.
            const double mid = std::abs(r.a - r.b) <= r.rev / 2 ? (r.a + r.b) / 2.0 : (r.a + r.b + r.rev) / 2.0;
            // The cast truncates, which is exact here because every camshaft row has an even stop
            // sum.
            const auto expected = static_cast<std::int64_t>(mid + r.rev / 4) % r.rev;
            // The double modulo maps any shift, whether negative or a whole revolution, into 0 to
            // rev-1 before comparing.
            EXPECT_EQ(((shift % r.rev) + r.rev) % r.rev, expected) << r.a << " " << r.b;
        }
    }
}

// The clock, stand and cards are members built in declaration order. The stand is made from the
// clock and both cards from the stand, so that order must stay.
struct CardRig {
    explicit CardRig(EncoderSettings s = {}) : settings(s) {}
    ManualClock clock;
    SimulatedStand stand{test::SmallCamshaft(), StandOptions{}, clock};
    SimulatedCounterCard card{stand};
    SimulatedMotorCard motor{stand};
    CardProcessState process;
    RecordingUi ui;
    EncoderSettings settings;
    DeviceSetupInfo info;
    // Each call builds a new device over the same card, motor, process state, UI and clock. This
    // lets a test replace a device and see what the previous one left behind.
    CounterCardDevice MakeDevice() { return CounterCardDevice(card, motor, process, settings, ui, clock); }
};

TEST(CounterCard, OpensCardAndFindsMotorBoard) {
    CardRig rig;
    rig.settings.TracerRotaryReversed = true;
    auto dev = rig.MakeDevice();
    EXPECT_TRUE(dev.Open());
    EXPECT_TRUE(rig.process.CardReady);
    EXPECT_TRUE(rig.ui.messages.empty());
    // A single Open leaves the simulated card's init count at 2. The other tests treat 2 as one
    // initialisation.
    EXPECT_EQ(rig.card.InitCount(), 2);
    EXPECT_FALSE(rig.card.AxisReversed(0)) << "only axes after the first get the direction";
    EXPECT_TRUE(rig.card.AxisReversed(1));
    EXPECT_TRUE(dev.Motor().Ok());
    // Board() is 1, so the search passed over board 0 before finding the motor card.
    EXPECT_EQ(dev.Motor().Board(), 1);
    EXPECT_EQ(rig.clock.Now(), 500ms) << "a pause after the board that is not the motor card";
    // With a default DeviceSetupInfo, the scale comes out at 14400 counts a revolution, which is
    // 0.025 degree a count.
    dev.AdjustSettingsForHardwareVersion(rig.info);
    EXPECT_EQ(dev.State().HardwareVersion, 100);
    EXPECT_EQ(dev.State().Scale.F, 4);
    EXPECT_EQ(dev.State().Scale.CountsPerRev, 14400);
    EXPECT_EQ(dev.State().Scale.LinScale, kLinScaleTenthMicron);
}

// The card's readiness, its zeros and the rotary lock live in the process state, which the program
// keeps for its whole run: a device made for the next measuring window finds the card as the
// last one left it, without initialising it again, and a CLEAR there releases the lock for good.
TEST(CounterCard, ANewDeviceFindsTheZerosLockAndReadinessItsPredecessorLeft) {
    CardRig rig;
    {
        auto first = rig.MakeDevice();
        ASSERT_TRUE(first.Open());
        first.AdjustSettingsForHardwareVersion(rig.info);
        // The shaft stays at 90 degrees after zeroing. The second device must therefore read 0
        // there only if it really inherited the zero.
        rig.stand.TurnTo(90);
        ASSERT_EQ(first.ZeroRotary(false).Status, CommandStatus::Done);
        first.SetRotaryLocked(true);
        ASSERT_EQ(first.ZeroLinear(false).Status, CommandStatus::Done);
        first.Close();
    }
    auto second = rig.MakeDevice();
    // Readiness comes from the shared process state, so the device reports ready before its own
    // Open.
    EXPECT_TRUE(second.IsReady());
    ASSERT_TRUE(second.Open());
    EXPECT_EQ(rig.card.InitCount(), 2) << "the card was initialised once, by the first device";
    second.AdjustSettingsForHardwareVersion(rig.info);
    EXPECT_TRUE(second.State().RotaryLocked);
    // The lock set by the first device still refuses a re-zero.
    EXPECT_EQ(second.ZeroRotary(false).Status, CommandStatus::AlreadyZeroed);
    // The shaft still stands at the zero: the reading is 0 degrees.
    rig.clock.Advance(1s);
    const IdleReading r = second.IdleUpdate();
    EXPECT_NEAR(r.Angle, 0, 1e-9);
    EXPECT_NEAR(r.Lift, 0, 1e-9);
    // Clear writes the unlock into the process state, so even a freshly made device starts
    // unlocked.
    second.Clear(false);
    EXPECT_FALSE(rig.process.RotaryLocked);
    EXPECT_FALSE(rig.MakeDevice().State().RotaryLocked);
}

TEST(CounterCard, InitialisationFailureIsToldOnceAndLeavesReadingsDashed) {
    // The first pass models an absent card. The second models a present card whose initialisation
    // fails. Both must give the same single message.
    for (bool missing : {true, false}) {
        CardRig rig;
        rig.card.Present = !missing;
        rig.card.FailInit = !missing;
        auto dev = rig.MakeDevice();
        EXPECT_FALSE(dev.Open());
        ASSERT_FALSE(rig.ui.messages.empty());
        EXPECT_EQ(rig.ui.messages[0], "Unable to initialze Tracer sensor board.");
        EXPECT_EQ(std::count(rig.ui.messages.begin(), rig.ui.messages.end(), rig.ui.messages[0]), 1);
        EXPECT_GE(rig.ui.beeps, 1);
        const IdleReading r = dev.IdleUpdate();
        // After the failure the idle reading formats as dashes, and measuring is refused.
        EXPECT_EQ(FormatAngle(r.Angle, 1), "------");
        EXPECT_EQ(FormatLift(r.Lift, kLinScaleMicron, false), "------");
        EXPECT_FALSE(dev.StartMeasure());
    }
}

TEST(CounterCard, MotorCardMessages) {
    struct Row {
        const char* name;
        void (*arrange)(SimulatedMotorCard&);
        const char* message;
        bool ok;
    } rows[] = {
        {"revision", [](SimulatedMotorCard& m) { m.DeclareRevisionError = 7; },
         "Unable to initialze Tracer motor control card.  Step A.", false},
        {"error handling", [](SimulatedMotorCard& m) { m.ErrHandlingError = 7; },
         "Unable to initialze Tracer motor control card.  Step B.", false},
        {"not found", [](SimulatedMotorCard& m) { m.BoardTypes = {100, 200}; },
         " 3 Cyber Research cards found.\rTracer motor control card not found.", false},
        {"config error", [](SimulatedMotorCard& m) { m.GetConfigError = 42; },
         "Failure communicating with Tracer motor control card.  Error code = 42", false},
        {"second type", [](SimulatedMotorCard& m) { m.BoardTypes = {kMotorBoardTypeB}; }, nullptr, true},
    };
    for (const auto& r : rows) {
        CardRig rig;
        // The captureless lambdas in the table convert to plain function pointers. Each one
        // injects a single motor card fault into a fresh rig.
        r.arrange(rig.motor);
        auto dev = rig.MakeDevice();
        // A motor card fault never fails Open. Only Motor().Ok() reports it.
        EXPECT_TRUE(dev.Open()) << r.name << ": measuring goes on without the motor";
        EXPECT_EQ(dev.Motor().Ok(), r.ok) << r.name;
        if (r.message) {
            ASSERT_EQ(rig.ui.messages.size(), 1u) << r.name;
            EXPECT_EQ(rig.ui.messages[0], r.message) << r.name;
            EXPECT_EQ(rig.ui.beeps, 1) << r.name;
        } else {
            EXPECT_TRUE(rig.ui.messages.empty()) << r.name;
        }
    }
}

TEST(CounterCard, MotorSwitchFailureStopsFurtherSwitching) {
    CardRig rig;
    auto dev = rig.MakeDevice();
    ASSERT_TRUE(dev.Open());
    // The fault is set after Open, so only the first motor switch, in StartMeasure, meets it.
    rig.motor.DOutError = 9;
    EXPECT_TRUE(dev.StartMeasure());
    ASSERT_EQ(rig.ui.messages.size(), 1u);
    EXPECT_EQ(rig.ui.messages[0], "Failure communicating with Tracer motor control card.  Error code = 9");
    dev.StopMeasure();
    dev.Close();
    // StopMeasure and Close add no switching calls after the failure, and no second message
    // appears.
    EXPECT_EQ(rig.motor.DOutCalls(), 1) << "the motor is not switched again";
    EXPECT_EQ(rig.ui.messages.size(), 1u);
}

TEST(CounterCard, ZeroingAndItsWarnings) {
    CardRig rig;
    auto dev = rig.MakeDevice();
    ASSERT_TRUE(dev.Open());
    dev.AdjustSettingsForHardwareVersion(rig.info);
    rig.stand.TurnTo(123.4);
    EXPECT_EQ(dev.ZeroRotary(false).Status, CommandStatus::Done);
    EXPECT_EQ(dev.ZeroLinear(false).Status, CommandStatus::Done);
    // Each reading step advances the clock 100 ms, past the 75 ms reading interval, so IdleUpdate
    // takes a fresh reading.
    rig.clock.Advance(100ms);
    IdleReading r = dev.IdleUpdate();
    EXPECT_TRUE(r.Updated);
    EXPECT_NEAR(r.Angle, 0, 1e-9);
    EXPECT_NEAR(r.Lift, 0, 1e-6);
    rig.stand.TurnBy(10);
    rig.clock.Advance(100ms);
    r = dev.IdleUpdate();
    // The tolerance of 0.0125 is half of a 0.025 degree count.
    EXPECT_NEAR(r.Angle, 10, 0.0125);
    rig.stand.TurnBy(-20);
    rig.clock.Advance(100ms);
    // Turning back 20 degrees from +10 gives -10, which is reported as 350.
    EXPECT_NEAR(dev.IdleUpdate().Angle, 350, 0.0125) << "wrapped into one revolution";

    dev.SetRotaryLocked(true);
    const auto locked = dev.ZeroRotary(false);
    EXPECT_EQ(locked.Status, CommandStatus::AlreadyZeroed);
    EXPECT_EQ(locked.Warning, "Rotary is already Zeroed\r\nYou must press CLEAR before you can re-zero");
    dev.Clear(false);
    EXPECT_FALSE(dev.State().RotaryLocked);

    // With FailReset, zeroing gives the communication warning. With FailReads, it gives the
    // encoder warning. Afterwards the idle angle becomes kFailedReading.
    rig.card.FailReset = true;
    EXPECT_EQ(dev.ZeroLinear(false).Warning, "WARNING:  Error communicating with sensors");
    EXPECT_EQ(dev.ZeroRotary(false).Warning, "WARNING:  Error communicating with sensors");
    rig.card.FailReset = false;
    rig.card.FailReads = true;
    EXPECT_EQ(dev.ZeroLinear(false).Warning, "WARNING:  Unable to Read Encoders");
    EXPECT_EQ(dev.ZeroRotary(false).Warning, "WARNING:  Unable to Read Encoders");
    rig.clock.Advance(100ms);
    EXPECT_EQ(dev.IdleUpdate().Angle, kFailedReading);
}

TEST(CounterCard, ReadingsAreTakenAtMostEvery75Milliseconds) {
    CardRig rig;
    auto dev = rig.MakeDevice();
    ASSERT_TRUE(dev.Open());
    dev.AdjustSettingsForHardwareVersion(rig.info);
    // The first IdleUpdate after Open always reads.
    EXPECT_TRUE(dev.IdleUpdate().Updated);
    // The turn gives a new reading something to show. A false Updated after 74 ms therefore comes
    // from the interval, not from an unchanged shaft.
    rig.stand.TurnBy(5);
    rig.clock.Advance(74ms);
    const IdleReading soon = dev.IdleUpdate();
    EXPECT_FALSE(soon.Updated);
    rig.clock.Advance(1ms);
    EXPECT_TRUE(dev.IdleUpdate().Updated);
}

// Stops are in encoder degrees. Crankshaft and stand rows put the new zero midway between the
// stops. The engine camshaft row adds a quarter revolution: (30+70)/2 + 90 = 140. With 10 and 350
// the midpoint crosses the wrap: (10+350+360)/2 = 360, which is 0.
TEST(CounterCard, PistonStopMovesZeroToTdc) {
    struct Row {
        bool onCrank;
        std::int16_t location;
        double stopA, stopB;  // encoder degrees
        double tdc;           // expected encoder angle of the new zero
    } rows[] = {
        {true, 1, 30, 70, 50},     // crankshaft: midway
        {true, 1, 10, 350, 0},     // across the wrap
        {false, 1, 30, 70, 140},   // engine camshaft: midway plus a quarter revolution
        {false, 0, 30, 70, 50},    // stand: midway
    };
    for (const auto& r : rows) {
        CardRig rig;
        rig.settings.TracerRotaryRes = 1;  // F = 1
        // The info fields are the location, the crankshaft flag and false.
        rig.info = {r.location, r.onCrank, false};
        auto dev = rig.MakeDevice();
        ASSERT_TRUE(dev.Open());
        dev.AdjustSettingsForHardwareVersion(rig.info);
        ASSERT_EQ(dev.ZeroRotary(false).Status, CommandStatus::Done);
        // Clear leaves the rotary unlocked before the three piston-stop steps begin.
        dev.Clear(false);
        EXPECT_EQ(dev.PistonStopStep(1, false, rig.info).Status, CommandStatus::Done);
        rig.stand.TurnTo(rig.stand.CamAngleOfEncoder(r.stopA));
        EXPECT_EQ(dev.PistonStopStep(2, false, rig.info).Status, CommandStatus::Done);
        rig.stand.TurnTo(rig.stand.CamAngleOfEncoder(r.stopB));
        EXPECT_EQ(dev.PistonStopStep(3, false, rig.info).Status, CommandStatus::Done);
        // Step 3 moves the zero and locks the rotary.
        EXPECT_TRUE(dev.State().RotaryLocked);
        rig.stand.TurnTo(rig.stand.CamAngleOfEncoder(r.tdc));
        rig.clock.Advance(100ms);
        const double angle = dev.IdleUpdate().Angle;
        // The minimum of the angle and 360 minus the angle accepts a reading just below 360 as
        // well as one just above 0.
        EXPECT_NEAR(std::min(angle, 360 - angle), 0, 0.05) << r.stopA << " " << r.stopB << " " << r.onCrank;
    }
}

TEST(CounterCard, PistonStopReadFailureWarns) {
    CardRig rig;
    auto dev = rig.MakeDevice();
    ASSERT_TRUE(dev.Open());
    dev.AdjustSettingsForHardwareVersion(rig.info);
    rig.card.FailReads = true;
    // A failed read in step 2 only warns. It neither moves the zero nor locks the rotary.
    EXPECT_EQ(dev.PistonStopStep(2, false, rig.info).Warning, "WARNING:  Unable to Read Encoders");
    EXPECT_FALSE(dev.State().RotaryLocked);
}

TEST(CounterCard, ChangedCardOptionsInitialiseTheCardAgain) {
    CardRig rig;
    auto dev = rig.MakeDevice();
    ASSERT_TRUE(dev.Open());
    EXPECT_EQ(rig.card.InitCount(), 2);
    EncoderSettings same = rig.settings;
    // RotaryEncoder is not a card option, so changing it leaves the init count unchanged.
    same.RotaryEncoder = 3;  // not a card option
    dev.ChangeSettings(same);
    EXPECT_EQ(rig.card.InitCount(), 2);
    EncoderSettings changed = same;
    changed.TracerRotaryRes = 1;
    dev.ChangeSettings(changed);
    // A changed card option reinitialises the card, adding two to the count as Open did.
    EXPECT_EQ(rig.card.InitCount(), 4);
    dev.AdjustSettingsForHardwareVersion(rig.info);
    EXPECT_EQ(dev.State().Scale.F, 1);
}

TEST(CounterCard, PolledRunFollowsTheLobe) {
    CardRig rig;
    rig.settings.TracerLinearRes = 1;  // 1 micron
    auto dev = rig.MakeDevice();
    ASSERT_TRUE(dev.Open());
    dev.AdjustSettingsForHardwareVersion(rig.info);
    rig.stand.PlaceFollower(1, 2);
    // At 180 degrees the follower sits on the base circle, so the linear zero there is zero lift.
    rig.stand.TurnTo(180);  // follower on the base circle
    ASSERT_EQ(dev.ZeroLinear(false).Status, CommandStatus::Done);
    rig.stand.TurnTo(0);
    ASSERT_EQ(dev.ZeroRotary(false).Status, CommandStatus::Done);
    rig.stand.MutableOptions().CamDegPerSecond = 360;

    ASSERT_TRUE(dev.StartMeasure());
    EXPECT_TRUE(rig.stand.MotorOn());
    // StartMeasure switches the motor on with output value 3, and StopMeasure writes 0.
    EXPECT_EQ(rig.motor.LastDOutValue(), 3);
    RunSample first;
    ASSERT_EQ(dev.ReadFirstSample(first), SampleStatus::Ok);
    std::vector<RunSample> samples{first};
    const int rev = dev.State().Scale.CountsPerRev;
    // Angle is in counts, so the loop runs until the readings span one full revolution of counts.
    while (samples.back().Angle - first.Angle < rev) {
        // At 360 degrees a second, a 20 µs step turns the shaft 0.0072 degrees. This is less than
        // a count at the scales used here, so many reads return no new sample.
        rig.clock.Advance(20us);
        ASSERT_EQ(dev.ReadSamples(samples), SampleStatus::Ok);
    }
    dev.StopMeasure();
    EXPECT_FALSE(rig.stand.MotorOn());
    EXPECT_EQ(rig.motor.LastDOutValue(), 0);

    const auto& shaft = rig.stand.Shaft();
    double worst = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        EXPECT_NE(samples[i].Angle, samples[i - 1].Angle) << "an unchanged reading is not a sample";
        // Each sample's count goes through FinalAngleIndex and Scale.Degrees to a cam angle. The
        // lift at that angle is then compared with the mounted lobe in slot 2.
        const double deg = dev.State().Scale.Degrees(dev.FinalAngleIndex(samples[i].Angle));
        worst = std::max(worst, std::fabs(dev.SampleInches(samples[i]) - test::ExpectedLift(shaft, 2, deg)));
    }
    // More than nine tenths of a revolution's counts must have produced samples.
    EXPECT_GT(samples.size(), static_cast<std::size_t>(rev * 9 / 10));
    EXPECT_LT(worst, 2 * kLinScaleMicron);
}

TEST(CounterCard, ReadFailureDuringRunIsReported) {
    CardRig rig;
    auto dev = rig.MakeDevice();
    ASSERT_TRUE(dev.Open());
    dev.AdjustSettingsForHardwareVersion(rig.info);
    ASSERT_TRUE(dev.StartMeasure());
    RunSample first;
    ASSERT_EQ(dev.ReadFirstSample(first), SampleStatus::Ok);
    rig.card.FailReads = true;
    std::vector<RunSample> out;
    // A read failure mid-run is reported as ReadFailed. Abort then switches the motor off.
    EXPECT_EQ(dev.ReadSamples(out), SampleStatus::ReadFailed);
    dev.Abort(AbortCause::Other);
    EXPECT_FALSE(rig.stand.MotorOn());
}

}  // namespace
}  // namespace ridgeline
