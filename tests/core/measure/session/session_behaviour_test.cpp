// The measuring session's rules around the runs: re-measuring, the measuring order, zero locks,
// the piston-stop messages, refused runs that leave the session usable, and the session's end.
#include <gtest/gtest.h>

#include "measure/device/device_messages.h"
#include "measure/output/lobe_upload.h"
#include "measure/processing/test_data_processor.h"
#include "measure/session/session_messages.h"
#include "support/session_test_support.h"
#include "storage/lobe_data_file.h"
#include "util/error_trace.h"
#include "util/file_io.h"
#include "util/file_names.h"

namespace ridgeline {
namespace {

using test::Harness;

// Every test that needs only the standard engine shaft builds its harness here. The setup is made
// once and given to both the mounted camshaft and the harness, so the two agree slot for slot. The
// fifth harness argument is left default.
Harness MakeHarness(FrontEnd front = FrontEnd::CounterCard, StandOptions stand = {}, SessionSettings settings = {}) {
    const MeasurementSetup setup = test::EngineSetup();
    return Harness(setup, test::MountedCamshaft(setup, test::EngineMounts()), front, stand, {}, settings);
}

TEST(SessionRemeasure, NoLeavesEverythingYesReplacesTheLoadedLobe) {
    Harness h(test::EngineSetup(), test::MountedCamshaft(test::EngineSetup(), test::EngineMounts()), FrontEnd::CounterCard);
    h.Zero();
    ASSERT_TRUE(h.Measure(2).Good);
    ASSERT_EQ(h.ws.Count(), 1);
    const auto color = h.ws.Lobe(1).PlotColor;

    // With No, the MEASURE click ends after one tick without starting a run. The question is asked
    // once and the worksheet still holds the single lobe.
    h.ui.answer = Answer::No;
    h.session->HiliteChange(2);
    h.session->MeasureButton();
    h.session->Tick();
    EXPECT_EQ(h.session->State(), MeasureState::Idle);
    ASSERT_EQ(h.ui.questions.size(), 1u);
    EXPECT_EQ(h.ui.questions[0], "That lobe was already measured.\rMeasure It Again?");
    EXPECT_EQ(h.ws.Count(), 1);

    // Measure(2) selects slot 2 and presses MEASURE again, so the same question comes a second
    // time. Yes lets the run replace the row. The changed plot colour shows the row is a fresh
    // lobe, not the earlier one kept.
    h.ui.answer = Answer::Yes;
    ASSERT_TRUE(h.Measure(2).Good);
    ASSERT_EQ(h.ws.Count(), 1) << "the stored lobe replaces the earlier one";
    EXPECT_NE(h.ws.Lobe(1).PlotColor, color);
    EXPECT_EQ(h.ui.questions.size(), 2u);
}

TEST(SessionOrder, NextLobeInMeasuringOrder) {
    MeasurementSetup setup = test::EngineSetup();
    setup.CamCount = 2;
    setup.Shaft(1).Slot(2).MeasureOrder = 1;
    setup.Shaft(2).Slot(1) = MakeLobeSlot(SlotKind::Intake, 1);
    setup.Shaft(2).Slot(2) = MakeLobeSlot(SlotKind::Exhaust, 1);
    setup.Shaft(2).Slot(1).MeasureOrder = 2;
    setup.Shaft(1).Slot(6).MeasureOrder = 5;
    SlotRef next;
    // Orders in use are 1 at {1,2}, 2 at {2,1} and 5 at {1,6}. From 5 the walk wraps to 1. From 2
    // it skips the unused 3 and 4 and lands on 5.
    ASSERT_TRUE(NextInMeasuringOrder(setup, {1, 6}, next));
    EXPECT_EQ(next, (SlotRef{1, 2})) << "after the highest order comes order 1";
    ASSERT_TRUE(NextInMeasuringOrder(setup, {1, 2}, next));
    EXPECT_EQ(next, (SlotRef{2, 1}));
    ASSERT_TRUE(NextInMeasuringOrder(setup, {2, 1}, next));
    EXPECT_EQ(next, (SlotRef{1, 6}));

    // A journal that carries an order number (an old setup file) gives it up: the numbers given out
    // must not meet it twice.
    setup.Shaft(1).Slot(4).MeasureOrder = 2;
    // Orders are handed out afresh in shaft-then-slot order. Slots 2, 3, 5 and 6 of shaft 1 get 1
    // to 4, so slot 6's earlier 5 becomes 4. Shaft 2's two lobes get 5 and 6. Slots 1, 4 and 7 get
    // 0, and slot 4's stray 2 is dropped.
    AddAllLobesToMeasuringOrder(setup);
    const int expected[] = {0, 1, 2, 0, 3, 4, 0};
    for (int j = 1; j <= 7; ++j) EXPECT_EQ(setup.Shaft(1).Slot(j).MeasureOrder, expected[j - 1]) << j;
    EXPECT_EQ(setup.Shaft(2).Slot(1).MeasureOrder, 5);
    EXPECT_EQ(setup.Shaft(2).Slot(2).MeasureOrder, 6);
    // NumberJournals counts three journals and leaves the last one's number, 3, in slot 7's
    // Cylinder field.
    EXPECT_EQ(NumberJournals(setup), 3);
    EXPECT_EQ(setup.Shaft(1).Slot(7).Cylinder, 3);
}

TEST(SessionOrder, SwitchOnMovesToTheNextSlotSwitchOffStays) {
    for (bool useOrder : {true, false}) {
        MeasurementSetup setup = test::EngineSetup();
        setup.Shaft(1).Slot(3).MeasureOrder = 1;
        setup.Shaft(1).Slot(2).MeasureOrder = 2;
        SessionSettings settings;
        settings.UseTestOrder = useOrder;
        Harness h(setup, test::MountedCamshaft(setup, test::EngineMounts()), FrontEnd::CounterCard, {}, {}, settings);
        // With the switch off, the session starts on slot 2 and stays on whatever slot was just
        // measured. With it on, it starts on order 1 (slot 3) and moves on to order 2 (slot 2)
        // after the run.
        EXPECT_EQ(h.session->CurrentSlot(), useOrder ? 3 : 2) << "order 1 becomes current when the switch is on";
        h.Zero();
        ASSERT_TRUE(h.Measure(3).Good);
        EXPECT_EQ(h.session->CurrentSlot(), useOrder ? 2 : 3);
    }
}

TEST(SessionZero, LockedRotaryRefusesUntilClear) {
    Harness h = MakeHarness();
    // The first zero click locks the rotary and changes the CLEAR caption. Any later zero click or
    // piston-stop click only shows a vanishing message until CLEAR is pressed.
    h.session->RotaryZeroClick();
    EXPECT_TRUE(h.session->RotaryLocked());
    EXPECT_EQ(h.session->ClearCaption(), "       CLEAR\r(R Zero Unlock)");
    h.session->RotaryZeroClick();
    ASSERT_EQ(h.view.vanishing.size(), 1u);
    EXPECT_EQ(h.view.vanishing[0], "Rotary is already Zeroed\r\nYou must press CLEAR before you can re-zero");
    h.session->PistonStopClick();
    EXPECT_EQ(h.view.vanishing.size(), 2u) << "the piston stop is refused too";
    // The refused piston stop leaves the step at 0, so no TDC process has begun.
    EXPECT_EQ(h.session->PistonStopStep(), 0);
    h.session->ClearClick();
    EXPECT_FALSE(h.session->RotaryLocked());
    EXPECT_EQ(h.session->ClearCaption(), "CLEAR");
    // Once unlocked, zeroing works silently again: the vanishing count stays at 2.
    h.session->RotaryZeroClick();
    EXPECT_TRUE(h.session->RotaryLocked());
    EXPECT_EQ(h.view.vanishing.size(), 2u);
}

TEST(SessionPistonStop, CardClicksThroughTheMessages) {
    Harness h = MakeHarness();
    // The first click only starts the process at step 1. Controls stay disabled and CLEAR reads as
    // the piston-stop abort until both stops are taken.
    h.session->PistonStopClick();
    EXPECT_EQ(h.session->PistonStopStep(), 1);
    EXPECT_FALSE(h.session->ControlsEnabled());
    EXPECT_EQ(h.session->ClearCaption(), "          CLEAR\r(P Stop Process)");
    h.rig.Stand().TurnTo(-120);
    h.session->PistonStopClick();
    h.rig.Stand().TurnTo(-60);
    h.session->PistonStopClick();
    EXPECT_EQ(h.session->PistonStopStep(), 0);
    EXPECT_TRUE(h.session->RotaryLocked());
    EXPECT_TRUE(h.session->ControlsEnabled());
    const std::vector<std::string> shown = {"Rotate to the stop and\r\nthen Click PISTON STOP",
                                            "Rotate the other direction \r\nto the stop and\r\nthen Click PISTON STOP", ""};
    // The empty last entry is the prompt being cleared once the second stop is taken.
    EXPECT_EQ(h.view.shown, shown);
    h.rig.Stand().TurnTo(0);
    h.session->Tick();
    // Stops at -120 and -60 put their middle at -90, and a quarter turn on from there is 0. So the
    // stand turned to 0 reads as TDC within 0.03 degrees.
    EXPECT_NEAR(h.session->DisplayAngle(), 0, 0.03) << "TDC a quarter turn past the middle of the stops";
}

TEST(SessionPistonStop, BoardFindsTdcFromItsRemote) {
    Harness h = MakeHarness(FrontEnd::SerialBoard);
    h.session->PistonStopClick();
    h.session->Tick();
    h.rig.Stand().TurnTo(-120);
    // Here the stops are taken by the board's own button instead of PistonStopClick. The test
    // ticks after each press so the session picks it up before the stand turns again. The prompts
    // say Press rather than Click.
    h.rig.PressDevicePistonStop();
    h.session->Tick();
    h.session->Tick();
    h.rig.Stand().TurnTo(-60);
    h.rig.PressDevicePistonStop();
    for (int i = 0; i < 4; ++i) h.session->Tick();
    EXPECT_EQ(h.session->PistonStopStep(), 0);
    EXPECT_TRUE(h.session->RotaryLocked());
    const std::vector<std::string> shown = {"Rotate to the stop and\r\nthen Press PISTON STOP",
                                            "Rotate the other direction \r\nto the stop and\r\nthen Press PISTON STOP", ""};
    EXPECT_EQ(h.view.shown, shown);
}

// One faulty run per case. name becomes the test-name suffix. fault, when set, changes the rig
// after zeroing so the zero itself succeeds. An empty message means no message box is expected.
struct RefusedCase {
    const char* name;
    FrontEnd front;
    StandOptions stand;
    std::function<void(Harness&)> fault;
    std::string message;
};

class SessionRefusedRun : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(SessionRefusedRun, StoresNothingAndStaysUsable) {
    const RefusedCase& c = GetParam();
    Harness h = MakeHarness(c.front, c.stand);
    h.Zero();
    // The stand options already carry reverse or gap faults from construction. This hook adds
    // faults that live in the device.
    if (c.fault) c.fault(h);
    const ProcessOutcome out = h.Measure(2);
    EXPECT_FALSE(h.session->Setup().Shaft(1).Slot(2).Measured);
    EXPECT_EQ(h.ws.Count(), 0);
    EXPECT_EQ(h.session->State(), MeasureState::Idle);
    EXPECT_TRUE(h.session->ControlsEnabled());
    if (c.message.empty())
        EXPECT_TRUE(h.ui.messages.empty());
    else
        EXPECT_EQ(h.ui.messages.empty() ? "" : h.ui.messages.back(), c.message);
    (void)out;
    // The fault gone, the same slot measures.
    h.rig.Stand().MutableOptions() = Harness::WithDefaults({}, h.current.Setup);
    // Only the front end in use has a board, a channel or a card, so each reset is guarded.
    // Together with the stand defaults above, these undo every fault the cases can set.
    if (h.rig.Board()) h.rig.Board()->Options() = {};
    if (h.rig.Channel()) h.rig.Channel()->PlugIn();
    if (h.rig.Card()) h.rig.Card()->FailReads = false;
    h.session->Tick();
    EXPECT_TRUE(h.Measure(2).Good) << (h.ui.messages.empty() ? "" : h.ui.messages.back());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SessionRefusedRun,
    ::testing::Values(
        RefusedCase{"SerialWrongWay", FrontEnd::SerialBoard, {.Reverse = true}, {},
                    "Rotating wrong direction!  Test aborted!\rCheck motor and sensor direction switches."},
        RefusedCase{"UsbWrongWay", FrontEnd::UsbBox, {.Reverse = true}, {},
                    "Rotating wrong direction!  Test aborted!\rCheck motor and sensor directions."},
        RefusedCase{"SerialNumerousGaps", FrontEnd::SerialBoard, {.GapCount = 30, .GapDegrees = 0.5}, {},
                    "Bad Test Data: Numerous Gaps in Data"},
        RefusedCase{"UsbNumerousGaps", FrontEnd::UsbBox, {.GapCount = 30, .GapDegrees = 0.4}, {},
                    "Bad Test Data: Numerous Gaps in Data"},
        RefusedCase{"SerialMinusOneFirstSample", FrontEnd::SerialBoard, {},
                    [](Harness& h) { h.rig.Board()->Options().FirstSampleMinusOne = true; }, ""},
        RefusedCase{"CardReadFailure", FrontEnd::CounterCard, {},
                    [](Harness& h) { h.rig.Card()->FailReads = true; }, ""},
        RefusedCase{"UsbBoxVanishes", FrontEnd::UsbBox, {}, [](Harness& h) { h.rig.Channel()->Unplug(); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SessionBadData, CardGoesOnOverALargeGap) {
    // A single 1.5-degree gap on the card front end is tolerated. The outcome is good but carries
    // a vanishing warning, and the lobe is still stored.
    Harness h = MakeHarness(FrontEnd::CounterCard, {.GapCount = 1, .GapDegrees = 1.5});
    h.Zero();
    const ProcessOutcome out = h.Measure(2);
    EXPECT_TRUE(out.Good);
    EXPECT_EQ(out.Vanishing, "Poor Test Data: Large Gap in Data");
    ASSERT_FALSE(h.view.vanishing.empty());
    EXPECT_EQ(h.view.vanishing.back(), "Poor Test Data: Large Gap in Data");
    EXPECT_EQ(h.ws.Count(), 1);
}

TEST(SessionBadData, BoardCrossesAWideGapInWholeWords) {
    // The stream carries at most 7 counts a word: a window of 60 missed counts comes as a run of
    // small gaps, filled in, and the lobe is stored.
    Harness h = MakeHarness(FrontEnd::SerialBoard, {.GapCount = 1, .GapDegrees = 6});
    h.Zero();
    // At the 60 counts those six degrees make, seven a word take at least nine words. No message
    // box is shown, unlike the card's large-gap warning above.
    EXPECT_TRUE(h.Measure(2).Good);
    EXPECT_TRUE(h.ui.messages.empty());
}

TEST(SessionBadData, ThreeEndMarkerWordsAbortTheRun) {
    Harness h = MakeHarness(FrontEnd::SerialBoard);
    h.Zero();
    h.session->HiliteChange(2);
    h.rig.PrepareSlot(1, 2);
    h.session->MeasureButton();
    h.session->Tick();
    h.rig.RunMotor(true);
    // The clock moves 2 ms a tick, so the run gets up to 4 s of virtual time to reach Sampling
    // before the assert below fails.
    for (int i = 0; i < 2000 && h.session->State() != MeasureState::Sampling; ++i) {
        h.session->Tick();
        h.rig.Clock().Advance(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(h.session->State(), MeasureState::Sampling);
    // The words are injected only after Sampling is reached, so they arrive inside the sampled
    // stream. After they arrive, the run ends without marking the slot or adding a row.
    h.rig.Board()->InjectWords({0xFFFF, 0xFFFF, 0xFFFF});
    h.RunToIdle();
    EXPECT_FALSE(h.session->Setup().Shaft(1).Slot(2).Measured);
    EXPECT_EQ(h.ws.Count(), 0);
}

TEST(SessionClear, ClearDuringARunAborts) {
    for (FrontEnd front : {FrontEnd::CounterCard, FrontEnd::SerialBoard, FrontEnd::UsbBox}) {
        Harness h = MakeHarness(front);
        h.Zero();
        h.session->HiliteChange(2);
        h.rig.PrepareSlot(1, 2);
        h.session->MeasureButton();
        h.session->Tick();
        h.rig.RunMotor(true);
        h.session->Tick();
        // Once the motor runs and one tick has passed, the CLEAR caption has its stop-test form.
        // Clicking it now ends the run instead of clearing the zero.
        EXPECT_EQ(h.session->ClearCaption(), "    CLEAR\r(Stop Test)");
        h.session->ClearClick();
        h.RunToIdle();
        EXPECT_EQ(h.session->State(), MeasureState::Idle);
        EXPECT_FALSE(h.session->Setup().Shaft(1).Slot(2).Measured);
        EXPECT_TRUE(h.session->RotaryLocked()) << "CLEAR during a run does not release the lock";
    }
}

// A failure inside a step of the loop is shown as the error report with its trace; the run is
// given up without storing anything and the next run works.
TEST(SessionErrors, FailureInsideARunIsReportedAndTheSessionGoesOn) {
    Harness h = MakeHarness();
    h.Zero();
    bool thrown = false;
    // The view's yield hook runs inside the session's loop. Throwing from it in Sampling stands
    // for a failure in the middle of a run. The flag limits it to one throw, so the retry below is
    // unaffected.
    h.view.onYield = [&] {
        if (!thrown && h.session->State() == MeasureState::Sampling) {
            thrown = true;
            throw RidgelineError(7, "Out of memory");
        }
    };
    const ProcessOutcome failed = h.Measure(2);
    ASSERT_TRUE(thrown);
    EXPECT_FALSE(failed.Good);
    ASSERT_EQ(h.ui.messages.size(), 1u);
    // The report carries the error number, its text and a trace whose single entry is
    // frmMeasure/Tick.
    EXPECT_EQ(h.ui.messages[0], "Error (7)    Out of memory\r\n\r\nERROR TRACE:\r\n   frmMeasure/Tick");
    EXPECT_EQ(h.session->State(), MeasureState::Idle);
    EXPECT_TRUE(h.session->ControlsEnabled());
    EXPECT_EQ(h.ws.Count(), 0);
    EXPECT_FALSE(h.session->Setup().Shaft(1).Slot(2).Measured);

    EXPECT_TRUE(h.Measure(2).Good) << "the session is usable again";
    EXPECT_EQ(h.ws.Count(), 1);
}

TEST(SessionQuickReport, FollowsEveryLobeAndMemoryRunningOutIsToldWithoutEndingTheSession) {
    SessionSettings settings;
    settings.AfterMeasuring = kAfterQuickReport;
    Harness h = MakeHarness(FrontEnd::CounterCard, {}, settings);
    h.Zero();
    ASSERT_TRUE(h.Measure(2).Good);
    ASSERT_EQ(h.view.quickReports.size(), 1u);
    // I3b is slot 2's lobe as the quick report names it.
    EXPECT_NE(h.view.quickReports[0].find("I3b"), std::string::npos) << h.view.quickReports[0];
    ASSERT_TRUE(h.Measure(1).Good);
    // view.actions still holds only the one action from slot 2's run. The journal's run at slot 1
    // adds neither an action nor a report.
    EXPECT_EQ(h.view.actions, std::vector<int>{kAfterQuickReport}) << "a journal hides the quick report";
    EXPECT_EQ(h.view.quickReports.size(), 1u);

    // A builder that throws bad_alloc stands for memory running out while slot 3's report is
    // built.
    h.session->SetReportBuilder([](const ReportInputs&, const ReportRequest&, const ReportTarget&) -> Report {
        throw std::bad_alloc();
    });
    const int beeps = h.ui.beeps;
    ASSERT_TRUE(h.Measure(3).Good) << "the lobe is stored all the same";
    EXPECT_EQ(h.view.shown.back(), "Not enough memory to display report while measuring");
    EXPECT_EQ(h.ui.beeps, beeps + 1);
    EXPECT_TRUE(h.ui.messages.empty()) << "no error report: the trace is cleared";
    EXPECT_EQ(h.view.quickReports.size(), 1u);
    // Loaded finds slot 3's lobe by its number, -203, so the worksheet holds it despite the failed
    // report.
    EXPECT_NE(h.Loaded(-203), nullptr);
}

// Makes every atomic write to `path` fail while it lives.
class FailingWrites {
public:
    // The hook is asked per target whether the write may go ahead, and answers false only for the
    // one path. Writes to every other file still succeed.
    explicit FailingWrites(std::string path) {
        SetWriteFaultHook([path = std::move(path)](const std::string& target) { return target != path; });
    }
    // Setting an empty hook clears whatever hook is set, so the fault ends with the object's
    // scope. Two overlapping instances would not nest.
    ~FailingWrites() { SetWriteFaultHook({}); }
};

TEST(SessionStore, AFailedWriteIsToldAndLeavesTheSlotToMeasureAgain) {
    for (const int slot : {5, 2}) {  // the keyway, a lobe
        SCOPED_TRACE(slot);
        Harness h = MakeHarness();
        h.Zero();
        {
            // Leaving this scope ends the write fault, which stands for the disk coming back
            // before the retry below.
            FailingWrites failing(NativePath(h.file));
            const ProcessOutcome out = h.Measure(slot);
            EXPECT_FALSE(out.Good);
        }
        ASSERT_FALSE(h.ui.messages.empty());
        // A lobe's run is kept for another try; a keyway angle is measured again in a moment.
        EXPECT_EQ(h.ui.messages.back(),
                  "An error occurred while writing to file\r" + h.file + "\rread or write failure, or lobe not found" +
                      (slot == 2 ? "\r\r" + std::string(kMsgRunKept) : std::string()));
        EXPECT_EQ(h.session->HasUnsavedLobe(), slot == 2);
        EXPECT_FALSE(h.session->Setup().Shaft(1).Slot(slot).Measured);
        EXPECT_FALSE(h.session->HasData());
        // Neither slot is marked measured and the current slot is unchanged. MEASURE on the same
        // slot therefore tries again without any reselection.
        EXPECT_EQ(h.session->CurrentSlot(), slot) << "the session stays on the slot";
        EXPECT_EQ(h.ws.Count(), 0);
        EXPECT_TRUE(h.view.quickReports.empty());

        // The disk back, MEASURE again stores the slot.
        ASSERT_TRUE(h.Measure(slot).Good) << h.ui.messages.back();
        EXPECT_TRUE(h.session->Setup().Shaft(1).Slot(slot).Measured);
        // A keyway run marks its slot measured but adds no worksheet row, hence 0 rows for slot 5
        // and 1 for slot 2.
        EXPECT_EQ(h.ws.Count(), slot == 2 ? 1 : 0);
    }
}

// The samples of a run whose write failed are not lost: the lobe is written again, to the same file
// once the cause is gone or to another one, without measuring again; a second failure keeps it.
TEST(SessionStore, AFailedLobeIsSavedAgainWithoutMeasuring) {
    Harness h = MakeHarness();
    h.Zero();
    {
        FailingWrites failing(NativePath(h.file));
        EXPECT_FALSE(h.Measure(2).Good);
        // Still failing: the lobe stays kept and the failure is told again.
        h.view.files.push_back(h.file);
        // Each SaveUnsavedLobe takes the file name the view hands back, here the same failing
        // file. The save fails and the kept lobe stays kept.
        EXPECT_FALSE(h.session->SaveUnsavedLobe());
        EXPECT_TRUE(h.session->HasUnsavedLobe());
    }
    ASSERT_TRUE(h.session->HasUnsavedLobe());
    // The last four characters, the .LBF extension, are cut and replaced. For example, X.LBF
    // becomes X-AGAIN.LBF.
    const std::string other = h.file.substr(0, h.file.size() - 4) + "-AGAIN.LBF";
    h.view.files.push_back(other);
    ASSERT_TRUE(h.session->SaveUnsavedLobe()) << h.ui.messages.back();
    EXPECT_FALSE(h.session->HasUnsavedLobe());
    EXPECT_EQ(h.session->LobeFile(), other);
    EXPECT_TRUE(h.session->Setup().Shaft(1).Slot(2).Measured);
    EXPECT_TRUE(h.session->HasData());
    ASSERT_EQ(h.ws.Count(), 1);
    EXPECT_EQ(h.ws.Lobe(1).PathFile, other);
    // Nothing more to save.
    EXPECT_FALSE(h.session->SaveUnsavedLobe());
}

TEST(SessionStore, AFailedSaveOfTheMeasuringOrderIsTold) {
    Harness h = MakeHarness();
    h.session->AddAllLobesToMeasuringOrder();
    // Yes answers the close-time question about saving the changed order. The save then hits the
    // failing write to the current setup's path.
    h.ui.answer = Answer::Yes;
    {
        FailingWrites failing(NativePath(h.current.Path));
        h.session->Close();
    }
    ASSERT_FALSE(h.ui.messages.empty());
    // Unlike the lobe-file failure, this message is only the path, with no reason or run-kept
    // text.
    EXPECT_EQ(h.ui.messages.back(), "An error occurred while writing to file\r" + h.current.Path);
}

// Lobes measured one after the other are paired as opening the file pairs them: the intake and
// exhaust of cylinder 3, valve b.
TEST(SessionStore, MeasuredIntakeAndExhaustAreMates) {
    Harness h = MakeHarness();
    h.Zero();
    // Slot 2 gives 203, slot 3 gives -203 and slot 6 gives 2001. Slot 6 is measured between the
    // two mates, and 2001 gets no mate.
    for (const int slot : {2, 6, 3}) ASSERT_TRUE(h.Measure(slot).Good) << slot;
    auto rowOf = [&](int number) {
        for (int row = 1; row <= h.ws.Count(); ++row)
            if (h.ws.Lobe(row).LobeNumber == number) return row;
        return 0;
    };
    const int intake = rowOf(203), exhaust = rowOf(-203), f = rowOf(2001);
    // rowOf returns 0 for a missing number, so all three must be found before their mates are
    // compared.
    ASSERT_TRUE(intake && exhaust && f);
    EXPECT_EQ(h.ws.Lobe(intake).Mate, exhaust);
    EXPECT_EQ(h.ws.Lobe(exhaust).Mate, intake);
    EXPECT_EQ(h.ws.Lobe(f).Mate, 0);
    // Closing the session revises the file once more and keeps the pairs.
    h.session->Close();
    // Rows are looked up again after Close, since Mate holds row numbers.
    EXPECT_EQ(h.ws.Lobe(rowOf(203)).Mate, rowOf(-203));
}

TEST(SessionEnd, ClosingWithoutDataRestoresThePreviousFile) {
    Harness h = MakeHarness();
    // During the session the lobe file and caption show the new file. With nothing measured, Close
    // puts back the file that was loaded before, OLD.LBF.
    EXPECT_EQ(h.session->LobeFile(), h.file);
    EXPECT_EQ(h.session->Caption(), "Measuring:  " + h.file);
    h.session->Close();
    EXPECT_EQ(h.session->LobeFile(), "OLD.LBF");
}

TEST(SessionEnd, ChangedOrderIsAskedAboutAndCopiedIntoTheCurrentSetup) {
    Harness h = MakeHarness();
    h.session->AddAllLobesToMeasuringOrder();
    h.ui.answer = Answer::No;
    h.session->Close();
    ASSERT_EQ(h.ui.questions.size(), 1u);
    EXPECT_EQ(h.ui.questions[0], "Save changes to measuring order?");
    // With No, nothing is written to the setup file. The new orders, 1 at slot 2 and 4 at slot 6
    // as worked out in the order test, still reach the current setup in memory.
    EXPECT_FALSE(std::filesystem::exists(h.current.Path));
    EXPECT_EQ(h.current.Setup.Shaft(1).Slot(2).MeasureOrder, 1);
    EXPECT_EQ(h.current.Setup.Shaft(1).Slot(6).MeasureOrder, 4);
    EXPECT_EQ(h.current.Setup.Shaft(1).Slot(1).Cylinder, 0) << "journal numbers stay in the session";
}

TEST(SessionEnd, FileOfAnEarlierSessionIsReplacedEvenWhenTheKeywayComesFirst) {
    Harness h = MakeHarness();
    // A file of that name from an earlier session, holding a lobe this session never measures.
    {
        Harness earlier = MakeHarness();
        earlier.Zero();
        ASSERT_TRUE(earlier.Measure(3).Good);
        earlier.session->Close();
        // The copy leaves h.file holding slot 3's lobe before this session writes anything.
        std::filesystem::copy_file(earlier.file, h.file, std::filesystem::copy_options::overwrite_existing);
    }
    h.Zero();
    // The keyway run adds no lobe, yet the earlier file's content must not survive it. After slot
    // 2 the header lists exactly one entry, 203, and no -203.
    ASSERT_TRUE(h.Measure(5).Good);  // keyway
    ASSERT_TRUE(h.Measure(2).Good);
    LbfImage head;
    ASSERT_EQ(C2HeadRead(h.file, head), kLbfOk);
    ASSERT_EQ(head.Entries.size(), 1u);
    EXPECT_EQ(head.Entries[0].LobeNumber, 203);
}

TEST(SessionEnd, NewTestEndsTheFileAndStartsAfresh) {
    SessionSettings settings;
    settings.NameAdvance = true;
    const MeasurementSetup setup = test::EngineSetup();
    Harness h(setup, test::MountedCamshaft(setup, test::EngineMounts()), FrontEnd::CounterCard, {}, {}, settings);
    h.Zero();
    ASSERT_TRUE(h.Measure(2).Good);
    const std::string second = (h.dir / "TEST2.LBF").string();
    // view.files supplies the name the new test is given. view.suggestions records what the
    // session offered, which with NameAdvance is the advanced form of the first file's name.
    h.view.files = {second};
    ASSERT_TRUE(h.session->NewTest());
    EXPECT_EQ(h.view.suggestions.back(), AdvanceFileName(h.file));
    // NewTest ends the first file's measuring session, making it changeable. The second file
    // becomes unchangeable once a lobe is measured into it.
    EXPECT_TRUE(C2FileIsChangeable(h.file)) << "the first file's session ended";
    EXPECT_FALSE(h.session->HasData());
    EXPECT_FALSE(h.session->Setup().Shaft(1).Slot(2).Measured);
    ASSERT_TRUE(h.Measure(2).Good);
    EXPECT_FALSE(C2FileIsChangeable(second));
}

}  // namespace
}  // namespace ridgeline

namespace ridgeline {
namespace {

TEST(LobeUpload, CompletedOrFailedWithTheirBeeps) {
    Harness h = MakeHarness(FrontEnd::UsbBox);
    h.Zero();
    ASSERT_TRUE(h.Measure(2).Good);
    const CamLobe& lobe = h.ws.Lobe(1);
    h.ui.beeps = 0;
    EXPECT_EQ(UploadHighlightedLobe(h.rig.Device(), lobe, h.ui, h.rig.Clock()), "Upload Completed");
    EXPECT_EQ(h.ui.beeps, 1);
    // Entry 180 of the box's standard lobe holds the lift at angle 0, in inches times 25400,
    // rounded to the nearest whole number.
    EXPECT_EQ(h.rig.Box()->StandardLobe()[180], static_cast<std::uint16_t>(std::nearbyint(lobe.CamDataValue(kCLift, 0) * 25400)));

    // With the channel no longer answering, the upload reports failure with two beeps, against one
    // on success.
    h.rig.Channel()->SetAnswering(false);
    h.ui.beeps = 0;
    EXPECT_EQ(UploadHighlightedLobe(h.rig.Device(), lobe, h.ui, h.rig.Clock()), "Upload Failed");
    EXPECT_EQ(h.ui.beeps, 2);
    EXPECT_EQ(h.rig.Channel()->OpenCount(), 3) << "opened again for the second attempt";
}

}  // namespace
}  // namespace ridgeline
