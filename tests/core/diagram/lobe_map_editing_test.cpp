// Editing on the camshaft diagram: designations and order numbers typed into the edit box,
// "Insert Lobe" and "Delete Lobe", the shaft name, and where Tab, Shift+Tab and the arrows take
// the focus inside the control.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram/lobe_designation.h"
#include "diagram/lobe_map_model.h"
#include "support/diagram_test_support.h"

namespace ridgeline {
namespace {

// Width of one cell; Bind lays the model out 150 + 11 × 348 wide, which shows 11 cells.
constexpr int kCell = 348;

using diagram_test::MakeShaft;

// J I1 E1 J I2 E2 ...: n positions, intake and exhaust lobes numbered in the measuring order.
ShaftDef RunOfLobes(int n) {
    std::vector<LobeSlot> slots;
    for (int i = 0; i < n; ++i) {
        const SlotKind kind = i % 3 == 0 ? SlotKind::Journal : i % 3 == 1 ? SlotKind::Intake : SlotKind::Exhaust;
        // Journals get order 0, and each lobe's measuring order is its 0-based index. So display
        // position p of a lobe carries order p - 1: position 2 (I1) has 1, and position 3 (E1) has
        // 2.
        slots.push_back(MakeLobeSlot(kind, i / 3 + 1, 0, kind == SlotKind::Journal ? 0 : i));
    }
    return MakeShaft(slots);
}

// A model 11 cells wide in edit mode (or measuring-order mode) that records every HiliteChange.
class LobeMapEditingTest : public ::testing::Test {
protected:
    void Bind(const ShaftDef& shaft, bool edit = true) {
        // The callback is set again on every Bind, and raised keeps growing across binds unless a
        // test clears it.
        model.SetHiliteChange([this](int hl) { raised.push_back(hl); });
        model.SetUseHighlight(true);
        // Edit mode and test-order mode are always set opposite each other, so each Bind uses
        // exactly one of them.
        model.SetEditLobes(edit);
        model.SetUseTestOrder(!edit);
        model.BindShaft(shaft);
        LobeMapMetrics m;
        m.CellWidth = kCell;
        model.Refresh(150 + 11 * kCell, 2770, m);
    }
    // The operator clicks position p (display order) and types `text` over the selected box.
    void TypeAt(int p, const std::string& text) {
        // The click selects the cell, and the edit box must then take the focus before text is
        // typed into it.
        ASSERT_TRUE(model.ClickCell(model.CellOf(p)));
        ASSERT_EQ(model.FocusEditBox(), LobeFocusTarget::EditBox);
        // The text only fills the box; it reaches the shaft on a commit, such as losing focus, a
        // click, navigation, leaving the control or disabling it.
        model.SetEditText(text);
    }
    // at() throws if CellOf returns -1 for a position scrolled out of view.
    std::string LabelOf(int p) const { return model.Cells().at(static_cast<std::size_t>(model.CellOf(p))).Label; }
    std::string OrderLabelOf(int p) const {
        return model.Cells().at(static_cast<std::size_t>(model.CellOf(p))).OrderText;
    }

    LobeMapModel model;
    std::vector<int> raised;
};

TEST(LobeDesignation, KindCylinderAndValveLetterFromTheTypedText) {
    struct Case {
        const char* text;
        int kind, cylinder, letter;
    };
    // The slot starts as cylinder 5, valve b; journal and keyway keep those.
    const Case cases[] = {
        {"i3b", 2, 3, 2},  {"I1A", 2, 1, 1},  {"E", 3, 1, 0},   {"E17", 3, 1, 0}, {"E2c", 3, 2, 3},
        {"F3", 6, 3, 0},   {"f16c", 6, 16, 3}, {"I0", 2, 1, 0},  {"Ia", 2, 1, 1},  {" e2 ", 3, 2, 0},
        {"k", 4, 5, 2},    {"Key", 4, 5, 2},  {"j", 1, 5, 2},   {"J3", 1, 5, 2},  {"x", 0, 5, 2},
        {"", 0, 5, 2},     {"    ", 0, 5, 2}, {"3", 0, 5, 2},   {"I-2", 2, 1, 0},
    };
    // Every row starts from the same measured intake: cylinder 5, letter 2, order 7. On a lobe, a
    // missing or out-of-range cylinder ("E", "E17", "I0", "I-2") becomes 1. Journals and keyways
    // keep the old cylinder and letter. Unrecognised or blank text gives kind 0 and also keeps
    // them.
    for (const Case& c : cases) {
        LobeSlot slot = MakeLobeSlot(SlotKind::Intake, 5, 2, 7);
        slot.Measured = true;
        ApplyDesignation(slot, c.text);
        EXPECT_EQ(slot.Kind, c.kind) << '"' << c.text << '"';
        EXPECT_EQ(slot.Cylinder, c.cylinder) << '"' << c.text << '"';
        EXPECT_EQ(slot.ValveLetter, c.letter) << '"' << c.text << '"';
        // A designation never touches the measuring order or the measured flag.
        EXPECT_EQ(slot.MeasureOrder, 7);
        EXPECT_TRUE(slot.Measured);
    }
}

TEST(LobeDesignation, OrderNumbers) {
    // Digits are read after leading spaces and stop at the first non-digit. A minus sign or
    // leading letters give 0, and an eight-digit number comes back as 9999.
    const std::pair<const char*, int> cases[] = {{"3", 3}, {"12", 12}, {"", 0}, {"0", 0}, {"00", 0},
                                                 {" 7", 7}, {"-5", 0}, {"4x", 4}, {"ab", 0}, {"99999999", 9999}};
    for (const auto& [text, order] : cases) EXPECT_EQ(ReadOrderNumber(text), order) << '"' << text << '"';
}

TEST_F(LobeMapEditingTest, KeysTheBoxAcceptsInEachMode) {
    Bind(RunOfLobes(4), true);
    // In designation mode the box takes digits, backspace, letters, space and '-'.
    for (char c : {'0', '9', '\b', 'i', 'K', ' ', '-'}) EXPECT_TRUE(model.EditAcceptsChar(c)) << c;
    model.SetUseTestOrder(true);
    EXPECT_TRUE(model.EditAcceptsChar('7'));
    EXPECT_TRUE(model.EditAcceptsChar('\b'));
    // In test-order mode only digits and backspace pass.
    for (char c : {'a', '-', ' ', '.'}) EXPECT_FALSE(model.EditAcceptsChar(c)) << c;
    model.SetUseTestOrder(false);
    model.SetEditLobes(false);
    // With both modes off the box still takes digits but refuses letters.
    EXPECT_TRUE(model.EditAcceptsChar('1'));
    EXPECT_FALSE(model.EditAcceptsChar('I'));
}

TEST_F(LobeMapEditingTest, EditValueFollowsTheModeAndThePosition) {
    ShaftDef shaft = RunOfLobes(4);
    shaft.Slot(2).ValveLetter = 1;
    Bind(shaft, true);
    model.MoveLobeHLto(2);
    // Designations are padded to four characters, the designation box's length.
    EXPECT_EQ(model.GetEditValue(), "I1a ");
    EXPECT_EQ(model.EditText(), "I1a ");
    model.MoveLobeHLto(1);
    EXPECT_EQ(model.EditText(), "J   ");
    model.MoveLobeHLto(3);
    model.SetUseTestOrder(true);
    // In test-order mode the box shows the order number: 2 for E1 at position 3, and 0 for the
    // journal.
    EXPECT_EQ(model.EditText(), "2");
    model.MoveLobeHLto(1);
    EXPECT_EQ(model.EditText(), "0");
    model.SetUseTestOrder(false);
    EXPECT_EQ(model.EditText(), "J   ");
    model.SetEditLobes(false);
    // With both modes off the box shows a single space.
    EXPECT_EQ(model.EditText(), " ");
}

TEST_F(LobeMapEditingTest, TypingADesignationChangesThePositionAndItsLabel) {
    Bind(RunOfLobes(7));
    TypeAt(2, "i3b");
    model.EditLostFocus();
    // The typed text replaces kind, cylinder and letter, while position 2's order 1 stays.
    EXPECT_EQ(model.ShaftCopy().Slot(2), MakeLobeSlot(SlotKind::Intake, 3, 2, 1));
    // A lobe's label has two lines: the kind letter, then the cylinder and valve letter.
    EXPECT_EQ(LabelOf(2), "I\n3b");

    TypeAt(3, "k");  // the exhaust lobe of cylinder 1 becomes the keyway, cylinder kept
    model.EditLostFocus();
    EXPECT_EQ(LabelOf(3), "Key");
    EXPECT_EQ(model.ShaftCopy().Slot(3).Cylinder, 1);
    // The keyway keeps E1's measuring order 2.
    EXPECT_EQ(model.ShaftCopy().Slot(3).MeasureOrder, 2);
}

TEST_F(LobeMapEditingTest, ClearingAPositionEndsTheShaftBeforeIt) {
    // An empty box and unrecognised text must both clear the position.
    for (const char* text : {"", "x"}) {
        Bind(RunOfLobes(7));
        TypeAt(4, text);
        // Position 4 is now empty, so Tab finds no used position after it and leaves the control.
        EXPECT_EQ(model.TabFrom(true), LobeFocusTarget::LeaveForward) << text;
        // The used count stops before the first empty position, so only 1 to 3 count although 5 to
        // 7 are still stored.
        EXPECT_EQ(model.UsedCount(), 3);
        EXPECT_EQ(model.Shaft().Slot(4).Kind, 0);
        EXPECT_EQ(model.Cells().at(static_cast<std::size_t>(model.CellOf(4))).Picture, kEmptyLobePicture);
        // Typing a designation into the empty position continues the shaft again.
        model.FocusEditBox();
        model.SetEditText("J");
        model.CommitEdit();
        // Once position 4 is filled again, positions 5 to 7 count as used once more.
        EXPECT_EQ(model.UsedCount(), 7);
    }
}

TEST_F(LobeMapEditingTest, PassingOverPositionsLeavesThemAsTheyWere) {
    // Read back and retyped, "Key" would be a keyway of the intake form and cylinder 20 would be
    // 1: only what the operator changes is committed.
    ShaftDef shaft = RunOfLobes(4);
    shaft.Slot(1) = MakeLobeSlot(SlotKind::KeywayExhaust);
    shaft.Slot(3).Cylinder = 20;
    Bind(shaft);
    model.MoveLobeHLto(1);
    model.FocusEditBox();
    // Tab from the last used position returns LeaveForward, which ends the loop.
    while (model.TabFrom(true) == LobeFocusTarget::EditBox) {
    }
    EXPECT_EQ(model.Shaft(), shaft);
}

TEST_F(LobeMapEditingTest, OrderNumbersAreTypedAndZeroClearsThem) {
    Bind(RunOfLobes(4), false);
    TypeAt(1, "12");
    model.EditLostFocus();
    EXPECT_EQ(OrderLabelOf(1), "12");
    // The second "12" is committed although order 12 is already used.
    TypeAt(2, "12");  // duplicates are the operator's business
    model.EditLostFocus();
    EXPECT_EQ(model.ShaftCopy().Slot(2).MeasureOrder, 12);
    TypeAt(2, "0");
    model.EditLostFocus();
    EXPECT_EQ(model.ShaftCopy().Slot(2).MeasureOrder, 0);
    // Order 0 shows as blanks, two characters wide in this mode.
    EXPECT_EQ(model.EditText(), "  ");
    EXPECT_EQ(OrderLabelOf(2), "");
    TypeAt(3, "");
    model.EditLostFocus();
    EXPECT_EQ(model.ShaftCopy().Slot(3).MeasureOrder, 0);
    EXPECT_EQ(model.ShaftCopy().Slot(3).Kind, 3);  // the designation is not touched in this mode
}

TEST_F(LobeMapEditingTest, ShaftIncludesWhatIsTypedButNotYetCommitted) {
    // model is one fixture object across both passes, so Flipped is set before each Bind replaces
    // the shaft.
    for (bool flipped : {false, true}) {
        model.SetFlipped(flipped);
        Bind(RunOfLobes(4));
        // FromCallerNumber turns caller position 2 into its display position, so the text lands in
        // caller slot 2 whichever way the shaft is drawn.
        TypeAt(model.FromCallerNumber(2), "E4");
        model.SetNameText("  RIGHT BANK INTAKE");
        // Shaft() already folds in the uncommitted edit and the name box text, while ShaftCopy()
        // does not.
        const ShaftDef read = model.Shaft();
        EXPECT_EQ(read.Slot(2), MakeLobeSlot(SlotKind::Exhaust, 4, 0, 1)) << flipped;
        // The name loses its leading spaces and is cut to 12 characters.
        EXPECT_EQ(read.Name, "RIGHT BANK I");
        EXPECT_EQ(model.ShaftCopy().Name, "LEFT");  // the name box commits when it loses the focus
        model.NameLostFocus();
        EXPECT_EQ(model.ShaftCopy().Name, "RIGHT BANK I");
        EXPECT_EQ(model.NameText(), "RIGHT BANK I");
    }
}

TEST_F(LobeMapEditingTest, AClickCommitsTheEditBeforeMovingTheHighlight) {
    Bind(RunOfLobes(4));
    TypeAt(2, "F2");
    ASSERT_TRUE(model.ClickCell(model.CellOf(4)));
    // Clicking position 4 commits "F2" into position 2, which keeps its order 1.
    EXPECT_EQ(model.ShaftCopy().Slot(2), MakeLobeSlot(SlotKind::FLobe, 2, 0, 1));
    // The box now shows position 4, the journal of cylinder 2.
    EXPECT_EQ(model.EditText(), "J   ");
}

TEST_F(LobeMapEditingTest, InsertPutsAJournalBeforeTheHighlightedPosition) {
    Bind(RunOfLobes(4));
    model.MoveLobeHLto(2);  // I1 with order 1
    model.SetFocusPart(kFocusInsert);
    raised.clear();
    // The new journal takes position 2, and I1 moves to 3 with its order.
    ASSERT_TRUE(model.InsertLobe());
    EXPECT_EQ(model.ShaftCopy().Slot(2), MakeLobeSlot(SlotKind::Journal));
    EXPECT_EQ(model.ShaftCopy().Slot(3), MakeLobeSlot(SlotKind::Intake, 1, 0, 1));
    EXPECT_EQ(model.UsedCount(), 5);
    // The highlight stays on position 2, now the journal, and exactly one change event reports it.
    EXPECT_EQ(model.HLLobe(), 2);
    EXPECT_EQ(raised, std::vector<int>{2});
    // After inserting, the focus passes from the Insert button to the edit box.
    EXPECT_EQ(model.FocusPart(), kFocusEdit);
    EXPECT_EQ(model.EditText(), "J   ");
}

TEST_F(LobeMapEditingTest, InsertBeyondTheEndGoesRightAfterTheLastPosition) {
    Bind(RunOfLobes(3));
    // Position 9 lies beyond the three used positions.
    model.SetHighlitedLobe(9);
    ASSERT_TRUE(model.InsertLobe());
    EXPECT_EQ(model.UsedCount(), 4);
    // The insertion lands right after the last used position, and the highlight follows it.
    EXPECT_EQ(model.HLLobe(), 4);
}

TEST_F(LobeMapEditingTest, InsertAndDeleteRefusedAtTheLimitsOrWhenDisabled) {
    // At 70 used positions Insert is refused and the shaft is left as it was.
    Bind(RunOfLobes(70));
    EXPECT_FALSE(model.InsertLobe());
    EXPECT_EQ(model.Shaft(), RunOfLobes(70));
    Bind(RunOfLobes(1));
    // A shaft always keeps at least one position.
    EXPECT_FALSE(model.DeleteLobe());
    EXPECT_EQ(model.UsedCount(), 1);
    Bind(RunOfLobes(4));
    model.SetEnabled(false);
    EXPECT_FALSE(model.InsertLobe());
    EXPECT_FALSE(model.DeleteLobe());
    EXPECT_EQ(model.Shaft(), RunOfLobes(4));
}

TEST_F(LobeMapEditingTest, DeleteMovesTheFollowingPositionsDown) {
    ShaftDef shaft = RunOfLobes(70);
    Bind(shaft);
    model.SetHighlitedLobe(2);
    raised.clear();
    ASSERT_TRUE(model.DeleteLobe());
    // Positions after 2 move down by one, and slot 70 becomes empty.
    EXPECT_EQ(model.ShaftCopy().Slot(2), shaft.Slot(3));
    EXPECT_EQ(model.ShaftCopy().Slot(69), shaft.Slot(70));
    EXPECT_EQ(model.ShaftCopy().Slot(70).Kind, 0);
    EXPECT_EQ(model.UsedCount(), 69);
    EXPECT_EQ(model.HLLobe(), 2);
    EXPECT_EQ(raised, std::vector<int>{2});
    // Below 70 used positions Insert is offered again.
    EXPECT_TRUE(model.InsertEnabled());
}

TEST_F(LobeMapEditingTest, DeletingTheLastPositionMovesTheHighlightBack) {
    for (bool flipped : {false, true}) {
        model.SetFlipped(flipped);
        Bind(RunOfLobes(4));
        // In display order position 4 is the last one whichever way the shaft is drawn.
        model.MoveLobeHLto(4);
        raised.clear();
        ASSERT_TRUE(model.DeleteLobe());
        EXPECT_EQ(model.UsedCount(), 3);
        EXPECT_EQ(model.HLLobe(), 3);
        // The event carries the caller's number for the new highlight, which differs from the
        // display position when the shaft is flipped.
        EXPECT_EQ(raised, std::vector<int>{model.HighlitedLobe()});
        EXPECT_TRUE(model.Cells().at(static_cast<std::size_t>(model.CellOf(3))).Inverted);
    }
}


TEST_F(LobeMapEditingTest, TabThroughAllPositionsLeavesAfterTheLastOne) {
    for (bool edit : {true, false}) {
        Bind(RunOfLobes(5), edit);
        model.SetHighlitedLobe(1);
        ASSERT_EQ(model.FocusEditBox(), LobeFocusTarget::EditBox);
        std::vector<int> visited{model.HLLobe()};
        while (model.TabFrom(true) == LobeFocusTarget::EditBox) visited.push_back(model.HLLobe());
        EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5})) << edit;
        // Leaving clears the focused part and disables both buttons.
        model.LeaveControl();
        EXPECT_EQ(model.FocusPart(), kFocusNone);
        EXPECT_FALSE(model.InsertEnabled());
        EXPECT_FALSE(model.DeleteEnabled());
    }
}

TEST_F(LobeMapEditingTest, ShiftTabFromPositionOne) {
    // In edit mode the name box comes before the positions; otherwise Shift+Tab leaves the control.
    Bind(RunOfLobes(5), true);
    model.SetHighlitedLobe(3);
    model.FocusEditBox();
    // Shift+Tab steps back one position: from 3 to 2, then to 1, then to the name box.
    EXPECT_EQ(model.TabFrom(false), LobeFocusTarget::EditBox);
    EXPECT_EQ(model.HLLobe(), 2);
    model.TabFrom(false);
    EXPECT_EQ(model.TabFrom(false), LobeFocusTarget::NameBox);
    EXPECT_EQ(model.FocusPart(), kFocusName);
    Bind(RunOfLobes(5), false);
    model.SetHighlitedLobe(1);
    model.FocusEditBox();
    // Outside edit mode there is no name box, so Shift+Tab from position 1 leaves the control.
    EXPECT_EQ(model.TabFrom(false), LobeFocusTarget::LeaveBackward);
}

TEST_F(LobeMapEditingTest, TabOrderOfTheInnerPartsInEditMode) {
    struct Step {
        bool forward;
        LobeFocusTarget target;
        int focusPart;
    };
    // Going forward from Delete, the order is Insert, the name box, then the positions. Each
    // backward step retraces it, and Shift+Tab from Delete leaves while the focused part stays
    // Delete.
    const Step steps[] = {
        {true, LobeFocusTarget::InsertButton, kFocusInsert}, {true, LobeFocusTarget::NameBox, kFocusName},
        {true, LobeFocusTarget::EditBox, kFocusEdit},        {false, LobeFocusTarget::NameBox, kFocusName},
        {false, LobeFocusTarget::InsertButton, kFocusInsert}, {false, LobeFocusTarget::DeleteButton, kFocusDelete},
        {false, LobeFocusTarget::LeaveBackward, kFocusDelete},
    };
    Bind(RunOfLobes(5));
    model.SetHighlitedLobe(4);
    model.LeaveControl();
    // Entering by Shift+Tab lands on the last inner part, the Delete button.
    EXPECT_EQ(model.EnterByTab(false), LobeFocusTarget::DeleteButton);
    EXPECT_EQ(model.FocusPart(), kFocusDelete);
    for (const Step& s : steps) {
        EXPECT_EQ(model.TabFrom(s.forward), s.target) << s.focusPart;
        EXPECT_EQ(model.FocusPart(), s.focusPart);
    }
    // The highlight was 4 before the walk, so it shows that the positions restart at the first
    // one.
    EXPECT_EQ(model.HLLobe(), 1);  // from the name box the positions start at the first one

    // A shaft of one position cannot lose it: "Delete Lobe" is skipped.
    Bind(RunOfLobes(1));
    // With one position Delete is skipped, so Shift+Tab lands on Insert and the next Shift+Tab
    // leaves.
    EXPECT_EQ(model.EnterByTab(false), LobeFocusTarget::InsertButton);
    EXPECT_EQ(model.TabFrom(false), LobeFocusTarget::LeaveBackward);
}

TEST_F(LobeMapEditingTest, EnteringFromTheRightStartsAtTheLastPosition) {
    Bind(RunOfLobes(30));
    model.SetHighlitedLobe(2);
    // Entering forward goes to the last position, 30, and scrolls it into view.
    EXPECT_EQ(model.EnterByTab(true), LobeFocusTarget::EditBox);
    EXPECT_EQ(model.HLLobe(), 30);
    EXPECT_GE(model.CellOf(30), 0);
    model.SetHighlitedLobe(2);
    // Right-to-left tab order makes entering by Shift+Tab do the same.
    model.SetTabRightToLeft(true);
    EXPECT_EQ(model.EnterByTab(false), LobeFocusTarget::EditBox);
    EXPECT_EQ(model.HLLobe(), 30);
    EXPECT_EQ(model.FocusPart(), kFocusEdit);
}

TEST_F(LobeMapEditingTest, MoveFocusSkipsPartsThatCannotTakeIt) {
    struct Case {
        bool edit;
        int usedCount;
        int focusToDo;
        LobeFocusTarget target;
    };
    // As this table uses them, code 1 asks for Delete, 2 for Insert, 3 for the name box, and 0, 4
    // and 5 for the edit box. A disabled button passes to the next part: Delete with one position,
    // Insert with 70. Outside edit mode every code reaches the edit box.
    const Case cases[] = {
        {true, 5, 1, LobeFocusTarget::DeleteButton}, {true, 1, 1, LobeFocusTarget::InsertButton},
        {true, 70, 2, LobeFocusTarget::NameBox},     {true, 5, 3, LobeFocusTarget::NameBox},
        {true, 5, 4, LobeFocusTarget::EditBox},      {true, 5, 0, LobeFocusTarget::EditBox},
        {true, 5, 5, LobeFocusTarget::EditBox},      {false, 5, 1, LobeFocusTarget::EditBox},
        {false, 5, 3, LobeFocusTarget::EditBox},
    };
    for (const Case& c : cases) {
        Bind(RunOfLobes(c.usedCount), c.edit);
        EXPECT_EQ(model.MoveFocus(c.focusToDo), c.target) << c.edit << ' ' << c.usedCount << ' ' << c.focusToDo;
    }
    Bind(RunOfLobes(5));
    model.SetEnabled(false);
    // A disabled control keeps no focus: MoveFocus stays put, and entering or tabbing goes
    // straight out.
    EXPECT_EQ(model.MoveFocus(1), LobeFocusTarget::Stay);
    EXPECT_EQ(model.EnterByTab(false), LobeFocusTarget::LeaveForward);
    EXPECT_EQ(model.TabFrom(false), LobeFocusTarget::LeaveBackward);
}

TEST_F(LobeMapEditingTest, ClickOnTheBackgroundReturnsToThePartThatHadTheFocus) {
    Bind(RunOfLobes(5));
    model.MoveFocus(2);
    // After MoveFocus(2) put the focus on Insert, a click on the background returns it there.
    EXPECT_EQ(model.ClickBackground(), LobeFocusTarget::InsertButton);
    model.LeaveControl();
    // After leaving, a background click goes to the edit box and turns the buttons back on.
    EXPECT_EQ(model.ClickBackground(), LobeFocusTarget::EditBox);
    EXPECT_TRUE(model.InsertEnabled());
}

TEST_F(LobeMapEditingTest, ArrowsHomeAndEndMoveAmongTheUsedPositions) {
    struct Step {
        LobeNavigationKey key;
        int hl;
    };
    // Starting at 3: Right stops at the last used position 5, and Left stops at position 1.
    const Step steps[] = {{LobeNavigationKey::Right, 4}, {LobeNavigationKey::Right, 5}, {LobeNavigationKey::Right, 5},
                          {LobeNavigationKey::Home, 1},  {LobeNavigationKey::Left, 1},  {LobeNavigationKey::End, 5},
                          {LobeNavigationKey::Left, 4}};
    Bind(RunOfLobes(5));
    model.SetHighlitedLobe(3);
    model.FocusEditBox();
    for (const Step& s : steps) {
        EXPECT_EQ(model.Navigate(s.key), LobeFocusTarget::EditBox);
        EXPECT_EQ(model.HLLobe(), s.hl);
    }
    // What was typed is committed before the highlight moves.
    model.SetEditText("E3a");
    model.Navigate(LobeNavigationKey::Home);
    // Position 4, a journal with order 0, becomes exhaust 3 with valve letter 1 and keeps order 0.
    EXPECT_EQ(model.ShaftCopy().Slot(4), MakeLobeSlot(SlotKind::Exhaust, 3, 1, 0));
}

TEST_F(LobeMapEditingTest, LeavingTheControlCommitsTheEditAndTheName) {
    Bind(RunOfLobes(5));
    TypeAt(2, "E2");
    model.LeaveControl();
    EXPECT_EQ(model.ShaftCopy().Slot(2).Kind, 3);
    model.MoveFocus(3);
    model.SetNameText("   CAM 2");
    model.LeaveControl();
    // The name is committed on leaving, without its leading spaces.
    EXPECT_EQ(model.ShaftCopy().Name, "CAM 2");
    model.EnterControl();
    // Entering again turns Delete back on.
    EXPECT_TRUE(model.DeleteEnabled());
}

TEST_F(LobeMapEditingTest, DisablingCommitsAnOrderBeingTyped) {
    Bind(RunOfLobes(5), false);
    TypeAt(3, "7");
    model.SetEnabled(false);
    // Disabling commits order 7, still in the box, into position 3.
    EXPECT_EQ(model.ShaftCopy().Slot(3).MeasureOrder, 7);
}

TEST_F(LobeMapEditingTest, RebindingDropsWhatWasTypedForTheOldShaft) {
    Bind(RunOfLobes(5));
    TypeAt(2, "x");
    model.BindShaft(RunOfLobes(5));
    model.CommitEdit();
    // Binding the shaft again dropped the "x" from the box, so the later commit changes nothing.
    EXPECT_EQ(model.Shaft(), RunOfLobes(5));
}

}  // namespace
}  // namespace ridgeline
