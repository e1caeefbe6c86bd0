#include "workspace/lobe_save_as.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/report_test_support.h"
#include "storage/lobe_data_file.h"
#include "workspace/workspace.h"
#include "support/scratch_dir.h"

namespace ridgeline {
namespace {

using report_test::MakeLobe;
using report_test::SampleLobe;

class LobeSaveAsTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldPath = (root / "OLD.LBF").string();
        newPath = (root / "NEW.LBF").string();
        for (int n : {1, -1, 2}) {
            SampleLobe spec;
            spec.lobeNumber = n;
            CamLobe lobe = MakeLobe(spec);
            ASSERT_EQ(C2DataWrite(lobe, oldPath), kLbfOk);
        }
    }

    testing::ScratchDir scratch;
    const std::filesystem::path root = scratch.Root();
    std::string oldPath, newPath;
    report_test::RecordingUi ui;
};

TEST_F(LobeSaveAsTest, CopiesOnlyTheChosenLobesAndMovesTheirOpenLobes) {
    std::vector<SaveAsLobe> lobes;
    ASSERT_TRUE(ReadSaveAsLobes(oldPath, lobes));
    ASSERT_EQ(lobes.size(), 3u);
    EXPECT_EQ(lobes[1].Id, CNo2LobeIDString(-1));

    Workspace ws;
    ASSERT_EQ(ws.LoadLBFFile(oldPath, lobes[0].Shaft, 1), kLbfOk);
    ASSERT_EQ(ws.LoadLBFFile(oldPath, lobes[1].Shaft, -1), kLbfOk);
    ws.Lobe(1).Lash = 0.02f;
    ws.Lobe(1).Dirty = 2;

    ASSERT_TRUE(CopyLobesToNewFile(ws, oldPath, newPath, lobes, {true, false, true}, ui));
    EXPECT_TRUE(ui.messages.empty());
    std::vector<SaveAsLobe> copied;
    ASSERT_TRUE(ReadSaveAsLobes(newPath, copied));
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0].Lobe, 1);
    EXPECT_EQ(copied[1].Lobe, 2);
    // The chosen open lobe now belongs to the new file, its change written there; the other stays.
    EXPECT_EQ(ws.Lobe(1).PathFile, newPath);
    EXPECT_EQ(ws.Lobe(1).Dirty, 0);
    EXPECT_NE(ws.Row(1).DisplayName.find("NEW"), std::string::npos);
    EXPECT_EQ(ws.Lobe(2).PathFile, oldPath);
    CamLobe reread;
    ASSERT_EQ(C2DataRead(reread, newPath, lobes[0].Shaft, 1, ws.Settings()), kLbfOk);
    EXPECT_FLOAT_EQ(reread.Lash, 0.02f);
    std::vector<SaveAsLobe> old;
    ASSERT_TRUE(ReadSaveAsLobes(oldPath, old));
    EXPECT_EQ(old.size(), 3u);  // the old file is untouched
}

TEST_F(LobeSaveAsTest, MissingOldFileFails) {
    std::vector<SaveAsLobe> lobes;
    EXPECT_FALSE(ReadSaveAsLobes((root / "NONE.LBF").string(), lobes));
    Workspace ws;
    EXPECT_FALSE(CopyLobesToNewFile(ws, (root / "NONE.LBF").string(), newPath, {}, {}, ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "An error occurred while writing to file\r" + newPath);
}

}  // namespace
}  // namespace ridgeline
