// Reading the open lobes of a lobe data file again after undo or redo put the file back.

#include "workspace/file_lobes_reload.h"

#include <gtest/gtest.h>

#include "lobe/lbf_error.h"
#include "storage/lobe_data_file.h"
#include "support/lbf_test_files.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

// After undo put a file back: its open lobes show the file's values again, everything else stays.
TEST(FileLobesReload, OpenLobesOfTheFileAreReadAgain) {
    testing::ScratchDir dir;
    const std::string path = dir.Path("cam.LBF");
    const std::string other = dir.Path("other.LBF");
    testing::TestFile spec;
    spec.Lobes = {testing::MakeLobe(1, 1, 1), testing::MakeLobe(1, -1, 2)};
    testing::WriteBytes(path, testing::BuildLbf(spec));
    testing::WriteBytes(other, testing::BuildLbf(spec));
    const std::vector<std::uint8_t> original = testing::ReadBytes(path);
    Workspace ws;
    ASSERT_EQ(ws.LoadLBFFile(path, 1, 1), kLbfOk);
    ASSERT_EQ(ws.LoadLBFFile(other, 1, 1), kLbfOk);
    ASSERT_EQ(ws.LoadLBFFile(path, 1, -1), kLbfOk);
    ws.Lobe(1).Mate = 3;
    ws.Row(1).Tagged = false;
    for (int row : {1, 2, 3}) {
        ws.Lobe(row).Lash = 0.05f;
        ws.Lobe(row).Smoothing = 11;
        ws.Lobe(row).Dirty = 2;
    }
    ASSERT_EQ(C2UpdateFileW(ws.Lobe(1), 2), kLbfOk);
    testing::WriteBytes(path, original);

    EXPECT_EQ(ReloadFileLobes(ws, path), 2);
    for (int row : {1, 3}) {
        EXPECT_FLOAT_EQ(ws.Lobe(row).Lash, 0.01f);  // as MakeLobe wrote it
        EXPECT_EQ(ws.Lobe(row).Smoothing, 3);
        EXPECT_EQ(ws.Lobe(row).Dirty, 0);
    }
    EXPECT_EQ(ws.Lobe(1).LobeNumber, 1);
    EXPECT_EQ(ws.Lobe(3).LobeNumber, -1);
    EXPECT_EQ(ws.Lobe(1).Mate, 3);
    EXPECT_FALSE(ws.Row(1).Tagged);
    EXPECT_FLOAT_EQ(ws.Lobe(2).Lash, 0.05f);  // another file's lobe keeps its unsaved change
    EXPECT_EQ(ReloadFileLobes(ws, dir.Path("none.LBF")), 0);
}

}  // namespace
}  // namespace ridgeline
