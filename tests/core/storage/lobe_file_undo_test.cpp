// Undo and redo of lobe data file edits: the real edits (list values, lobe editor, advance, keyed
// lift) put back byte for byte, the refusals that leave a file alone, and the history's limits.

#include <gtest/gtest.h>

#include <functional>

#include "convert/advance.h"
#include "convert/lobe_editor_model.h"
#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "storage/lobe_data_file.h"
#include "storage/lobe_file_undo_step.h"
#include "storage/undo_limits.h"
#include "support/convert_test_support.h"
#include "support/lbf_test_files.h"
#include "util/file_io.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

using namespace ridgeline::testing;

// A finished version-I file with three lobes of known values (lash 0.01, rocker ratio 1.5,
// smoothing 3), opened in a workspace.
class LobeFileUndo : public ::testing::Test {
public:  // the table of edits below reaches the fixture through its lambdas
    // The bytes kept in m_original are read back from disk after writing, so every later
    // comparison and restore uses exactly what the workspace loaded.
    void SetUp() override {
        TestFile spec;
        spec.Notes = "shop notes";
        spec.Lobes = {MakeLobe(1, 1, 1), MakeLobe(1, -1, 2), MakeLobe(1, 2, 3)};
        WriteBytes(m_path, BuildLbf(spec));
        m_original = ReadBytes(m_path);
        ASSERT_EQ(m_lobes.LoadLBFFile(m_path, 1, -1), kLbfOk);
    }
    // Clears any write fault hook a test installed, so a failing hook cannot leak into the tests
    // that follow.
    void TearDown() override { SetWriteFaultHook({}); }

    // The list's way of changing a value with Auto-Save on: into the lobe, curves again, file.
    void ListEdit(const std::function<void(CamLobe&)>& change) {
        // Edits lobe 1 in memory, then DataCalc recomputes its curves from the changed values and
        // the workspace settings before the write, so the file gets both the new value and the
        // curves that follow from it.
        CamLobe& lobe = m_lobes.Lobe(1);
        change(lobe);
        DataCalc(lobe, m_lobes.Settings());
        ASSERT_EQ(C2UpdateFileW(lobe, 2), kLbfOk);
    }
    // Snapshots the file, runs the edit, then snapshots again. EXPECT rather than ASSERT is used
    // here because gtest's ASSERT macros can only appear in functions returning void.
    LobeFileUndoStep EditedStep(const std::function<void()>& edit) {
        std::optional<LobeFileUndoStep> step = LobeFileUndoStep::Before(m_path);
        EXPECT_TRUE(step.has_value());
        edit();
        EXPECT_TRUE(step->TakeAfter());
        return *step;
    }

    // m_dir is declared before m_path so it is built first: m_path's initializer calls m_dir.Path.
    ScratchDir m_dir;
    std::string m_path = m_dir.Path("cam.LBF");
    std::vector<std::uint8_t> m_original;
    Workspace m_lobes;
    // Scripted user interface handed to the lobe editor's Ok in the "lobe editor" edit.
    convert_testing::ScriptedUi m_ui;
};

// Each entry names an edit and runs it against the fixture. The loop checks that one undo step
// restores the original bytes, that redo brings back the edited bytes, and that undo works again
// after a redo.
TEST_F(LobeFileUndo, EveryEditIsPutBackAndDoneAgainByteForByte) {
    const std::pair<const char*, std::function<void(LobeFileUndo&)>> edits[] = {
        {"lash", [](LobeFileUndo& t) { t.ListEdit([](CamLobe& l) { l.Lash = 0.02f; }); }},
        {"rocker ratio", [](LobeFileUndo& t) { t.ListEdit([](CamLobe& l) { l.RockerRatio = 1.7f; }); }},
        {"centerline", [](LobeFileUndo& t) { t.ListEdit([](CamLobe& l) { l.SetCenterline(-108); }); }},
        {"smoothing", [](LobeFileUndo& t) { t.ListEdit([](CamLobe& l) { l.Smoothing = 7; }); }},
        {"keyed lift",
         [](LobeFileUndo& t) {
             CamLobe& lobe = t.m_lobes.Lobe(1);
             // Keyed lift changes the first raw lift value directly, with no DataCalc pass, unlike
             // the list edits.
             lobe.Raw()[0] += 0.001f;
             ASSERT_EQ(C2UpdateFileW(lobe, 1), kLbfOk);
         }},
        {"lobe editor",
         [](LobeFileUndo& t) {
             LobeEditorModel editor(t.m_lobes, 1);
             LobeEditorEntries e = editor.Entries();
             e.Lash = 0.03f;
             e.Notes = "NEW NOTES";
             // Ok must report Closed, showing the editor accepted the entries and wrote the file.
             ASSERT_EQ(editor.Ok(e, true, t.m_ui), EditorOkResult::Closed);
         }},
        {"advance",
         [](LobeFileUndo& t) {
             ASSERT_EQ(ApplyAdvance(t.m_path, 1, -1, 4, AdvanceExtent::EntireEngine), kLbfOk);
         }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        // Rewrites the original bytes before each edit, so every case starts from the same file
        // even if an earlier case stopped on a failed assertion.
        WriteBytes(m_path, m_original);
        const LobeFileUndoStep step = EditedStep([&] { edit(*this); });
        const std::vector<std::uint8_t> edited = ReadBytes(m_path);
        ASSERT_NE(edited, m_original);
        // The step holds a full copy of the file from before the edit and another from after it,
        // so for example 500 original bytes and 520 edited bytes give 1020.
        EXPECT_EQ(step.HeldBytes(), m_original.size() + edited.size());

        EXPECT_TRUE(step.Undo().Ok);
        EXPECT_EQ(ReadBytes(m_path), m_original);
        EXPECT_TRUE(step.Redo().Ok);
        EXPECT_EQ(ReadBytes(m_path), edited);
        EXPECT_TRUE(step.Undo().Ok);
        EXPECT_EQ(ReadBytes(m_path), m_original);
    }
}

TEST_F(LobeFileUndo, AFileChangedOutsideOrGoneIsRefusedAndLeftAlone) {
    const LobeFileUndoStep step = EditedStep([&] { ListEdit([](CamLobe& l) { l.Lash = 0.02f; }); });

    // Changed by something else since the edit: neither undo nor redo writes.
    std::vector<std::uint8_t> outside = ReadBytes(m_path);
    // Flipping the last byte gives a file that matches neither the before snapshot nor the after
    // snapshot.
    outside.back() ^= 0xFF;
    WriteBytes(m_path, outside);
    // Both directions are refused. The message names the file, and the bytes on disk stay exactly
    // as the outside change left them.
    for (const UndoOutcome& refused : {step.Undo(), step.Redo()}) {
        EXPECT_FALSE(refused.Ok);
        EXPECT_NE(refused.Message.find("was changed since this edit"), std::string::npos) << refused.Message;
        EXPECT_NE(refused.Message.find(m_path), std::string::npos);
        EXPECT_EQ(ReadBytes(m_path), outside);
    }

    // Redo after an undo expects the bytes before the edit.
    WriteBytes(m_path, m_original);
    // With the original bytes back, the file matches the before snapshot, so redo writes. A second
    // redo then finds the edited bytes instead of the before bytes and is refused.
    EXPECT_TRUE(step.Redo().Ok);
    EXPECT_FALSE(step.Redo().Ok);

    std::filesystem::remove(m_path);
    // When the file is gone, undo refuses with a not-found message and does not create the file
    // again.
    const UndoOutcome gone = step.Undo();
    EXPECT_FALSE(gone.Ok);
    EXPECT_EQ(gone.Message, "Can not undo: the lobe data file " + m_path + " was not found.");
    EXPECT_FALSE(std::filesystem::exists(m_path));
}

TEST_F(LobeFileUndo, AFailedWriteKeepsTheFileAsItWas) {
    const LobeFileUndoStep step = EditedStep([&] { ListEdit([](CamLobe& l) { l.Smoothing = 9; }); });
    const std::vector<std::uint8_t> edited = ReadBytes(m_path);
    // The hook returns false for every path, so every write fails. The undo must report the
    // failure and leave the edited bytes in place.
    SetWriteFaultHook([](const std::string&) { return false; });
    const UndoOutcome failed = step.Undo();
    EXPECT_FALSE(failed.Ok);
    EXPECT_NE(failed.Message.find("could not be written"), std::string::npos);
    EXPECT_EQ(ReadBytes(m_path), edited);
}

TEST_F(LobeFileUndo, NoStepWithoutAFileOrWithoutAChange) {
    // Before gives no step when there is no file to snapshot.
    EXPECT_FALSE(LobeFileUndoStep::Before(m_dir.Path("none.LBF")).has_value());

    std::optional<LobeFileUndoStep> unchanged = LobeFileUndoStep::Before(m_path);
    ASSERT_TRUE(unchanged.has_value());
    // TakeAfter is false when the file is unchanged since Before, so no step is made for an edit
    // that wrote nothing new.
    EXPECT_FALSE(unchanged->TakeAfter());

    std::optional<LobeFileUndoStep> deleted = LobeFileUndoStep::Before(m_path);
    std::filesystem::remove(m_path);
    // TakeAfter is also false when the file was removed between Before and TakeAfter.
    EXPECT_FALSE(deleted->TakeAfter());
}

// OldestStepsOverLimits returns how many of the oldest steps to drop. Judging by the cases, the
// first limit caps the step count and the second caps total bytes. Counting from the newest step,
// steps are kept while the running total fits. In the middle case, {1,1,25,4,4} with a 32-byte
// budget gives 4, then 8, then 33, which is over 32. The cut falls at the 25, so 3 steps are
// dropped. The newest step stays even when it alone is over the byte budget.
TEST(UndoLimits, TheOldestStepsGoFirst) {
    struct Case {
        const char* name;
        std::vector<std::size_t> sizes;  // oldest first
        UndoLimits limits;
        std::size_t dropped;
    };
    const Case cases[] = {
        {"within both", {10, 10, 10}, {3, 30}, 0},
        {"one step too many", {10, 10, 10, 10}, {3, 1000}, 1},
        {"bytes over", {50, 10, 10, 10}, {10, 30}, 1},
        {"newest alone fills the budget", {5, 5, 30}, {10, 30}, 2},
        {"newest alone too large stays", {5, 5, 40}, {10, 30}, 2},
        {"a large step in the middle cuts there", {1, 1, 25, 4, 4}, {10, 32}, 3},
        {"nothing kept yet", {}, {10, 30}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OldestStepsOverLimits(c.sizes, c.limits), c.dropped) << c.name;
    }
}

}  // namespace
}  // namespace ridgeline
