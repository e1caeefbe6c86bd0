// The keyboard-entry lift table: respacing, the spacing box, mirroring, row commands, slopes and
// the cursor snap.

#include <gtest/gtest.h>

#include "entry/keyboard_entry_table.h"
#include "support/lobe_fixtures.h"

namespace ridgeline {
namespace {

// An asymmetric lobe on a 1-degree grid: peak 0.45 at +12, opening over 70 degrees, closing over 50.
CurveGrid AsymmetricLobe() {
    return testing::GridOf([](double d) { return testing::LobeLift(d, 12, 0.45, 70, 50); });
}

TEST(KeyboardTableRespace, SpacingsGiveTheirEntriesAndOneToOneIsExact) {
    const struct {
        int spacing, n;
    } cases[] = {{10, 18}, {8, 22}, {1, 180}, {60, 3}, {40, 4}, {45, 4}, {11, 16}};
    for (const auto& c : cases) {
        KeyboardEntryTable t(AsymmetricLobe());
        ASSERT_TRUE(t.Respace(c.spacing).Ok) << c.spacing;
        EXPECT_EQ(t.First(), -c.n) << c.spacing;
        EXPECT_EQ(t.Last(), c.n) << c.spacing;
        EXPECT_EQ(t.RowCount(), 2 * c.n) << c.spacing;
        EXPECT_EQ(t.Spacing(), c.spacing);
        for (int m = -c.n; m <= c.n; ++m) {
            ASSERT_EQ(t.At(m).Angle, static_cast<float>(m * c.spacing)) << c.spacing;
            // The interpolation passes through the table's own entries.
            ASSERT_FLOAT_EQ(t.At(m).Lift, AsymmetricLobe()[m * c.spacing]) << c.spacing << " " << m;
        }
    }
    KeyboardEntryTable t(AsymmetricLobe());
    ASSERT_TRUE(t.Respace(1).Ok);
    for (int d = kGridMin; d <= kGridMax; ++d) ASSERT_EQ(t.At(d).Lift, AsymmetricLobe()[d]) << d;
}

TEST(KeyboardTableRespace, CoarseTablesComeBackToOneDegreeWithoutGaps) {
    for (int spacing : {2, 5, 8, 11}) {
        KeyboardEntryTable t(AsymmetricLobe());
        ASSERT_TRUE(t.Respace(spacing).Ok);
        ASSERT_TRUE(t.Respace(1).Ok);
        // A spacing of 8 ends at +176; the degrees up to +180 still follow the revolution round.
        for (int d = kGridMin; d <= kGridMax; ++d)
            ASSERT_NEAR(t.At(d).Lift, AsymmetricLobe()[d], 0.02 * spacing / 2) << spacing << " at " << d;
        EXPECT_EQ(t.At(180).Lift, t.At(-180).Lift);
    }
}

TEST(KeyboardTableRespace, RefusesDescendingAnglesAndSpacingsPast180) {
    KeyboardEntryTable t(AsymmetricLobe());
    t.SetAngle(6, t.Row(5).Angle);  // rows 5 and 6 both at -176
    const RespaceResult r = t.Respace(10);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.FailedRow, 5);
    EXPECT_EQ(r.Message, kAnglesNotAscending);
    EXPECT_EQ(t.RowCount(), 360);  // nothing changed

    for (int spacing : {7, 13, 24}) {  // 180 / p rounds up: n x p = 182, 182, 192
        KeyboardEntryTable u(AsymmetricLobe());
        const RespaceResult w = u.Respace(spacing);
        EXPECT_FALSE(w.Ok) << spacing;
        EXPECT_EQ(w.Message, SpacingTooWideMessage(spacing));
        EXPECT_EQ(u.Spacing(), 1);
    }
}

TEST(KeyboardTableRespace, SpacingBox) {
    const struct {
        const char* text;
        SpacingBoxResult result;
        int spacing;
    } cases[] = {{"0", SpacingBoxResult::RefusedRange, 1},   {"61", SpacingBoxResult::RefusedRange, 1},
                 {"", SpacingBoxResult::RefusedRange, 1},    {"1", SpacingBoxResult::Unchanged, 1},
                 {"10.4", SpacingBoxResult::Respaced, 10},   {"7", SpacingBoxResult::RefusedTable, 1}};
    for (const auto& c : cases) {
        KeyboardEntryTable t(AsymmetricLobe());
        RespaceResult r;
        EXPECT_EQ(t.EnterSpacing(c.text, r), c.result) << c.text;
        EXPECT_EQ(t.Spacing(), c.spacing) << c.text;
    }
}

TEST(KeyboardTableMirror, CopiesOneFlankOntoTheOther) {
    KeyboardEntryTable t(AsymmetricLobe());
    EXPECT_EQ(t.PeakRow(), 193);  // +12
    ASSERT_TRUE(t.MirrorOpenToClose(true).Ok);
    // Rows wrap around the revolution (row 193 is the peak at +12).
    auto rowAt = [](int offset) { return ((192 + offset) % 360 + 360) % 360 + 1; };
    for (int j = 1; j <= 180; ++j)
        ASSERT_EQ(t.Row(rowAt(j)).Lift, AsymmetricLobe()[rowAt(-j) - 181]) << j;

    KeyboardEntryTable u(AsymmetricLobe());
    ASSERT_TRUE(u.MirrorCloseToOpen(true).Ok);
    EXPECT_EQ(u.At(12 - 30).Lift, AsymmetricLobe()[42]);
    EXPECT_EQ(u.At(12 + 30).Lift, AsymmetricLobe()[42]);

    // Without fixed spacing the table is brought to 1 degree first; a bad table stops it.
    KeyboardEntryTable v(AsymmetricLobe());
    ASSERT_TRUE(v.Respace(10).Ok);
    ASSERT_TRUE(v.MirrorOpenToClose(false).Ok);
    EXPECT_EQ(v.Spacing(), 1);
    EXPECT_EQ(v.RowCount(), 360);
    v.SetAngle(3, 500);
    EXPECT_EQ(v.MirrorOpenToClose(false).FailedRow, 3);
}

TEST(KeyboardTableRows, InsertAndDeleteCommands) {
    KeyboardEntryTable t(AsymmetricLobe());
    ASSERT_TRUE(t.Respace(10).Ok);  // 36 rows, -180..170
    const float lift19 = t.Row(19).Lift;  // 0 degrees
    ASSERT_TRUE(t.InsertAngle(19));
    EXPECT_EQ(t.RowCount(), 37);
    EXPECT_EQ(t.Row(20).Angle, t.Row(19).Angle);
    EXPECT_EQ(t.Row(20).Lift, lift19);
    EXPECT_EQ(t.FirstNotAscendingRow(), 19);  // OK would refuse at this row
    ASSERT_TRUE(t.DeleteAngle(20));
    EXPECT_EQ(t.FirstNotAscendingRow(), 0);

    // Insert: lifts move down one row from the current row, angles keep their step.
    ASSERT_TRUE(t.Insert(19));
    EXPECT_EQ(t.Row(19).Lift, lift19);
    EXPECT_EQ(t.Row(20).Lift, lift19);
    EXPECT_EQ(t.Row(21).Lift, AsymmetricLobe()[10]);
    EXPECT_EQ(t.Row(21).Angle, 20);
    // Delete takes it back; the hidden last entry gets lift 0 and an extrapolated angle.
    ASSERT_TRUE(t.Delete(19));
    EXPECT_EQ(t.Row(20).Lift, AsymmetricLobe()[10]);
    EXPECT_EQ(t.At(t.Last()).Lift, 0);
    EXPECT_EQ(t.At(t.Last()).Angle, 180);
    EXPECT_FALSE(t.Insert(0));
    EXPECT_FALSE(t.Insert(t.RowCount() + 1));

    KeyboardEntryTable full(AsymmetricLobe());
    EXPECT_FALSE(full.InsertAngle(1));  // already 360 rows
    KeyboardEntryTable small(AsymmetricLobe());
    ASSERT_TRUE(small.Respace(60).Ok);  // 6 rows
    EXPECT_TRUE(small.DeleteAngle(1));
    EXPECT_FALSE(small.DeleteAngle(1));  // 5 rows left
}

TEST(KeyboardTableGraph, SlopesWrapAndTheCursorSnapsToTheNearerRow) {
    CurveGrid ramp;
    for (int d = kGridMin; d <= kGridMax; ++d) ramp[d] = static_cast<float>(d);
    KeyboardEntryTable t(ramp);
    const std::vector<KeyEntry> slopes = t.Slopes();
    ASSERT_EQ(slopes.size(), 361u);
    EXPECT_FLOAT_EQ(slopes[180].Lift, 1);                   // row at 0 degrees
    EXPECT_FLOAT_EQ(slopes[0].Lift, (-179.0f - 179.0f) / 2);  // neighbours around the revolution
    EXPECT_EQ(slopes[360].Angle, 180);
    t.SetAngle(182, t.Row(180).Angle);  // no angle change between neighbours counts as 1
    EXPECT_FLOAT_EQ(t.Slopes()[180].Lift, 2);

    KeyboardEntryTable u(ramp);
    ASSERT_TRUE(u.Respace(10).Ok);
    const struct {
        double angle;
        int row;
    } cases[] = {{4, 19}, {6, 20}, {5, 20}, {-200, 1}, {175, 36}, {-180, 1}};
    for (const auto& c : cases) EXPECT_EQ(u.RowNearestAngle(c.angle), c.row) << c.angle;
}

}  // namespace
}  // namespace ridgeline
