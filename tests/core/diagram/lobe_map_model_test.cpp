/*
 * Exercises the display side of LobeMapModel: cell labels and picture indices, the layout computed
 * from width and height, centring short shafts and scrolling long ones, flipping the shaft end to
 * end, blinking, clicks, the Insert and Delete states, where the edit box sits, and saving
 * properties to a settings store. Most tests bind a shaft and then call Refresh with a width,
 * because the offset, the visible count and the cells come from that layout. Highlights have two
 * numberings: display positions from HLLobe and caller numbers from HighlitedLobe, which differ
 * only when the shaft is flipped. Each highlight change reaches the HiliteChange callback, which
 * the fixture records in raised.
 */
#include "diagram/lobe_map_model.h"
#include "support/diagram_test_support.h"

#include <gtest/gtest.h>

#include <vector>

#include "util/settings_store.h"

namespace ridgeline {
namespace {

// Cells of 348 twips as in the host forms: a control 150 + n x 348 wide shows n cells.
constexpr int kCell = 348;
LobeMapMetrics Metrics() {
    // Cells 348 wide and 1128 high; every other metric keeps its default.
    LobeMapMetrics m;
    m.CellWidth = kCell;
    m.CellHeight = 1128;
    return m;
}
// WidthFor(11) = 150 + 3828 = 3978, which holds 11 cells with 75 left on each side.
int WidthFor(int cells) { return 150 + cells * kCell; }

using diagram_test::MakeShaft;

// Journal, intake and exhaust lobes of cylinders 1.. in turn: n positions.
ShaftDef LongShaft(int n) {
    std::vector<LobeSlot> slots;
    for (int i = 0; i < n; ++i) {
        const SlotKind kind = i % 3 == 0 ? SlotKind::Journal : i % 3 == 1 ? SlotKind::Intake : SlotKind::Exhaust;
        slots.push_back(MakeLobeSlot(kind, i / 3 + 1));
    }
    return MakeShaft(slots);
}

ShaftDef I1E1J() {
    // Three positions, I1, E1 and J; with 11 cells they sit in cells 4 to 6, since (11 - 3) / 2 =
    // 4.
    return MakeShaft({MakeLobeSlot(SlotKind::Intake, 1), MakeLobeSlot(SlotKind::Exhaust, 1), MakeLobeSlot(SlotKind::Journal)});
}

// A model laid out `cells` wide that records every HiliteChange.
class LobeMapModelTest : public ::testing::Test {
protected:
    void Bind(const ShaftDef& shaft, int cells) {
        model.SetHiliteChange([this](int hl) { raised.push_back(hl); });
        model.BindShaft(shaft);
        model.Refresh(WidthFor(cells), 2770, Metrics());
    }
    const LobeCellView& CellOfPosition(int p) const {
        return model.Cells().at(static_cast<std::size_t>(model.CellOf(p)));
    }

    LobeMapModel model;
    std::vector<int> raised;
};

TEST(LobeMapLabels, TwoLineOneLineAndOrderTexts) {
    struct Case {
        LobeSlot slot;
        const char* twoLines;
        const char* oneLine;
        const char* order;
    };
    // An empty slot gives a space on two lines and nothing on one. Journals and both keyway kinds
    // use one-line words on both. Order text is blank for order 0 and for -1.
    const Case cases[] = {
        {MakeLobeSlot(SlotKind::Empty), " ", "", ""},
        {MakeLobeSlot(SlotKind::Journal, 2, 1, 4), "J", "J", "4"},
        {MakeLobeSlot(SlotKind::Keyway, 3, 2), "Key", "Key", ""},
        {MakeLobeSlot(SlotKind::KeywayExhaust), "Key", "Key", ""},
        {MakeLobeSlot(SlotKind::Intake, 1, 1, 12), "I\n1a", "I1a", "12"},
        {MakeLobeSlot(SlotKind::Exhaust, 2), "E\n2", "E2", ""},
        {MakeLobeSlot(SlotKind::FLobe, 3, 3), "F\n3c", "F3c", ""},
        {MakeLobeSlot(SlotKind::Intake, 16, 0, -1), "I\n16", "I16", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oneLine);
        EXPECT_EQ(LobeCellLabel(c.slot), c.twoLines);
        EXPECT_EQ(LobeOneLineLabel(c.slot), c.oneLine);
        EXPECT_EQ(LobeOrderText(c.slot), c.order);
    }
}

TEST(LobeMapPictures, IndexFromKindMeasuredHighlightAndEnds) {
    struct Case {
        SlotKind kind;
        bool measured, highlighted, first, last;
        int index;
    };
    // The expected indices add up from the kind (intake 0, exhaust 1, journal 2, either keyway 3,
    // F lobe 4), plus 5 when measured, 10 when not highlighted, and 20 for the first position or
    // 40 for the last. For example, a measured, highlighted, last exhaust is 1 + 5 + 40 = 46, and
    // a one-position journal takes only the 20: 2 + 10 + 20 = 32. Kinds outside the list, such as
    // 9, get the empty picture.
    const Case cases[] = {
        {SlotKind::Intake, false, true, false, false, 0},
        {SlotKind::Exhaust, false, false, false, false, 11},
        {SlotKind::Journal, true, false, false, false, 17},
        {SlotKind::Keyway, false, false, false, false, 13},
        {SlotKind::KeywayExhaust, false, true, false, false, 3},
        {SlotKind::FLobe, true, true, false, false, 9},
        {SlotKind::Intake, false, false, true, false, 30},
        {SlotKind::Exhaust, true, true, false, true, 46},
        {SlotKind::Journal, false, false, true, true, 32},  // a shaft of one position: first wins
        {SlotKind::Empty, false, false, false, false, kEmptyLobePicture},
        {static_cast<SlotKind>(9), false, false, false, false, kEmptyLobePicture},
    };
    for (const Case& c : cases) {
        LobeSlot s = MakeLobeSlot(c.kind);
        s.Measured = c.measured;
        EXPECT_EQ(LobePictureIndex(s, c.highlighted, c.first, c.last), c.index) << static_cast<int>(c.kind);
    }
}

TEST(LobeMapLayout, HeightRowsAndVisibleCount) {
    struct Case {
        int width, height;
        int e, visible, firstLeft;
    };
    // Heights below 2770 are raised to it, and E is half the extra height: 3770 gives 500, and
    // 2771 gives 0. Cells fit into the width less 150 and are centred, so width 3977 holds 10
    // cells with (3977 - 3480) / 2 = 248 on the left. At least one cell shows, even at width 100
    // where its left edge is negative, and at most 70.
    const Case cases[] = {
        {WidthFor(11), 2770, 0, 11, 75},
        {WidthFor(11) - 1, 1000, 0, 10, (WidthFor(11) - 1 - 10 * kCell) / 2},  // short host raised to 2770
        {WidthFor(5), 3770, 500, 5, 75},
        {100, 2770, 0, 1, (100 - kCell) / 2},  // never fewer than one cell
        {200000, 2771, 0, 70, (200000 - 70 * kCell) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const LobeMapLayout l = ComputeLobeMapLayout(c.width, c.height, false, Metrics());
        EXPECT_EQ(l.Height, std::max(c.height, 2770));
        EXPECT_EQ(l.E, c.e);
        // The picture row starts 504 below E, and the top row 48 below it.
        EXPECT_EQ(l.PictureTop, c.e + 504);
        EXPECT_EQ(l.TopRowTop, c.e + 48);
        EXPECT_EQ(l.VisibleCount, c.visible);
        EXPECT_EQ(l.FirstCellLeft, c.firstLeft);
        EXPECT_EQ(l.CellLeft(2), c.firstLeft + 2 * kCell);
        // The scroll bar spans exactly the visible cells.
        EXPECT_EQ(l.ScrollBarWidth, c.visible * kCell);
    }
}

TEST(LobeMapLayout, LabelsScrollBarAndEditRow) {
    const LobeMapMetrics m = Metrics();
    // Width 8001 gives a centre of 4000. Delete sits 2556 left of the centre, Insert 1560 after
    // Delete, the name caption 1620 after Insert, and the name box 600 after the caption.
    const LobeMapLayout l = ComputeLobeMapLayout(8001, 2770, true, m);
    EXPECT_EQ(l.LabelTop, 504 + 1128);
    EXPECT_EQ(l.OrderLabelTop, 504 - 192);  // 0.8 x a 240 high order label
    // The scroll bar sits 510 below the label row.
    EXPECT_EQ(l.ScrollBarTop, 504 + 1128 + 510);
    EXPECT_TRUE(l.EditRowVisible);
    EXPECT_EQ(l.DeleteLeft, 4000 - 2556);
    EXPECT_EQ(l.InsertLeft, 4000 - 2556 + 1560);
    EXPECT_EQ(l.NameCaptionLeft, l.InsertLeft + 1620);
    EXPECT_EQ(l.NameBoxLeft, l.NameCaptionLeft + 600);
    EXPECT_EQ(l.FrontLabelLeft, 100);
    EXPECT_FALSE(l.NameCaptionOnTopRow);

    // A taller control hides the edit row, moves the name caption to the top row and centres the
    // front label.
    const LobeMapLayout tall = ComputeLobeMapLayout(8001, 5000, false, m);
    EXPECT_EQ(tall.ScrollBarTop, tall.LabelTop + 510);
    EXPECT_FALSE(tall.EditRowVisible);
    EXPECT_TRUE(tall.NameCaptionOnTopRow);
    EXPECT_EQ(tall.ShaftCaptionLeft, 8001 - 1340);
    EXPECT_EQ(tall.FrontLabelLeft, (8001 - m.FrontLabelWidth) / 2);

    // 510 below the label row would leave the control: held 1.2 scroll bars above the bottom.
    LobeMapMetrics thick = m;
    thick.ScrollBarHeight = 600;
    // 2770 - 1.2 × 600 = 2050.
    EXPECT_EQ(ComputeLobeMapLayout(8001, 2770, false, thick).ScrollBarTop, 2770 - 720);
}

TEST_F(LobeMapModelTest, EmptyShaftShowsOneJournal) {
    // An empty shaft is given one journal; with 11 cells it is centred at offset (11 - 1) / 2 = 5.
    Bind(ShaftDef{}, 11);
    EXPECT_EQ(model.UsedCount(), 1);
    EXPECT_EQ(model.ShaftCopy().Slot(1).Kind, 1);
    EXPECT_EQ(model.Shaft().Slot(1).Kind, 1);
    EXPECT_EQ(model.Offset(), 5);
    EXPECT_EQ(CellOfPosition(1).Picture, 2 + 10 + 20);
    EXPECT_EQ(CellOfPosition(1).Label, "J");
    // Delete is disabled because the only position cannot be removed.
    EXPECT_FALSE(model.DeleteEnabled());
    EXPECT_TRUE(model.InsertEnabled());
    // The count stays put on later redraws.
    model.RedrawRow();
    EXPECT_EQ(model.UsedCount(), 1);
    // Neither binding nor redrawing fires HiliteChange here.
    EXPECT_TRUE(raised.empty());
}

TEST_F(LobeMapModelTest, ShortShaftIsCentredWithoutScrollBar) {
    Bind(LongShaft(5), 11);
    EXPECT_EQ(model.VisibleCount(), 11);
    // Five positions in 11 cells give offset (11 - 5) / 2 = 3, so positions 1 to 5 fill cells 3 to
    // 7.
    EXPECT_EQ(model.Offset(), 3);
    EXPECT_FALSE(model.ScrollRange().Needed);
    ASSERT_EQ(model.Cells().size(), 12u);  // the spare cell after the visible ones
    EXPECT_EQ(model.Cells()[2].Picture, kEmptyLobePicture);
    EXPECT_EQ(model.Cells()[3].Position, 1);
    EXPECT_EQ(model.Cells()[3].Picture, 2 + 10 + 20);  // journal, first position
    EXPECT_EQ(model.Cells()[5].Picture, 1 + 10);       // exhaust, middle
    EXPECT_EQ(model.Cells()[7].Picture, 0 + 10 + 40);  // intake, last used position
    EXPECT_EQ(model.Cells()[8].Picture, kEmptyLobePicture);
    EXPECT_EQ(model.Cells()[11].Picture, kEmptyLobePicture);
    EXPECT_EQ(model.Cells()[11].Label, "");
}

TEST_F(LobeMapModelTest, FlipKeepsTheHighlightedLobeAndCallerNumbering) {
    Bind(I1E1J(), 11);
    model.SetUseHighlight(true);
    model.SetHighlitedLobe(1);
    model.SetFlipped(true);
    // Flipping reverses the display order. The highlighted I1 moves from display position 1 to 3
    // but stays caller number 1, so no event fires.
    model.RedrawRow();
    EXPECT_EQ(model.FrontLabel(), "Front of Engine ->");
    EXPECT_EQ(model.ShaftCopy().Slot(1).Kind, 1);  // J E1 I1
    EXPECT_EQ(model.ShaftCopy().Slot(2).Kind, 3);
    EXPECT_EQ(model.ShaftCopy().Slot(3).Kind, 2);
    EXPECT_EQ(model.HLLobe(), 3);
    EXPECT_EQ(model.HighlitedLobe(), 1);
    EXPECT_TRUE(CellOfPosition(3).Inverted);
    EXPECT_EQ(CellOfPosition(3).Picture, 0 + 40);  // intake shown highlighted, last position
    // Shaft() still returns positions in the caller's order.
    EXPECT_EQ(model.Shaft(), I1E1J());
    EXPECT_TRUE(raised.empty());  // the same lobe stays highlighted

    // The caller still counts from the front: clicking the journal reports 3.
    ASSERT_TRUE(model.ClickCell(model.CellOf(1)));
    EXPECT_EQ(raised, std::vector<int>{3});
    EXPECT_EQ(model.HighlitedLobe(), 3);

    model.SetFlipped(false);
    EXPECT_EQ(model.FrontLabel(), "<- Front of Engine");
    // Flipped back, the journal is display position 3 again, so HLLobe stays 3.
    EXPECT_EQ(model.ShaftCopy(), I1E1J());
    EXPECT_EQ(model.HLLobe(), 3);
}

TEST_F(LobeMapModelTest, RebindingWhileFlippedKeepsTheCallerHighlight) {
    model.SetFlipped(true);
    Bind(LongShaft(5), 11);
    model.SetHighlitedLobe(1);
    // With the shaft flipped, caller 1 is the last of five display positions.
    EXPECT_EQ(model.HLLobe(), 5);
    model.BindShaft(LongShaft(5));
    EXPECT_EQ(model.HighlitedLobe(), 1);
    // Binding the same shaft again keeps caller 1 highlighted at display position 5.
    EXPECT_EQ(model.HLLobe(), 5);
    EXPECT_EQ(model.Shaft(), LongShaft(5));
    EXPECT_EQ(model.Offset(), 0);
}

TEST_F(LobeMapModelTest, HighlightOutsideTheVisibleCellsScrollsToTheNearerEdge) {
    Bind(LongShaft(30), 10);
    ASSERT_EQ(model.Offset(), 0);
    struct Step {
        int target, offset, cell;
    };
    // A position's cell is its number minus one plus the offset: 15 with offset -5 lands in cell
    // 9, the right edge. Offsets stay between -20 and 0, that is 30 positions less 10 cells, so
    // position 70 stays out of view with cell -1.
    const Step steps[] = {
        {5, 0, 4},     // visible: no scrolling
        {15, -5, 9},   // right of the view: to the right edge
        {12, -5, 6},
        {3, -2, 0},    // left of the view: to the left edge
        {30, -20, 9},
        {1, 0, 0},
        {70, -20, -1},  // past the used positions: the offset stays in the scroll range
    };
    std::vector<int> expected;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.target);
        model.SetHighlitedLobe(s.target);
        expected.push_back(s.target);
        EXPECT_EQ(model.Offset(), s.offset);
        EXPECT_EQ(model.CellOf(s.target), s.cell);
    }
    EXPECT_EQ(raised, expected);
    model.SetHighlitedLobe(70);
    // Position 70 is already highlighted, so no new event fires.
    EXPECT_EQ(raised.size(), expected.size());  // no change, no event
}

TEST_F(LobeMapModelTest, ScrollRangeAndScrolling) {
    Bind(LongShaft(30), 10);
    LobeMapScrollRange r = model.ScrollRange();
    EXPECT_TRUE(r.Needed);
    // MinOffset is -(30 - 10); at that offset position 30 fills the last cell.
    EXPECT_EQ(r.MinOffset, -20);
    EXPECT_EQ(r.MaxOffset, 0);
    EXPECT_EQ(r.SmallChange, 1);
    EXPECT_EQ(r.LargeChange, 8);
    // Offsets outside the range are clamped to its ends.
    model.SetScrollOffset(-100);
    EXPECT_EQ(model.Offset(), -20);
    EXPECT_EQ(model.Cells()[9].Position, 30);
    model.SetScrollOffset(7);
    EXPECT_EQ(model.Offset(), 0);
    model.Refresh(WidthFor(2), 2770, Metrics());
    // With only 2 cells showing, LargeChange drops to 1.
    EXPECT_EQ(model.ScrollRange().LargeChange, 1);
    EXPECT_TRUE(raised.empty());
}

TEST_F(LobeMapModelTest, NarrowingKeepsTheHighlightInView) {
    model.SetUseHighlight(true);
    Bind(LongShaft(30), 30);
    model.SetHighlitedLobe(25);
    model.Refresh(WidthFor(10), 2770, Metrics());
    // After narrowing to 10 cells, position 25 is scrolled to the right edge, cell 9.
    EXPECT_EQ(model.CellOf(25), 9);
}

TEST_F(LobeMapModelTest, BlinkingAlternatesOnlyWithAPeriod) {
    Bind(I1E1J(), 11);
    model.SetUseHighlight(true);
    model.SetHighlitedLobe(2);
    model.SetBlinkHighlight(true);
    model.SetBlinkDelay(0);
    // A delay of 0 runs no timer, so every ShowLobe leaves the highlight inverted with picture 1,
    // the highlighted exhaust.
    EXPECT_FALSE(model.BlinkTimerRuns());
    for (int tick = 0; tick < 3; ++tick) {
        model.ShowLobe(2);
        EXPECT_TRUE(CellOfPosition(2).Inverted);
        EXPECT_EQ(CellOfPosition(2).Picture, 1);
    }
    model.SetBlinkDelay(430);
    // With a period, each ShowLobe toggles the highlight; after four ticks it is off and shows
    // picture 11.
    ASSERT_TRUE(model.BlinkTimerRuns());
    std::vector<bool> shown;
    for (int tick = 0; tick < 4; ++tick) {
        model.ShowLobe(2);
        shown.push_back(CellOfPosition(2).Inverted);
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(CellOfPosition(2).Picture, 11);
    // Other positions are never highlighted; a click shows its new highlight at once.
    EXPECT_FALSE(CellOfPosition(1).Inverted);
    model.ShowLobe(2);
    // The click moves the highlight to 3 and shows it inverted at once, whatever the blink phase.
    ASSERT_TRUE(model.ClickCell(model.CellOf(3)));
    EXPECT_FALSE(CellOfPosition(2).Inverted);
    EXPECT_TRUE(CellOfPosition(3).Inverted);
}

TEST(LobeMapBlinkTimer, RunsOnlyWithHighlightBlinkAndDelay) {
    struct Case {
        bool highlight, blink;
        int delay;
        bool runs;
    };
    // The timer runs only with highlighting on, blinking on and a positive delay; a delay of 0 or
    // below stops it.
    const Case cases[] = {{true, true, 430, true}, {true, true, 0, false}, {true, true, -5, false},
                          {false, true, 430, false}, {true, false, 430, false}};
    for (const Case& c : cases) {
        LobeMapModel m;
        m.SetUseHighlight(c.highlight);
        m.SetBlinkHighlight(c.blink);
        m.SetBlinkDelay(c.delay);
        EXPECT_EQ(m.BlinkTimerRuns(), c.runs) << c.highlight << c.blink << c.delay;
    }
}

TEST_F(LobeMapModelTest, ClicksMoveTheHighlightOnlyOnUsedCellsWhenEnabled) {
    Bind(I1E1J(), 11);  // offset 4: positions in cells 4..6
    EXPECT_FALSE(model.ClickCell(3));
    EXPECT_FALSE(model.ClickCell(7));
    EXPECT_FALSE(model.ClickCell(11));  // the spare cell
    // Position 1 is highlighted from the start, so clicking it raises nothing.
    EXPECT_TRUE(model.ClickCell(4));    // already highlighted: no event
    EXPECT_TRUE(raised.empty());
    model.SetEnabled(false);
    // While disabled, clicks are refused and both buttons report disabled.
    EXPECT_FALSE(model.ClickCell(5));
    EXPECT_FALSE(model.InsertEnabled());
    EXPECT_FALSE(model.DeleteEnabled());
    model.SetEnabled(true);
    EXPECT_TRUE(model.ClickCell(5));
    EXPECT_EQ(raised, std::vector<int>{2});
    // Moving to the current highlight raises nothing, while RaiseMoveEvent sends the current
    // highlight again on demand.
    model.MoveLobeHLto(2);
    EXPECT_EQ(raised.size(), 1u);
    model.RaiseMoveEvent();
    EXPECT_EQ(raised, (std::vector<int>{2, 2}));
}

TEST_F(LobeMapModelTest, InsertAndDeleteStatesFollowTheUsedCount) {
    Bind(LongShaft(70), 11);
    EXPECT_EQ(model.LobeUsedCount(), 70);
    // At 70 used positions Insert is disabled.
    EXPECT_FALSE(model.InsertEnabled());
    EXPECT_TRUE(model.DeleteEnabled());
    model.BindShaft(LongShaft(2));
    // The button states follow the new two-position shaft after the redraw.
    model.RedrawRow();
    EXPECT_TRUE(model.InsertEnabled());
    EXPECT_TRUE(model.DeleteEnabled());
}

TEST_F(LobeMapModelTest, OrderLabelsAndModes) {
    ShaftDef shaft = I1E1J();
    shaft.Slot(1).MeasureOrder = 2;
    shaft.Slot(1).Measured = true;
    Bind(shaft, 11);
    EXPECT_EQ(CellOfPosition(1).OrderText, "2");
    EXPECT_EQ(CellOfPosition(2).OrderText, "");
    EXPECT_EQ(CellOfPosition(1).Picture, 0 + 5 + 10 + 20);

    // With both modes off the box is hidden with length 1. Test order allows 2 characters and
    // designations 4, and turning on edit mode turns test order off.
    EXPECT_EQ(model.EditBoxMode(), LobeEditBoxMode::Hidden);
    EXPECT_EQ(model.EditBoxMaxLength(), 1);
    model.SetUseTestOrder(true);
    EXPECT_EQ(model.EditBoxMaxLength(), 2);
    model.SetEditLobes(true);
    EXPECT_FALSE(model.UseTestOrder());
    EXPECT_EQ(model.EditBoxMode(), LobeEditBoxMode::Designation);
    EXPECT_EQ(model.EditBoxMaxLength(), 4);
}

TEST_F(LobeMapModelTest, EditBoxSitsOverTheHighlightedCell) {
    Bind(LongShaft(30), 10);
    const LobeMapMetrics m = Metrics();
    const LobeMapLayout l = ComputeLobeMapLayout(WidthFor(10), 2770, false, m);
    model.SetHighlitedLobe(4);
    struct Case {
        bool order, edit;
        int top, height, maxLength;
    };
    // The hidden box is placed at -1000; highlighted position 4 at offset 0 is cell 3.
    const Case cases[] = {
        {false, false, -1000, 300, 1},
        {true, false, l.OrderLabelTop, 300, 2},
        {false, true, l.LabelTop, m.LabelHeight, 4},
    };
    for (const Case& c : cases) {
        model.SetUseTestOrder(c.order);
        model.SetEditLobes(c.edit);
        const LobeEditBoxPlacement p = model.EditBoxPlacement(l, m);
        EXPECT_EQ(p.Left, l.CellLeft(3));
        EXPECT_EQ(p.Width, kCell);
        EXPECT_EQ(p.Top, c.top);
        EXPECT_EQ(p.Height, c.height);
        EXPECT_EQ(p.MaxLength, c.maxLength);
    }
    model.SetScrollOffset(-20);  // the highlighted cell scrolled out of view
    // A highlight out of view puts the box 20000 past the right edge.
    EXPECT_EQ(model.EditBoxPlacement(l, m).Left, WidthFor(10) + 20000);
}

TEST_F(LobeMapModelTest, FlippedPositionsBeyondTheShaftKeepTheirNumber) {
    model.SetFlipped(true);
    Bind(I1E1J(), 11);
    model.SetHighlitedLobe(10);
    // Position 10, beyond the three used positions, keeps the same number in both numberings even
    // when flipped.
    EXPECT_EQ(model.HLLobe(), 10);
    EXPECT_EQ(model.HighlitedLobe(), 10);
    EXPECT_EQ(raised, std::vector<int>{10});
    model.SetHighlitedLobe(3);
    // Flipped, caller 3 is display position 1.
    EXPECT_EQ(model.HLLobe(), 1);
}

TEST_F(LobeMapModelTest, PositionsAfterAnEmptyFirstOneStayCountedOnEveryRedraw) {
    ShaftDef shaft = I1E1J();
    shaft.Slot(1).Kind = 0;
    Bind(shaft, 11);
    // An empty first slot becomes a journal, and the two positions behind it stay counted after a
    // redraw.
    EXPECT_EQ(model.ShaftCopy().Slot(1).Kind, 1);
    EXPECT_EQ(model.UsedCount(), 3);
    model.RedrawRow();
    EXPECT_EQ(model.UsedCount(), 3);
}

TEST(LobeMapProperties, DefaultsAndRoundTrip) {
    MemorySettingsStore store;
    LobeMapModel fresh;
    // A key holding nothing yields the defaults checked below.
    fresh.ReadProperties(store, "Forms\\Measure\\LobeMap");
    EXPECT_EQ(fresh.HLLobe(), 1);
    EXPECT_EQ(fresh.BlinkDelay(), 430);
    EXPECT_FALSE(fresh.UseHighlight());
    EXPECT_FALSE(fresh.UseTestOrder());
    EXPECT_FALSE(fresh.EditLobes());
    EXPECT_FALSE(fresh.BlinkHighlight());
    EXPECT_EQ(fresh.UsedCount(), 1);
    EXPECT_TRUE(fresh.Enabled());
    EXPECT_FALSE(fresh.Flipped());

    LobeMapModel m;
    m.BindShaft(LongShaft(12));
    // Refresh without metrics uses the default metrics.
    m.Refresh(WidthFor(5), 2770);
    m.SetHighlitedLobe(9);
    m.SetBlinkDelay(250);
    m.SetUseHighlight(true);
    m.SetBlinkHighlight(true);
    m.SetEditLobes(true);
    m.SetEnabled(false);
    m.SetFlipped(true);
    m.WriteProperties(store, "Forms\\Setup\\Shaft1");
    EXPECT_EQ(ReadRegistry(store, "Forms\\Setup\\Shaft1", "LobeClipCols", std::int32_t{0}), RegistryValue(std::int32_t{61}));
    // Flipped true is stored as -1.
    EXPECT_EQ(ReadRegistry(store, "Forms\\Setup\\Shaft1", "Flipped", std::int32_t{0}), RegistryValue(std::int32_t{-1}));
    // intLobeOffset holds the offset at the time of writing.
    EXPECT_EQ(ReadRegistry(store, "Forms\\Setup\\Shaft1", "intLobeOffset", std::int32_t{0}), RegistryValue(std::int32_t{m.Offset()}));

    LobeMapModel back;
    back.ReadProperties(store, "Forms\\Setup\\Shaft1");
    EXPECT_EQ(back.HLLobe(), m.HLLobe());
    EXPECT_EQ(back.BlinkDelay(), 250);
    EXPECT_TRUE(back.UseHighlight());
    EXPECT_TRUE(back.BlinkHighlight());
    EXPECT_TRUE(back.EditLobes());
    EXPECT_FALSE(back.Enabled());
    EXPECT_TRUE(back.Flipped());
    EXPECT_EQ(back.UsedCount(), 12);
    // The offset reads back as 0 and the used count as 12.
    EXPECT_EQ(back.Offset(), 0);
}

}  // namespace
}  // namespace ridgeline
