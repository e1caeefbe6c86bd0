// The rules of the measuring window's Encoders, Linear Encoder Offset and Raw ASCII Output
// dialogs, and the session taking their settings while it runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "measure/session/encoders_form.h"
#include "measure/session/offset_entry.h"
#include "support/session_test_support.h"

namespace ridgeline {
namespace {

using test::Harness;

// Keeps the codes in list order, so each comparison checks both which encoders a board offers and
// the order they are listed in.
std::vector<int> Codes(const std::vector<EncoderChoice>& choices) {
    std::vector<int> codes;
    for (const EncoderChoice& c : choices) codes.push_back(c.Code);
    return codes;
}

// Each row gives a board version and revision with the codes expected, in order; every row has at
// least two entries, so choices[1] is always there to check.
TEST(SessionEncoderChoices, RotaryListFollowsTheBoard) {
    struct Case {
        int version;
        char revision;
        std::vector<int> codes;
        std::string_view secondText;
    };
    const Case cases[] = {
        {0, 0, {0, 2}, "Optional Encoder"},
        {1, 0, {0, 1}, "Optional Encoder"},
        {2, 0, {0, 3}, "Optional Encoder"},
        {3, 0, {0, 1}, "Optional Encoder"},
        {4, 'c', {0, 1, 2, 3}, "Optional Encoder (Fast)"},
        {4, 'd', {0, 1, 2, 3, 4}, "Optional Encoder (Fast)"},
        // The box is never offered the economy encoder: it could not complete a run with it.
        {kUsbHardwareVersion, 0, {0, 1, 3}, "Optional Encoder (Fast)"},
    };
    for (const Case& c : cases) {
        const auto choices = RotaryEncoderChoices(c.version, c.revision);
        EXPECT_EQ(Codes(choices), c.codes) << "version " << c.version;
        EXPECT_EQ(choices[0].Text, "Standard Encoder");
        EXPECT_EQ(choices[1].Text, c.secondText) << "version " << c.version;
    }
    // Version 4 revision 'd' gives the longest list, five entries; 'c' gives the same minus code
    // 4, the fast standard encoder.
    const auto full = RotaryEncoderChoices(4, 'd');
    EXPECT_EQ(full[2].Text, "Economy Encoder");
    EXPECT_EQ(full[3].Text, "Optional Encoder");
    EXPECT_EQ(full[4].Text, "Standard Encoder (Fast)");
}

// Boards before version 2 offer only code 0; version 2 onward and the box also offer code 1.
TEST(SessionEncoderChoices, OptionalLinearEncoderFromBoardVersionTwo) {
    EXPECT_EQ(Codes(LinearEncoderChoices(0)), std::vector<int>{0});
    EXPECT_EQ(Codes(LinearEncoderChoices(1)), std::vector<int>{0});
    EXPECT_EQ(Codes(LinearEncoderChoices(2)), (std::vector<int>{0, 1}));
    EXPECT_EQ(Codes(LinearEncoderChoices(kUsbHardwareVersion)), (std::vector<int>{0, 1}));
    EXPECT_EQ(LinearEncoderChoices(4)[1].Text, "Optional Encoder");
}

// A version 1 serial board lists rotary codes {0, 1} and linear code {0}, so the stored 3 and 1
// have no list index (-1) and pass through Result() unchanged, with Changed() false.
TEST(SessionEncodersForm, ACodeTheBoardDoesNotOfferIsKeptUntilAnotherIsChosen) {
    EncoderSettings stored;
    stored.RotaryEncoder = 3;  // chosen on a version 2 board, now on a version 1 board
    stored.LinearEncoder = 1;
    EncodersForm form(FrontEnd::SerialBoard, 1, 0, stored);
    EXPECT_EQ(form.RotaryIndex(), -1);
    EXPECT_EQ(form.LinearIndex(), -1);
    EXPECT_FALSE(form.Changed());
    EXPECT_EQ(form.Result().RotaryEncoder, 3);
    // Select takes a list index, not a code: index 1 on this board happens to be code 1.
    form.SelectRotary(1);
    EXPECT_EQ(form.Result().RotaryEncoder, 1);
    EXPECT_EQ(form.RotaryIndex(), 1);
    form.SelectRotary(7);  // out of the list: nothing changes
    EXPECT_EQ(form.Result().RotaryEncoder, 1);
    // Linear index 0 is code 0, which differs from the stored 1, so the form now reports a change.
    form.SelectLinear(0);
    EXPECT_EQ(form.Result().LinearEncoder, 0);
    EXPECT_TRUE(form.Changed());
}

// The card has no rotary list; its encoders are set by toggles that write codes.
TEST(SessionEncodersForm, CardChoicesStoreTheirCodes) {
    EncoderSettings stored;
    stored.TracerLinearRes = 2;  // read by the card as the 0.1 micron encoder
    EncodersForm form(FrontEnd::CounterCard, kCardHardwareVersion, 0, stored);
    EXPECT_TRUE(form.RotaryChoices().empty());
    EXPECT_FALSE(form.CardLinearMicron());
    // Setting the toggle to the value it already shows does not rewrite the stored 2; only a real
    // change writes 1 (micron on) or 0 (off).
    form.SetCardLinearMicron(false);
    EXPECT_EQ(form.Result().TracerLinearRes, 2) << "the choice shown leaves the stored value";
    EXPECT_FALSE(form.Changed());
    form.SetCardLinearMicron(true);
    form.SetCardRotaryTenthDegree(true);
    form.SetCardReverse(true);
    EXPECT_EQ(form.Result().TracerLinearRes, 1);
    EXPECT_EQ(form.Result().TracerRotaryRes, 1);
    EXPECT_TRUE(form.Result().TracerRotaryReversed);
    form.SetCardLinearMicron(false);
    EXPECT_EQ(form.Result().TracerLinearRes, 0);
}

// With hardware in use the front end is the card whatever the version; without it, version 0 means
// the box and any other shown version the serial board.
TEST(SessionEncodersForm, FrontEndWithoutADevice) {
    EncoderSettings s;
    EXPECT_EQ(FrontEndOfSettings(s, 0), FrontEnd::CounterCard);
    s.TracerUseHardware = false;
    EXPECT_EQ(FrontEndOfSettings(s, 0), FrontEnd::UsbBox);
    EXPECT_EQ(FrontEndOfSettings(s, 3), FrontEnd::SerialBoard);
    EXPECT_EQ(AssumedHardwareVersion(FrontEnd::SerialBoard), 1);
    EXPECT_EQ(AssumedHardwareVersion(FrontEnd::UsbBox), kUsbHardwareVersion);
}

// Inch offsets show five decimals in the linear box and two padded integer digits with four
// decimals in the raw box; metric shows four and three, e.g. 0.01 in becomes 0.254 mm.
TEST(SessionOffsetEntry, FormatsAndEntriesInBothUnits) {
    struct Case {
        double inches;
        bool metric;
        std::string linear, raw;
    };
    const Case cases[] = {
        {0.5, false, "0.50000", "00.5000"},    {0.5, true, "12.7000", "12.700"},
        {0, false, "0.00000", "00.0000"},      {1.234567, false, "1.23457", "01.2346"},
        {-0.25, false, "-0.25000", "-0.2500"}, {0.01, true, "0.2540", "00.254"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatLinearOffset(c.inches, c.metric), c.linear) << c.inches;
        EXPECT_EQ(FormatRawOffset(c.inches, c.metric), c.raw) << c.inches;
        // What the box shows reads back as the value (to the decimals shown).
        EXPECT_NEAR(OffsetEntryInches(c.linear, c.metric), c.inches, 1e-5);
    }
    // A box left as it was shown keeps the value to its last digit; a typed one is read.
    EXPECT_DOUBLE_EQ(OffsetAfterEntry(OffsetBox::RawOutput, "00.1235", 0.123456, false), 0.123456);
    // "0.1235" is not the text FormatRawOffset gives for 0.123456 ("00.1235"), so it counts as
    // typed and is read.
    EXPECT_DOUBLE_EQ(OffsetAfterEntry(OffsetBox::RawOutput, "0.1235", 0.123456, false), 0.1235);
    // 0.123456 in is 3.1357824 mm, shown as "3.1358", so this text is the untouched box and the
    // full value is kept.
    EXPECT_DOUBLE_EQ(OffsetAfterEntry(OffsetBox::LinearEncoder, "3.1358", 0.123456, true), 0.123456);
    // A typed 12.7 mm is read back as 12.7 / 25.4 = 0.5 in.
    EXPECT_DOUBLE_EQ(OffsetAfterEntry(OffsetBox::LinearEncoder, "12.7", 0.123456, true), 0.5);
    EXPECT_DOUBLE_EQ(OffsetEntryInches("25.4", true), 1.0);
    EXPECT_DOUBLE_EQ(OffsetEntryInches("  .75", false), 0.75);
    // Text that does not read as a number, and an empty box, both give zero.
    EXPECT_DOUBLE_EQ(OffsetEntryInches("abc", false), 0.0);
    EXPECT_DOUBLE_EQ(OffsetEntryInches("", true), 0.0);
}

Harness MakeHarness(FrontEnd front) {
    const MeasurementSetup setup = test::EngineSetup();
    return Harness(setup, test::MountedCamshaft(setup, test::EngineMounts()), front);
}

// The card starts at F = 4 and drops to 1 with the tenth-degree setting; the box and board start
// at 1 and rise to 4 with code 3.
TEST(SessionSettingsChange, NewEncodersSetTheDeviceUpAgain) {
    struct Case {
        FrontEnd front;
        double fBefore;
        EncoderSettings change;
        double fAfter;
    };
    EncoderSettings cardTenth;
    cardTenth.TracerRotaryRes = 1;
    EncoderSettings optional;  // code 3 on the box and on a version 4 board: 4 counts per 0.1 degree
    optional.RotaryEncoder = 3;
    const Case cases[] = {
        {FrontEnd::CounterCard, 4, cardTenth, 1},
        {FrontEnd::UsbBox, 1, optional, 4},
        {FrontEnd::SerialBoard, 1, optional, 4},
    };
    for (const Case& c : cases) {
        Harness h = MakeHarness(c.front);
        EncoderSettings change = c.change;
        // FrontEndOfSettings takes settings that use hardware for the card, so the flag is set to
        // match the harness's own front end.
        change.TracerUseHardware = c.front == FrontEnd::CounterCard;
        ASSERT_DOUBLE_EQ(h.rig.Device().State().Scale.F, c.fBefore);
        EXPECT_TRUE(h.session->ChangeEncoderSettings(change));
        EXPECT_DOUBLE_EQ(h.rig.Device().State().Scale.F, c.fAfter) << static_cast<int>(c.front);
        EXPECT_EQ(h.rig.Device().Settings().RotaryEncoder, change.RotaryEncoder);
        EXPECT_TRUE(h.rig.Device().IsReady());
        EXPECT_TRUE(h.ui.messages.empty());
    }
}

TEST(SessionSettingsChange, EncodersAreRefusedDuringARunAndAPistonStop) {
    Harness h = MakeHarness(FrontEnd::CounterCard);
    EncoderSettings change;
    change.TracerRotaryRes = 1;
    h.Zero();
    h.session->HiliteChange(2);
    h.rig.PrepareSlot(1, 2);
    // MeasureButton followed by one Tick moves the session out of Idle, so the change below
    // arrives while a run is under way.
    h.session->MeasureButton();
    h.session->Tick();
    ASSERT_NE(h.session->State(), MeasureState::Idle);
    EXPECT_FALSE(h.session->ChangeEncoderSettings(change));
    // The refused change leaves the card's scale at its starting 4.
    EXPECT_DOUBLE_EQ(h.rig.Device().State().Scale.F, 4);
    h.RunToIdle();
    EXPECT_TRUE(h.Loaded(SlotLobeNumber(test::EngineSetup().Shaft(1).Slot(2))))
        << "the run went on unchanged";

    // ClearClick, then PistonStopClick, starts a piston stop at step 1; changes stay refused until
    // a second ClearClick ends it.
    h.session->ClearClick();
    h.session->PistonStopClick();
    ASSERT_EQ(h.session->PistonStopStep(), 1);
    EXPECT_FALSE(h.session->ChangeEncoderSettings(change));
    h.session->ClearClick();
    EXPECT_TRUE(h.session->ChangeEncoderSettings(change));
}

// Resending the settings already in the device keeps the rotary zero, but reversing the card's
// direction releases it: the clear button then shows "CLEAR", and a new zero click is accepted and
// locks again.
TEST(SessionSettingsChange, ANewCardResolutionReleasesTheRotaryZero) {
    Harness h = MakeHarness(FrontEnd::CounterCard);
    h.Zero();
    ASSERT_TRUE(h.session->RotaryLocked());
    EncoderSettings same = h.rig.Device().Settings();
    EXPECT_TRUE(h.session->ChangeEncoderSettings(same));
    EXPECT_TRUE(h.session->RotaryLocked()) << "nothing of the card changed";
    EncoderSettings reversed = same;
    reversed.TracerRotaryReversed = true;
    EXPECT_TRUE(h.session->ChangeEncoderSettings(reversed));
    EXPECT_FALSE(h.session->RotaryLocked());
    EXPECT_EQ(h.session->ClearCaption(), "CLEAR");
    h.session->RotaryZeroClick();
    EXPECT_TRUE(h.view.vanishing.empty()) << "zeroing again is not refused";
    EXPECT_TRUE(h.session->RotaryLocked());
}

// Both changes are taken by the next lobe: slot 2 writes its raw file into the harness folder, and
// zeroing on the base circle makes the 0.75 offset the base circle radius.
TEST(SessionSettingsChange, RawOutputAndLinearOffsetApplyToTheNextLobe) {
    Harness h = MakeHarness(FrontEnd::CounterCard);
    h.Zero();
    h.session->ChangeRawOutput(
        RawOutputSettings{.Enabled = true, .CenterLobe = true, .Offset = 0.125, .Format = 0});
    h.session->ChangeLinearOffset(true, 0.75);
    ASSERT_TRUE(h.Measure(2).Good);
    EXPECT_TRUE(std::filesystem::exists(h.dir / "TESTIntake 3B.TXT"));
    // Zeroed on the base circle: the base circle radius is the offset.
    for (const auto& vt : h.session->Data().ValveTrains) EXPECT_NEAR(vt.BaseCircleRadius, 0.75, 1e-3);

    // With raw output off, slot 3 writes no file, and after ChangeLinearOffset(false, 2) the base
    // circle radius stays at 0.75.
    h.session->ChangeRawOutput(RawOutputSettings{.Enabled = false});
    h.session->ChangeLinearOffset(false, 2);
    ASSERT_TRUE(h.Measure(3).Good);
    EXPECT_FALSE(std::filesystem::exists(h.dir / "TESTExhaust 3B.TXT"));
    for (const auto& vt : h.session->Data().ValveTrains) EXPECT_NEAR(vt.BaseCircleRadius, 0.75, 1e-3);
}

}  // namespace
}  // namespace ridgeline
