#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include "util/user_interface.h"

namespace ridgeline {
namespace {

struct ScriptedUi : UserInterface {
    Answer answer = Answer::No;
    std::string lastText, lastTitle;
    int beeps = 0;
    void Message(std::string_view t, std::string_view ti, MsgIcon) override {
        lastText = t;
        lastTitle = ti;
    }
    Answer Ask(std::string_view t, std::string_view, MsgIcon, bool) override {
        lastText = t;
        return answer;
    }
    void Beep() override { ++beeps; }
};

// A workspace of n lobes named L1..Ln (lobe numbers 1..n) with the given mates and reference.
Workspace Make(int n, std::vector<int> mates = {}, int reference = 1) {
    Workspace ws;
    for (int i = 1; i <= n; ++i) {
        CamLobe l;
        l.PathFile = "/d/L" + std::to_string(i) + ".LBF";
        l.LobeNumber = static_cast<std::int16_t>(i);
        l.PlotColor = 0;
        if (!mates.empty()) l.Mate = static_cast<std::int16_t>(mates[static_cast<std::size_t>(i - 1)]);
        ws.AddLobe(l);
    }
    ws.SetRefLobe(reference);
    return ws;
}

std::vector<int> Numbers(const Workspace& ws) {
    std::vector<int> v;
    for (const auto& l : ws.Lobes()) v.push_back(l.LobeNumber);
    return v;
}
std::vector<int> Mates(const Workspace& ws) {
    std::vector<int> v;
    for (const auto& l : ws.Lobes()) v.push_back(l.Mate);
    return v;
}

TEST(WorkspaceList, AddingLobesAssignsColourRowAndHighlight) {
    Workspace ws;
    CamLobe l;
    l.PathFile = "/d/CAM.LBF";
    l.LobeNumber = -203;
    ResetPlotColorCycle();
    ws.AddLobe(l);
    EXPECT_EQ(ws.Lobe(1).PlotColor, 0x800000);
    EXPECT_EQ(ws.Row(1).DisplayName, "CAM E3b");
    EXPECT_TRUE(ws.Row(1).Tagged);
    EXPECT_EQ(ws.Highlighted(), 1);
    EXPECT_EQ(ws.LoadLBFFile("/no/such/file.LBF", 1, 1), -1);
    EXPECT_EQ(ws.Count(), 1);
}

TEST(WorkspaceList, CloseLobeKeepsReferenceMatesAndHighlight) {
    // Closing the last of three: row 2 highlighted; mates of lobe 3 cleared, mates of lobe 2 kept.
    Workspace ws = Make(3, {2, 1, 0});
    ws.Lobe(1).Mate = 3;
    ws.Lobe(3).Mate = 1;
    ws.Lobe(2).Mate = 0;
    ws.CloseLobe(3);
    EXPECT_EQ(ws.Highlighted(), 2);
    EXPECT_EQ(Mates(ws), (std::vector<int>{0, 0}));

    ws = Make(3, {2, 1, 0});
    ws.CloseLobe(3);
    EXPECT_EQ(Mates(ws), (std::vector<int>{2, 1}));

    // Closing the reference: the first lobe takes over, or none when it was the only lobe.
    ws = Make(3, {}, 2);
    ws.CloseLobe(2);
    EXPECT_EQ(ws.Reference(), 1);
    EXPECT_EQ(ws.Highlighted(), 2);
    ws = Make(1);
    ws.CloseLobe(1);
    EXPECT_EQ(ws.Reference(), 0);
    EXPECT_EQ(ws.Count(), 0);
    // A reference after the closed row moves down with its lobe; a mate above it is lowered.
    ws = Make(4, {0, 4, 0, 2}, 4);
    ws.CloseLobe(1);
    EXPECT_EQ(ws.Reference(), 3);
    EXPECT_EQ(Mates(ws), (std::vector<int>{3, 0, 1}));
}

TEST(WorkspaceList, CloseRowsOfFiveWithFourTheReference) {
    Workspace ws = Make(5, {5, 0, 0, 0, 1}, 4);
    ws.SetHighlighted(5);
    ws.CloseRows({2, 4});
    EXPECT_EQ(Numbers(ws), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(ws.Reference(), 1);  // the reference was removed: the first lobe takes over
    EXPECT_EQ(Mates(ws), (std::vector<int>{3, 0, 1}));
    EXPECT_EQ(ws.Highlighted(), 3);

    ws = Make(5, {}, 5);
    ws.CloseRows({2, 4});
    EXPECT_EQ(ws.Reference(), 3);  // follows its lobe
    ws.CloseRows({1, 2, 3});
    EXPECT_EQ(ws.Reference(), 0);
    EXPECT_EQ(ws.Count(), 0);
}

TEST(WorkspaceList, ReorderMovesRowFourToOne) {
    Workspace ws = Make(4, {0, 0, 4, 3}, 1);
    ws.Lobe(2).Mate = 1;
    ws.Lobe(1).Mate = 2;
    ws.Reorder({4, 1, 2, 3});
    EXPECT_EQ(Numbers(ws), (std::vector<int>{4, 1, 2, 3}));
    // The mate that pointed to old row 1 now points to row 2.
    EXPECT_EQ(Mates(ws), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(ws.Reference(), 2);
    EXPECT_EQ(ws.Row(1).DisplayName, "L4 I4");
    ws.Reorder({1, 1, 2, 3});  // not a permutation: nothing changes
    EXPECT_EQ(Numbers(ws), (std::vector<int>{4, 1, 2, 3}));
}

TEST(WorkspaceList, CloseAllAsksFirst) {
    Workspace ws = Make(2);
    ScriptedUi ui;
    EXPECT_FALSE(ws.CloseAllAsk(ui));
    EXPECT_EQ(ui.lastText, "Remove all lobes from list?");
    EXPECT_EQ(ws.Count(), 2);
    ui.answer = Answer::Yes;
    EXPECT_TRUE(ws.CloseAllAsk(ui));
    EXPECT_EQ(ws.Count(), 0);
    EXPECT_EQ(ws.Reference(), 0);
    ws.EnsureReference();
    EXPECT_EQ(ws.Reference(), 0);
}

TEST(WorkspaceList, SaveChangesReportsAFailedWrite) {
    Workspace ws = Make(1);
    ws.Lobe(1).Dirty = 2;
    ScriptedUi ui;
    EXPECT_NE(ws.SaveChangesToFile(1, ui), 0);
    EXPECT_EQ(ui.lastText, "An error occurred while saving file\r/d/L1.LBF");
    EXPECT_EQ(ui.lastTitle, "Warning");
    ws.SaveChangesToFile(7, ui);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(ws.DirtyRows(), (std::vector<int>{1}));
}

}  // namespace
}  // namespace ridgeline
