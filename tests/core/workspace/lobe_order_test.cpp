/*
 * Tests the row-order helpers: MoveOrderEntry edits a 1-based identity order, and
 * Workspace::Reorder applies that order so that each lobe, its mate links and the reference lobe
 * follow their rows.
 */
#include "workspace/lobe_order.h"

#include <gtest/gtest.h>

#include "workspace/workspace.h"

namespace ridgeline {
namespace {

TEST(LobeOrderTest, MovingARowShiftsTheRowsBetween) {
    struct Case {
        int from, to;
        std::vector<int> expected;
    };
    // Rows are 1-based. Moving 4 to 1 puts 4 first and shifts rows 1 to 3 down by one. Equal ends,
    // a from of 0 or a target past row 5 leave the order unchanged.
    const Case cases[] = {
        {4, 1, {4, 1, 2, 3, 5}}, {1, 4, {2, 3, 4, 1, 5}}, {2, 3, {1, 3, 2, 4, 5}},
        {3, 3, {1, 2, 3, 4, 5}}, {0, 2, {1, 2, 3, 4, 5}}, {2, 6, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        std::vector<int> order = IdentityOrder(5);
        MoveOrderEntry(order, c.from, c.to);
        EXPECT_EQ(order, c.expected) << c.from << " -> " << c.to;
    }
    EXPECT_TRUE(IdentityOrder(0).empty());
}

TEST(LobeOrderTest, ReorderFourToOneCarriesMatesAndReference) {
    Workspace ws;
    for (int i = 1; i <= 5; ++i) {
        CamLobe lobe;
        lobe.LobeNumber = static_cast<std::int16_t>(i);
        ws.AddLobe(lobe);
    }
    ws.Lobe(1).Mate = 5, ws.Lobe(5).Mate = 1;
    ws.SetRefLobe(4);
    std::vector<int> order = IdentityOrder(5);
    MoveOrderEntry(order, 4, 1);
    ws.Reorder(order);
    EXPECT_EQ(ws.Lobe(1).LobeNumber, 4);
    EXPECT_EQ(ws.Lobe(2).LobeNumber, 1);
    // Rows 1 and 5 were mates. After row 4 moves to the front, old row 1 sits at row 2, so row 5's
    // mate must be renumbered to 2.
    EXPECT_EQ(ws.Lobe(2).Mate, 5);  // old row 1 now sits at row 2
    EXPECT_EQ(ws.Lobe(5).Mate, 2);
    // The reference was set on old row 4, so it follows that lobe to row 1.
    EXPECT_EQ(ws.Reference(), 1);
}

}  // namespace
}  // namespace ridgeline
