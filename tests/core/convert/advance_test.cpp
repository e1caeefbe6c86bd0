// Advance and retard: the stored centerlines (every extent, the old-version limitation), the open
// lobes, the dialog's amount box and the command's refusals.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "support/lbf_test_files.h"
#include "support/scripted_ui.h"
#include "convert/advance.h"
#include "lobe/cam_lobe.h"
#include "storage/lbf_image.h"
#include "storage/lobe_data_file.h"
#include "util/file_io.h"
#include "util/file_names.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

using namespace ridgeline::testing;

using Identity = std::pair<int, int>;  // shaft, lobe number

// Shaft 1: cylinders 1 and 2 (valve b of 2 as 202), a journal; shaft 2: cylinder 1; then the F
// lobe of cylinder 1 on shaft 1. Every entry
// stores CamCenterLine 100 + its index, so a moved one is recognised by the difference.
TestFile TwoShaftFile(int version = 9) {
    // Builds the entries in the order of `ids`, and `seed` is each entry's index, so entry i
    // stores CamCenterLine 100 + i. For example, {1, -202} is index 3 and stores 103. MovedEntries
    // relies on this index order.
    TestFile f;
    f.Version = version;
    f.CamCount = 2;
    // The F lobe {1, 2001} comes last, after shaft 2, so it sits at index 7 and stores 107.
    const Identity ids[] = {{1, 1}, {1, -1}, {1, 2}, {1, -202}, {1, 1001}, {2, 1}, {2, -1}, {1, 2001}};
    int seed = 0;
    for (const auto& [shaft, lobe] : ids) {
        testing::TestLobe l = MakeLobe(shaft, lobe, seed);
        l.MeasuredCL = 50.0f + static_cast<float>(seed);
        l.CamCenterLine = 100.0f + static_cast<float>(seed);
        l.ValveTrain = ValveTrainAdj{};  // a plain flat-follower lobe, centerline by maximum lift
        l.ValveTrain.MeasFollowerRadius = -0.375f;
        l.Method = 0;
        f.Lobes.push_back(l);
        ++seed;
    }
    return f;
}

// Pairs each entry read back from the file with the spec entry at the same index. An entry counts
// as moved only when its centerline is exactly the old value minus `amount`. Any other changed
// value fails the test. Because 100 + i and small whole amounts are exact in float, the equality
// test holds. For example, 101 advanced by 4 must read 97.
std::set<Identity> MovedEntries(const std::string& path, const TestFile& before, float amount) {
    LbfImage head;
    EXPECT_EQ(C2HeadRead(path, head), kLbfOk);
    std::set<Identity> moved;
    for (std::size_t i = 0; i < head.Entries.size(); ++i) {
        const ContentsEntry& e = head.Entries[i];
        const float was = before.Lobes[i].CamCenterLine;
        if (e.CamCenterLine == was - amount)
            moved.insert({e.ShaftNumber, e.LobeNumber});
        else
            EXPECT_EQ(e.CamCenterLine, was) << e.ShaftNumber << ":" << e.LobeNumber;
    }
    return moved;
}

// Each case starts from a fresh scratch directory and file, so no case sees another's moves. A
// positive amount of 4 is an advance and lowers the stored centerline.
TEST(ApplyAdvance, EachExtentMovesItsEntriesInTheFile) {
    struct Case {
        AdvanceExtent extent;
        Identity chosen;
        std::set<Identity> moved;
    };
    const Case cases[] = {
        {AdvanceExtent::ThisLobe, {1, -1}, {{1, -1}}},
        {AdvanceExtent::ThisLobe, {1, 1001}, {{1, 1001}}},
        {AdvanceExtent::ThisLobe, {1, 2001}, {{1, 2001}}},
        // Cylinder by absolute lobe number mod 100: 2 and -202 are one cylinder.
        {AdvanceExtent::ThisCylinder, {1, 2}, {{1, 2}, {1, -202}}},
        // The F lobe of cylinder 1 belongs to its cylinder.
        {AdvanceExtent::ThisCylinder, {1, 1}, {{1, 1}, {1, -1}, {1, 2001}}},
        // Journals stay where they are; the other shaft too.
        {AdvanceExtent::ThisCamshaft, {1, 1}, {{1, 1}, {1, -1}, {1, 2}, {1, -202}, {1, 2001}}},
        {AdvanceExtent::ThisCamshaft, {2, -1}, {{2, 1}, {2, -1}}},
        {AdvanceExtent::EntireEngine, {2, 1}, {{1, 1}, {1, -1}, {1, 2}, {1, -202}, {2, 1}, {2, -1}, {1, 2001}}},
    };
    // Each case prints the extent and the chosen lobe number on failure.
    for (const Case& c : cases) {
        ScratchDir dir;
        const TestFile spec = TwoShaftFile();
        const std::string path = dir.Path("cam.LBF");
        testing::WriteBytes(path, BuildLbf(spec));
        ASSERT_EQ(ApplyAdvance(path, c.chosen.first, c.chosen.second, 4, c.extent), kLbfOk);
        EXPECT_EQ(MovedEntries(path, spec, 4), c.moved) << static_cast<int>(c.extent) << " " << c.chosen.second;
    }
}

// Traced from the table: a result past ±360 comes back by 720, so -358 advanced by 4 gives -362
// and then 358. A result of exactly 360 or -360 is kept as it is.
TEST(ApplyAdvance, CenterlinesWrapIntoPlusMinus360) {
    const struct {
        float from, amount, to;
    } cases[] = {{-358, 4, 358}, {358, -4, -358}, {100, 4, 96}, {-100, -360, 260}, {360, 0, 360}, {-356, 4, -360}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(AdvancedCenterline(c.from, c.amount), c.to) << c.from << " " << c.amount;

    // Does the same wrap through the file. Entry 0 is {1, 1}, so advancing lobe 1 of shaft 1 by 4
    // must store 358.
    ScratchDir dir;
    TestFile spec = TwoShaftFile();
    spec.Lobes[0].CamCenterLine = -358;
    const std::string path = dir.Path("cam.LBF");
    testing::WriteBytes(path, BuildLbf(spec));
    ASSERT_EQ(ApplyAdvance(path, 1, 1, 4, AdvanceExtent::ThisLobe), kLbfOk);
    LbfImage head;
    ASSERT_EQ(C2HeadRead(path, head), kLbfOk);
    EXPECT_FLOAT_EQ(head.Entries[0].CamCenterLine, 358);
}

// Versions 2 and 3 report success even though nothing can be written. The check is that the file's
// bytes are identical before and after.
TEST(ApplyAdvance, OldVersionFilesKeepTheirBytesAndMissingFilesFail) {
    for (int version : {2, 3}) {
        ScratchDir dir;
        TestFile spec = TwoShaftFile(version);
        const std::string path = dir.Path("old.LBF");
        const auto before = BuildLbf(spec);
        testing::WriteBytes(path, before);
        // Their 26-byte entries have no CamCenterLine: the move cannot be stored.
        EXPECT_EQ(ApplyAdvance(path, 1, 1, 4, AdvanceExtent::EntireEngine), kLbfOk);
        EXPECT_EQ(testing::ReadBytes(path), before) << version;
    }
    // A missing path fails without creating the file. A three-byte file fails and keeps its bytes.
    ScratchDir dir;
    EXPECT_NE(ApplyAdvance(dir.Path("none.LBF"), 1, 1, 4, AdvanceExtent::ThisLobe), kLbfOk);
    EXPECT_FALSE(FileExists(dir.Path("none.LBF")));
    testing::WriteBytes(dir.Path("junk.LBF"), {1, 2, 3});
    EXPECT_NE(ApplyAdvance(dir.Path("junk.LBF"), 1, 1, 4, AdvanceExtent::ThisLobe), kLbfOk);
    EXPECT_EQ(testing::ReadBytes(dir.Path("junk.LBF")), (std::vector<std::uint8_t>{1, 2, 3}));
}

// The fixture loads four lobes from cam.LBF, then lobe {1, 1} from other.LBF, which has identical
// contents. This gives the same shaft and lobe numbers from a second file. `m_before` holds the
// centerlines in load order.
class AdvanceCommand : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = m_dir.Path("cam.LBF");
        testing::WriteBytes(m_path, BuildLbf(TwoShaftFile()));
        TestFile other = TwoShaftFile();
        testing::WriteBytes(m_dir.Path("other.LBF"), BuildLbf(other));
        for (const auto& [shaft, lobe] : {Identity{1, 1}, Identity{1, -1}, Identity{1, 2}, Identity{2, 1}})
            ASSERT_EQ(m_lobes.LoadLBFFile(m_path, shaft, lobe), kLbfOk);
        ASSERT_EQ(m_lobes.LoadLBFFile(m_dir.Path("other.LBF"), 1, 1), kLbfOk);
        for (const CamLobe& lobe : m_lobes.Lobes()) m_before.push_back(lobe.Centerline());
    }
    // Lobe numbering in the workspace starts at 1, hence r - 1. Each value is before minus after,
    // so an advance shows as a positive move.
    std::vector<float> Moves() const {
        std::vector<float> moves;
        for (int r = 1; r <= m_lobes.Count(); ++r) moves.push_back(m_before[static_cast<std::size_t>(r - 1)] - m_lobes.Lobe(r).Centerline());
        return moves;
    }

    ScratchDir m_dir;
    std::string m_path;
    Workspace m_lobes;
    std::vector<float> m_before;
    ScriptedUi m_ui;
};

TEST_F(AdvanceCommand, MovesTheMatchingOpenLobesOfTheSameFileOnly) {
    AdvanceChoice choice;
    auto dialog = [](AdvanceChoice& c) {
        c.Amount = 4;
        c.Extent = AdvanceExtent::ThisCylinder;
        return true;
    };
    // Workspace lobe 1 is {1, 1} of cam.LBF. ThisCylinder moves {1, 1} and {1, -1}. It does not
    // move {1, 2}, shaft 2, or the same identity loaded from other.LBF.
    ASSERT_TRUE(AdvanceRetardCommand(m_lobes, 1, choice, dialog, m_ui));
    const std::vector<float> moves = Moves();
    const std::vector<float> expected = {4, 4, 0, 0, 0};  // I1 and E1 of shaft 1; not shaft 2, not the other file
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(moves[i], expected[i], 1e-3) << i;
    EXPECT_TRUE(m_ui.messages.empty());
    // The file agrees with memory.
    LbfImage head;
    // Entry 1 is {1, -1}, stored as 101, and must now read 97. Entry 2 is {1, 2}, which is outside
    // the cylinder and keeps 102.
    ASSERT_EQ(C2HeadRead(m_path, head), kLbfOk);
    EXPECT_FLOAT_EQ(head.Entries[1].CamCenterLine, 101 - 4);
    EXPECT_FLOAT_EQ(head.Entries[2].CamCenterLine, 102);
}

// An open F lobe moves with its shaft in memory and in its file: reopened, it stands where memory
// put it.
TEST_F(AdvanceCommand, AnFLobeMovesInTheFileAsInMemory) {
    // The F lobe becomes the sixth open lobe, after the five loaded in SetUp, so `f` is 6.
    ASSERT_EQ(m_lobes.LoadLBFFile(m_path, 1, 2001), kLbfOk);
    const int f = m_lobes.Count();
    const float before = m_lobes.Lobe(f).Centerline();
    AdvanceChoice choice;
    auto dialog = [](AdvanceChoice& c) {
        c.Amount = 6;
        c.Extent = AdvanceExtent::ThisCamshaft;
        return true;
    };
    ASSERT_TRUE(AdvanceRetardCommand(m_lobes, 1, choice, dialog, m_ui));
    EXPECT_NEAR(before - m_lobes.Lobe(f).Centerline(), 6, 1e-3);
    // A fresh workspace reads the centerline only from the file. Matching it against memory shows
    // the file was written for the F lobe.
    Workspace reopened;
    ASSERT_EQ(reopened.LoadLBFFile(m_path, 1, 2001), kLbfOk);
    EXPECT_NEAR(reopened.Lobe(1).Centerline(), m_lobes.Lobe(f).Centerline(), 1e-3);
}

// Cancel and a zero amount both reach the dialog, which is why `asked` is 2, yet neither changes
// anything.
TEST_F(AdvanceCommand, RefusesUnfinishedFilesAndDoesNothingOnCancelOrZero) {
    AdvanceChoice choice;
    int asked = 0;
    auto cancel = [&](AdvanceChoice&) { return ++asked, false; };
    auto zero = [&](AdvanceChoice& c) { return ++asked, c.Amount = 0, true; };
    EXPECT_FALSE(AdvanceRetardCommand(m_lobes, 1, choice, cancel, m_ui));
    EXPECT_FALSE(AdvanceRetardCommand(m_lobes, 1, choice, zero, m_ui));
    EXPECT_EQ(asked, 2);

    // The file is rewritten as unfinished after it was loaded. The command then refuses before
    // asking: `asked` stays 2, exactly one message is shown, and no open lobe moves.
    TestFile unfinished = TwoShaftFile();
    unfinished.Finished = false;
    testing::WriteBytes(m_path, BuildLbf(unfinished));
    EXPECT_FALSE(AdvanceRetardCommand(m_lobes, 1, choice, cancel, m_ui));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(m_ui.messages, std::vector<std::string>{kAdvanceNotFinished});
    for (float move : Moves()) EXPECT_EQ(move, 0);
}

// `clamped` starts as the opposite of the expected value, so each case proves the function sets
// it. For example, "4.126" keeps 4.126 but is shown rounded to "4.13". Text that is not a number
// gives 0 and is not clamped.
TEST(AdvanceDialog, AmountBoxClampsAndShowsTwoDecimals) {
    const struct {
        const char* text;
        float value;
        bool clamped;
        const char* shown;
    } cases[] = {{"500", 360, true, "360.00"}, {"-720.5", -360, true, "-360.00"}, {"4.126", 4.126f, false, "4.13"},
                 {"abc", 0, false, "0.00"},    {"-0.5", -0.5f, false, "-0.50"}};
    for (const auto& c : cases) {
        bool clamped = !c.clamped;
        EXPECT_FLOAT_EQ(AdvanceAmountFromText(c.text, clamped), c.value) << c.text;
        EXPECT_EQ(clamped, c.clamped) << c.text;
        EXPECT_EQ(FormatAdvanceAmount(c.value), c.shown) << c.text;
    }
}

// Direction and size in the dialog, a signed amount in the command: advance is the positive one
// (the centerline moves earlier, as ApplyAdvance's tests show). A minus typed out of habit turns
// the chosen direction round.
TEST(AdvanceDialog, DirectionAndSizeMakeTheSignedAmount) {
    const struct {
        const char* text;
        bool advanceChosen;
        bool advance;
        float size;
        bool clamped;
    } cases[] = {{"4", true, true, 4, false},      {"4", false, false, 4, false}, {"-4", true, false, 4, false},
                 {"-4", false, true, 4, false},    {"500", false, false, 360, true}, {"x", false, false, 0, false}};
    for (const auto& c : cases) {
        bool clamped = !c.clamped;
        const AdvanceDirection d = AdvanceSizeFromText(c.text, c.advanceChosen, clamped);
        EXPECT_EQ(d.Advance, c.advance) << c.text;
        EXPECT_FLOAT_EQ(d.Size, c.size) << c.text;
        EXPECT_EQ(clamped, c.clamped) << c.text;
        EXPECT_FLOAT_EQ(JoinAdvance(d), c.advance ? c.size : -c.size) << c.text;
    }
    // Zero splits as an advance of size 0, so a zero amount keeps the advance direction.
    EXPECT_FALSE(SplitAdvance(-2.5f).Advance);
    EXPECT_FLOAT_EQ(SplitAdvance(-2.5f).Size, 2.5f);
    EXPECT_TRUE(SplitAdvance(0).Advance);
    // A retard of 3 joins to -3, and AdvancedCenterline(110, -3) gives 113, a later centerline.
    EXPECT_FLOAT_EQ(AdvancedCenterline(110, JoinAdvance({false, 3})), 113);  // retard: later
}

}  // namespace
}  // namespace ridgeline
