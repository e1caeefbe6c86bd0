/*
 * Drives SetupForm, the engine map layout and the helper texts the way the setup dialog does, and
 * checks what reaches the MeasurementSetup and ValveTrainPair. Edits go in through Enter,
 * EnterDimension and the setter calls. They come out through Setup(), ValveTrain(), Text() and
 * Enables(), and the valve layout is stored only when LeavePage runs. Ok runs the checks, asks for
 * a file name through a callback and writes with CdfRW. Cancel compares against the setup passed
 * to it and asks through ScriptedUi only when something differs; ScriptedUi answers from the
 * answers queued before the call.
 */
#include "setup/setup_form.h"

#include <gtest/gtest.h>

#include "support/convert_test_support.h"
#include "convert/lobe_editor_model.h"
#include "diagram/lobe_map_model.h"
#include "setup/engine_map_layout.h"
#include "setup/setup_file.h"

namespace ridgeline {
namespace {

using convert_testing::ScratchFolder;
using convert_testing::ScriptedUi;

// Gives both records a follower radius and a base circle; every other field stays zero from
// value-initialisation.
ValveTrainPair SomeValveTrain() {
    ValveTrainPair vt{};
    for (ValveTrainAdj& r : vt) {
        r.MeasFollowerRadius = 0.375f;
        r.BaseCircleRadius = 0.5f;
    }
    return vt;
}

// ---- Engine map layout ----------------------------------------------------------------------------

struct MapCase {
    int cylinders;
    bool vBlock;
    // The expected columns are the cylinder count for an inline engine and half of it for a V.
    int columns;
    int frameWidth;
};

TEST(EngineMapLayout, RowsColumnsAndFrameWidth) {
    // Columns are 672 wide plus 420 for the frame, but the frame never goes below 3324. A V6 would
    // need 3 * 672 + 420 = 2436 and a single cylinder 1092, so both get 3324.
    const MapCase cases[] = {
        {6, true, 3, 3324},  // narrow engines keep the minimum frame
        {8, false, 8, 8 * 672 + 420}, {16, true, 8, 8 * 672 + 420}, {16, false, 16, 16 * 672 + 420},
        {1, false, 1, 3324},
    };
    for (const MapCase& c : cases) {
        MeasurementSetup s = DefaultMeasurementSetup();
        s.CylinderCount = static_cast<std::int16_t>(c.cylinders);
        s.VBlock = c.vBlock;
        const EngineMapLayout layout = LayOutEngineMap(s, 9000);
        SCOPED_TRACE(c.cylinders);
        EXPECT_EQ(layout.Columns, c.columns);
        EXPECT_EQ(layout.Rows, c.vBlock ? 2 : 1);
        EXPECT_EQ(layout.FrameWidth, c.frameWidth);
        // The frame is centred in the 9000 passed as the available width.
        EXPECT_EQ(layout.FrameLeft, (9000 - c.frameWidth) / 2);
        // Only the first CylinderCount of the 16 positions are visible.
        for (int p = 1; p <= 16; ++p) EXPECT_EQ(layout.Positions[p - 1].Visible, p <= c.cylinders) << p;
    }
}

TEST(EngineMapLayout, VSixHasOddPositionsOnTheTopRow) {
    MeasurementSetup s = DefaultMeasurementSetup();
    s.CylinderCount = 6;
    SetupForm form(s, SomeValveTrain());
    form.SetVBlock(true);
    const EngineMapLayout layout = LayOutEngineMap(form.Setup(), 9000);
    for (int p = 1; p <= 6; ++p) {
        const MapPositionLayout& pos = layout.Positions[p - 1];
        // Odd positions fill the top row and even ones the bottom, two to a column: positions 5
        // and 6 share column 2.
        const bool top = p % 2 == 1;
        SCOPED_TRACE(p);
        EXPECT_EQ(pos.Row, top ? 0 : 1);
        EXPECT_EQ(pos.Column, (p - 1) / 2);
        // The circle and the box sit 264 and 360 in from the column's left edge.
        EXPECT_EQ(pos.CircleLeft, pos.Column * 672 + 264);
        EXPECT_EQ(pos.BoxLeft, pos.Column * 672 + 360);
        // The rows are 720 apart and the cylinder box sits 132 below its circle. The crank box
        // goes above the top row and below the bottom one.
        EXPECT_EQ(pos.CircleTop, top ? 1104 : 1824);
        EXPECT_EQ(pos.CylinderBoxTop, top ? 1236 : 1956);
        EXPECT_EQ(pos.CrankBoxTop, top ? 720 : 2520);
    }
}

TEST(EngineMapLayout, InlineRowAndOutOfRangeCounts) {
    MeasurementSetup s = DefaultMeasurementSetup();
    s.CylinderCount = 4;
    const EngineMapLayout layout = LayOutEngineMap(s, 9000);
    EXPECT_EQ(layout.Positions[3].CircleLeft, 3 * 672 + 264);
    // An inline engine's single row sits at 1464, halfway between a V's two rows, with its crank
    // box above at 1080.
    EXPECT_EQ(layout.Positions[3].CircleTop, 1464);
    EXPECT_EQ(layout.Positions[3].CylinderBoxTop, 1596);
    EXPECT_EQ(layout.Positions[3].CrankBoxTop, 1080);
    // A count outside the record's 16 positions never lays out more than it holds.
    s.CylinderCount = 40;
    // 40 is cut to the 16 positions and -3 to none.
    EXPECT_EQ(LayOutEngineMap(s, 9000).Columns, 16);
    s.CylinderCount = -3;
    EXPECT_EQ(LayOutEngineMap(s, 9000).Columns, 0);
}

// ---- General page -----------------------------------------------------------------------------------

TEST(SetupForm, DiagramsAboveCamCountAreReserved) {
    SetupForm form(DefaultMeasurementSetup(), SomeValveTrain());
    // A shaft is in use when its number is at most CamCount; the default has one camshaft.
    EXPECT_TRUE(form.ShaftInUse(1));
    for (int shaft = 2; shaft <= 4; ++shaft) EXPECT_FALSE(form.ShaftInUse(shaft));
    // The ordinal comes from the shaft number, and the space before the full stop is part of the
    // text.
    EXPECT_EQ(ReservedSpaceText(1), "This space is reserved for the first camshaft .");
    EXPECT_EQ(ReservedSpaceText(2), "This space is reserved for the second camshaft .");
    EXPECT_EQ(ReservedSpaceText(4), "This space is reserved for the fourth camshaft .");
    // Typing a count into the CamCount box changes at once which shafts are in use.
    form.Enter(SetupBox::CamCount, 0, "3");
    EXPECT_TRUE(form.ShaftInUse(3));
    EXPECT_FALSE(form.ShaftInUse(4));
}

// location is the TestLocation value; lash, left and right give the expected enable for each of
// the six rows.
struct EnableCase {
    const char* what;
    std::int16_t location;
    bool vBlock;
    int intake;
    int exhaust;
    std::array<bool, 6> lash;
    std::array<bool, 6> left;
    std::array<bool, 6> right;
};

TEST(SetupForm, GeneralPageEnables) {
    // Lash rows alternate, with intake on even rows and exhaust on odd. So 2 intake and 1 exhaust
    // enable rows 0, 1 and 2, while 1 intake and 3 exhaust enable rows 0, 1, 3 and 5. Bore boxes
    // follow the lash rows only on stands (0 and 5), and the right bank only on a V.
    const EnableCase cases[] = {
        {"inline engine, 2 intake", -1, false, 2, 1, {1, 1, 1, 0, 0, 0}, {}, {}},
        {"V stand", 0, true, 1, 3, {1, 1, 0, 1, 0, 1}, {1, 1, 0, 1, 0, 1}, {1, 1, 0, 1, 0, 1}},
        {"inline stand with offset", 5, false, 3, 1, {1, 1, 1, 0, 1, 0}, {1, 1, 1, 0, 1, 0}, {}},
        {"engine with offset", 4, true, 1, 1, {1, 1, 0, 0, 0, 0}, {}, {}},
    };
    for (const EnableCase& c : cases) {
        MeasurementSetup s = DefaultMeasurementSetup();
        s.TestLocation = c.location;
        s.VBlock = c.vBlock;
        s.IntakeValves = static_cast<std::int16_t>(c.intake);
        s.ExhaustValves = static_cast<std::int16_t>(c.exhaust);
        const GeneralEnables en = SetupForm(s, SomeValveTrain()).Enables();
        SCOPED_TRACE(c.what);
        // Piston angle and reverse rotation depend on the V-block flag alone.
        EXPECT_EQ(en.PistonAngle, c.vBlock);
        EXPECT_EQ(en.ReverseRotation, c.vBlock);
        EXPECT_EQ(en.LashRow, c.lash);
        EXPECT_EQ(en.BoreLeft, c.left);
        EXPECT_EQ(en.BoreRight, c.right);
    }
}

TEST(SetupForm, TestLocationChoicesMoveTheCamAdvanceBox) {
    // The default is a stand without TDC offset, so the box is the cam advance with one decimal.
    SetupForm form(DefaultMeasurementSetup(), SomeValveTrain());
    EXPECT_FALSE(form.IsEngine());
    EXPECT_EQ(form.Enables().CamAdvanceLabel, "Cam Advance");
    EXPECT_EQ(form.Text(SetupBox::CamAdvance), "0.0");
    // The two choices set TestLocation as follows: -1 engine, 4 engine with TDC offset, 5 stand
    // with offset, 0 stand.
    form.ChooseEngine(true);
    EXPECT_EQ(form.Setup().TestLocation, -1);
    // An engine without offset has no cam advance box; with the offset, the same box holds the TDC
    // offset at three decimals.
    EXPECT_FALSE(form.Enables().CamAdvance);
    EXPECT_EQ(form.Enables().CamAdvanceLabel, "TDC Offset");
    form.SetTdcOffset(true);
    EXPECT_EQ(form.Setup().TestLocation, 4);
    EXPECT_TRUE(form.Enables().CamAdvance);
    EXPECT_EQ(form.Text(SetupBox::CamAdvance), "0.000");
    form.ChooseEngine(false);
    EXPECT_EQ(form.Setup().TestLocation, 5);
    form.SetTdcOffset(false);
    EXPECT_EQ(form.Setup().TestLocation, 0);
}

TEST(SetupForm, BoxesShowTheirFormatsAndStoreWhatIsTyped) {
    MeasurementSetup s = DefaultMeasurementSetup();
    s.Lash[1] = 0.012f;
    s.BoreAngles[6] = 12.5f;
    SetupForm form(s, SomeValveTrain());
    EXPECT_EQ(form.Text(SetupBox::PistonAngle), "90.00");
    EXPECT_EQ(form.Text(SetupBox::RockerRatio, 0), "1.5");
    EXPECT_EQ(form.Text(SetupBox::Lash, 1), "0.01200");
    EXPECT_EQ(form.Text(SetupBox::BoreAngle, 6), "12.500");
    // A bore-angle box index comes from row and bank; row 3 on the left bank is index 6.
    EXPECT_EQ(BoreAngleIndex(3, 0), 6);  // row "Lobe B Exhaust", left bank

    bool beep = false;
    // 400 is cut to the limit of 360, the box shows the cut value and the beep flag is raised.
    EXPECT_EQ(form.Enter(SetupBox::CamAdvance, 0, "400", &beep), "360.0");
    EXPECT_TRUE(beep);
    EXPECT_EQ(form.Setup().CamAdvance, 360.0f);
    // The count box keeps only the integer part, so 6.9 becomes 6.
    EXPECT_EQ(form.Enter(SetupBox::CylinderCount, 0, "6.9"), "6");
    EXPECT_EQ(form.Setup().CylinderCount, 6);
    EXPECT_EQ(form.Enter(SetupBox::RockerRatio, 4, "1.72"), "1.72");
    EXPECT_FLOAT_EQ(form.Setup().RockerRatio[4], 1.72f);
    form.SetReverseRotation(true);
    form.SetReverseMotion(true);
    form.SetReverseRotation(false);
    // Each setter changes only its own bit, so turning rotation off again leaves the
    // reverse-motion bit 0x0001.
    EXPECT_EQ(form.Setup().MotionFlags, 0x0001);
}

// ---- Engine map page ----------------------------------------------------------------------------

TEST(SetupForm, FiringOrderSetsEvenFireAnglesUnlessOddFire) {
    MeasurementSetup s = DefaultMeasurementSetup();
    s.CylinderCount = 6;
    for (int p = 0; p < 6; ++p) s.CylinderMap[p] = static_cast<std::int16_t>(p + 1);
    SetupForm form(s, SomeValveTrain());
    EXPECT_TRUE(form.OddFire());  // cylinders 2..6 are not in the firing order yet
    form.SetOddFire(false);
    EXPECT_EQ(form.Enter(SetupBox::FiringOrder, 0, "1-5-3-6-2-4"), "1-5-3-6-2-4");
    // Even fire spreads 720 degrees over six cylinders, 120 apart in firing order: 1 at 0, 5 at
    // 120, 3 at 240, 6 at 360, 2 at 480 and 4 at 600. The angles are then stored by position
    // through the map 1 to 6.
    const float expected[] = {0, 480, 240, 600, 120, 360};
    for (int p = 0; p < 6; ++p) EXPECT_EQ(form.Setup().CrankAngles[p], expected[p]) << p;

    // An empty number between two dashes refuses the whole entry and returns nullopt.
    EXPECT_EQ(form.Enter(SetupBox::FiringOrder, 0, "1--5"), std::nullopt);
    EXPECT_EQ(form.Text(SetupBox::FiringOrder), "1-5-3-6-2-4");  // a refused order changes nothing

    form.SetOddFire(true);
    // Crank-angle boxes count from 1, so box 2 sets CrankAngles[1].
    form.Enter(SetupBox::CrankAngle, 2, "250");
    form.Enter(SetupBox::FiringOrder, 0, "1-4-2-6-3-5");
    EXPECT_EQ(form.Setup().CrankAngles[1], 250.0f);  // odd fire keeps typed angles
    form.SetOddFire(false);                          // unticking puts the even-fire angles back
    // In 1-4-2-6-3-5, cylinder 2 fires third, so its even-fire angle is 240.
    EXPECT_EQ(form.Setup().CrankAngles[1], 240.0f);
}

TEST(SetupForm, ValveLayoutIsStoredWhenTheMapPageIsLeft) {
    SetupForm form(DefaultMeasurementSetup(), SomeValveTrain());
    EXPECT_EQ(CrossFlowCaption(false), "Cross Flow (Intake Above)");
    EXPECT_EQ(CrossFlowCaption(true), "Cross Flow (Hemi)");
    form.SetLayoutChoice(ValveLayoutChoice::IntakeBelow);
    // The form holds the choice until LeavePage for the engine map page writes it.
    EXPECT_EQ(form.Setup().ValveLayout, 0);  // not before the page is left
    form.LeavePage(kPageEngineMap);
    // Intake below is stored as 2.
    EXPECT_EQ(form.Setup().ValveLayout, 2);
    // A V engine has no "intake below"; its cross flow is the hemi layout.
    form.SetVBlock(true);
    // Leaving the page again with a V block turns intake below into cross flow, stored as 1.
    form.LeavePage(kPageEngineMap);
    EXPECT_EQ(form.Setup().ValveLayout, 1);
    // Going the other way, the stored value and the V flag pick the radio choice.
    EXPECT_EQ(ChoiceForValveLayout(2, false), ValveLayoutChoice::IntakeBelow);
    EXPECT_EQ(ChoiceForValveLayout(1, true), ValveLayoutChoice::CrossFlow);
}

// ---- Diagrams ---------------------------------------------------------------------------------------

TEST(SetupForm, FlippedDiagramHandsTheShaftBackUnflipped) {
    const MeasurementSetup s = DefaultMeasurementSetup();
    LobeMapModel diagram;
    // The diagram works on its own copy of the shaft and shows it flipped.
    diagram.BindShaft(s.Shaft(1));
    diagram.SetEditLobes(true);
    diagram.SetFlipped(true);
    SetupForm form(s, SomeValveTrain());
    // The form's copy comes back in the original unflipped lobe order.
    form.TakeShaft(1, diagram.Shaft());
    EXPECT_EQ(form.Setup().Shaft(1).Lobes, s.Shaft(1).Lobes);
    EXPECT_EQ(form.Setup().Shaft(1).Lobes[1].Kind, static_cast<std::int16_t>(SlotKind::Intake));
}

TEST(SetupForm, DiagramsOfUnusedAndEmptyShaftsChangeNothing) {
    // Two camshafts, the second one in use but still empty; shafts 3 and 4 out of use.
    MeasurementSetup current = DefaultMeasurementSetup();
    current.CamCount = 2;
    ASSERT_EQ(current.Shaft(2).Slot(1).Kind, static_cast<std::int16_t>(SlotKind::Empty));
    const ValveTrainPair vt = SomeValveTrain();
    SetupForm form(current, vt);
    // Visiting both camshaft pages binds all four diagrams and takes every shaft back.
    for (int shaft = 1; shaft <= 4; ++shaft) {
        LobeMapModel diagram;
        diagram.BindShaft(current.Shaft(shaft));
        diagram.SetEditLobes(true);
        if (shaft > 1) {
            // Binding an empty shaft for editing fills slot 1 with a journal, so the shaft handed
            // back differs from the stored one.
            ASSERT_EQ(diagram.Shaft().Slot(1).Kind, static_cast<std::int16_t>(SlotKind::Journal));
        }
        // TakeShaft treats that filled-in empty shaft as no edit.
        form.TakeShaft(shaft, diagram.Shaft());
    }
    for (int shaft = 1; shaft <= 4; ++shaft)
        EXPECT_EQ(form.Setup().Shaft(shaft), current.Shaft(shaft)) << shaft;
    ScriptedUi ui;
    // Nothing counts as changed, so Cancel closes without a question.
    EXPECT_TRUE(form.Cancel(current, vt, ui));
    EXPECT_TRUE(ui.questions.empty());

    // A real edit of the empty shaft is taken; a shaft out of use is never written.
    ShaftDef typed = current.Shaft(2);
    typed.Slot(1) = MakeLobeSlot(SlotKind::Journal);
    typed.Slot(2) = MakeLobeSlot(SlotKind::Intake, 1);
    form.TakeShaft(2, typed);
    // Shaft 3 is beyond CamCount 2, so the same shaft given for it is not stored.
    form.TakeShaft(3, typed);
    EXPECT_EQ(form.Setup().Shaft(2), typed);
    EXPECT_EQ(form.Setup().Shaft(3), current.Shaft(3));
    ui.answers.push_back(Answer::No);
    // Now there is a change, so Cancel asks once and the No answer keeps the dialog open.
    EXPECT_FALSE(form.Cancel(current, vt, ui));
    EXPECT_EQ(ui.questions.size(), 1u);
}

// ---- Valve train page --------------------------------------------------------------------------------

TEST(SetupForm, ValveTrainPageRules) {
    ValveTrainPair vt = SomeValveTrain();
    vt[1].AdjustType = 7;
    vt[0].VTRollerRadius = -1;
    SetupForm form(DefaultMeasurementSetup(), vt);
    // Loading the page resets the adjust type 7 to 0 and the negative roller radius to 0.
    form.LoadValveTrainPage();
    EXPECT_EQ(form.ValveTrain()[0].AdjustType, 0);
    EXPECT_EQ(form.ValveTrain()[1].AdjustType, 0);
    EXPECT_EQ(form.ValveTrain()[0].VTRollerRadius, 0);

    // The follower radius goes into both records and keeps the sign of the follower kind.
    form.SetFollowerFlat(true);
    // The box shows the size at four decimals, while the stored value is negative for a flat
    // follower: -0.5 in both records.
    EXPECT_EQ(form.EnterDimension(0, ValveTrainDimension::FollowerRadius, "0.5"), "0.5000");
    EXPECT_EQ(form.ValveTrain()[0].MeasFollowerRadius, -0.5f);
    EXPECT_EQ(form.ValveTrain()[1].MeasFollowerRadius, -0.5f);
    EXPECT_EQ(form.DimensionText(1, ValveTrainDimension::FollowerRadius), "0.5000");
    // Switching the follower kind flips the sign of the stored value, so 0.5 comes back without
    // retyping.
    form.SetFollowerFlat(false);
    EXPECT_EQ(form.ValveTrain()[1].MeasFollowerRadius, 0.5f);

    // Other dimensions: made positive and stored as shown, one record only.
    EXPECT_EQ(form.EnterDimension(1, ValveTrainDimension::PadA, "-1.23456"), "1.2346");
    // The stored value is the rounded 1.2346 that is shown, not the typed -1.23456, and record 0
    // is left untouched.
    EXPECT_EQ(form.ValveTrain()[1].PadRadius, 1.2346f);
    EXPECT_EQ(form.ValveTrain()[0].PadRadius, 0.0f);
    // The pivot offset angle is shown at two decimals and goes into both records.
    EXPECT_EQ(form.Enter(SetupBox::PivotOffsetAngle, 0, "12.346"), "12.35");
    EXPECT_EQ(form.ValveTrain()[0].PivotOffsetAngle, form.ValveTrain()[1].PivotOffsetAngle);
    form.SetAdjustType(3);
    form.SetIntakeLeadsExhaust(true);
    // Both setters show up in record 1.
    EXPECT_EQ(form.ValveTrain()[1].AdjustType, 3);
    EXPECT_TRUE(form.ValveTrain()[1].IntakeLeadsExhaust);
}

// ---- OK and Cancel -------------------------------------------------------------------------------

TEST(SetupFormOk, FailingCheckNamesItsPageAndSavesNothing) {
    ScratchFolder dir;
    ScriptedUi ui;
    MeasurementSetup s = DefaultMeasurementSetup();
    SetupForm form(s, SomeValveTrain());
    // Three cylinders on a V block fail the even-count check, which belongs to the general page.
    form.Enter(SetupBox::CylinderCount, 0, "3");
    form.SetVBlock(true);
    bool asked = false;
    const SetupOkResult r = form.Ok(
        ui,
        [&](const std::string&) {
            asked = true;
            return std::optional<std::string>(dir.Path("x.CDF"));
        },
        "");
    // A failed check keeps editing, names the page to go back to and shows one message; the file
    // question is never asked.
    EXPECT_EQ(r.Outcome, SetupOkOutcome::KeepEditing);
    EXPECT_EQ(r.Page, kPageGeneral);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "V Block engines must have an even number of cylinders.");
    EXPECT_FALSE(asked);
}

TEST(SetupFormOk, WritesTheFileThatReadsBackAsTheEditedSetup) {
    ScratchFolder dir;
    ScriptedUi ui;
    SetupForm form(DefaultMeasurementSetup(), SomeValveTrain());
    form.Enter(SetupBox::Name, 0, "Bench V8");
    form.Enter(SetupBox::Lash, 0, "0.018");
    std::string proposed;
    const SetupOkResult r = form.Ok(
        ui,
        [&](const std::string& p) {
            proposed = p;
            return std::optional<std::string>(dir.Path("bench.CDF"));
        },
        "old.CDF");
    // The file question is offered the previous path passed as Ok's third argument.
    EXPECT_EQ(proposed, "old.CDF");
    ASSERT_EQ(r.Outcome, SetupOkOutcome::Saved);
    EXPECT_EQ(r.Path, dir.Path("bench.CDF"));
    MeasurementSetup back;
    ValveTrainPair vtBack{};
    // The file read back matches the form's setup and valve train.
    ASSERT_FALSE(CdfRW(r.Path, kCdfRead, back, vtBack));
    EXPECT_FALSE(MSetupIsChanged(back, form.Setup(), vtBack, form.ValveTrain()));
    EXPECT_EQ(back.Name, "Bench V8");
}

TEST(SetupFormOk, FileQuestionCancelledKeepsEditingAndWriteFailureIsTold) {
    ScriptedUi ui;
    SetupForm form(DefaultMeasurementSetup(), SomeValveTrain());
    // An empty optional from the file question means it was cancelled, so editing goes on and no
    // message is shown.
    EXPECT_EQ(form.Ok(
                      ui, [](const std::string&) { return std::optional<std::string>(); }, "")
                  .Outcome,
              SetupOkOutcome::KeepEditing);
    EXPECT_TRUE(ui.messages.empty());
    const SetupOkResult r = form.Ok(
        ui, [](const std::string&) { return std::optional<std::string>("/nonexistent-dir/x/setup.CDF"); },
        "");
    // A path in a missing folder makes the write fail, reported as WriteFailed with one message.
    EXPECT_EQ(r.Outcome, SetupOkOutcome::WriteFailed);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST(SetupFormOk, ValveTrainQuestionCanSendTheUserBack) {
    ScriptedUi ui;
    ValveTrainPair vt = SomeValveTrain();
    vt[0].AdjustType = vt[1].AdjustType = 1;
    // Adjust type 1 with a zero base circle in record 1 raises the valve-train question before any
    // file is asked for.
    vt[1].BaseCircleRadius = 0;
    SetupForm form(DefaultMeasurementSetup(), vt);
    ui.answers.push_back(Answer::Yes);  // "Continue editing?"
    bool asked = false;
    const SetupOkResult r = form.Ok(
        ui,
        [&](const std::string&) {
            asked = true;
            return std::optional<std::string>();
        },
        "");
    // Answering Yes stops Ok before the file question is asked.
    EXPECT_EQ(r.Outcome, SetupOkOutcome::KeepEditing);
    EXPECT_EQ(ui.questions.size(), 1u);
    EXPECT_FALSE(asked);
}

TEST(SetupFormCancel, AsksOnlyWhenSomethingChanged) {
    const MeasurementSetup current = DefaultMeasurementSetup();
    const ValveTrainPair vt = SomeValveTrain();
    ScriptedUi ui;
    SetupForm form(current, vt);
    // With the form unchanged, Cancel returns true without asking.
    EXPECT_TRUE(form.Cancel(current, vt, ui));
    EXPECT_TRUE(ui.questions.empty());

    form.SetIntakeLeadsExhaust(true);  // a change on the valve-train page counts too
    ui.answers.push_back(Answer::No);
    // No keeps the dialog open; the next Cancel, answered Yes, closes it.
    EXPECT_FALSE(form.Cancel(current, vt, ui));
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0], "Abandon Changes?");
    ui.answers.push_back(Answer::Yes);
    EXPECT_TRUE(form.Cancel(current, vt, ui));
}

}  // namespace
}  // namespace ridgeline
