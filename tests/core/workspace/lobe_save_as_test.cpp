/*
 * Tests Save Lobe As: proposing a target path for an open lobe, refusing to write over a CSV
 * lobe's own file, and copying a chosen subset of lobes from one lobe data file to a new one. Each
 * test starts from a scratch OLD.LBF that SetUp fills with lobes 1, -1 and 2 by three C2DataWrite
 * calls to the same path. The workspace loads its lobes from that file. RecordingUi collects every
 * message the functions show, so an empty list means none was shown.
 */
#include "workspace/lobe_save_as.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "lobe/lbf_error.h"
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
    // This initializer uses scratch, so scratch must stay declared above root; members are built
    // in declaration order.
    const std::filesystem::path root = scratch.Root();
    std::string oldPath, newPath;
    report_test::RecordingUi ui;
};

TEST_F(LobeSaveAsTest, ProposesTheLobeFileOrForACsvLobeALobeFileOfItsName) {
    const std::string csv = (root / "RUN.CSV").string();
    // A lobe whose PathFile is a CSV file has no lobe data file of its own.
    std::ofstream(csv) << "Degree,4000,\r\n";
    Workspace ws;
    ASSERT_EQ(ws.LoadLBFFile(oldPath, 1, 1), kLbfOk);
    CamLobe spintron;
    spintron.PathFile = csv;
    ws.AddLobe(spintron);
    ws.Row(2).DisplayName = "RUN - 4000 RPM";
    const std::string lbfFolder = (root / "LBF").string() + "/";

    // A lobe read from a lobe data file is proposed its own file. A CSV lobe is proposed its row's
    // display name plus .LBF in the given folder.
    EXPECT_EQ(SaveLobeAsProposal(ws, 1, lbfFolder, ui), oldPath);
    EXPECT_EQ(SaveLobeAsProposal(ws, 2, lbfFolder, ui), lbfFolder + "RUN - 4000 RPM.LBF");
    EXPECT_TRUE(ui.messages.empty());

    // Accepting a CSV file (the lobe's own) writes nothing over it.
    std::string message;
    // The call returns kLbfCsvLobe, sets the message, and leaves both PathFile and the CSV
    // contents as they were.
    EXPECT_EQ(DoSaveAsCsvLobe(ws.Lobe(2), csv, message), kLbfCsvLobe);
    EXPECT_EQ(message, "Lobe data are not written over the CSV file " + csv + ".");
    EXPECT_EQ(ws.Lobe(2).PathFile, csv);
    std::ifstream in(csv);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Degree,4000,\r\n");

    // A lobe whose file is gone: the message names that file, nothing is proposed.
    std::filesystem::remove(oldPath);
    // Once the lobe's file is gone, the function returns nullopt and shows exactly one message.
    EXPECT_EQ(SaveLobeAsProposal(ws, 1, lbfFolder, ui), std::nullopt);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Save Lobe As failed because " + oldPath + "was not found.");
}

TEST_F(LobeSaveAsTest, CopiesOnlyTheChosenLobesAndMovesTheirOpenLobes) {
    std::vector<SaveAsLobe> lobes;
    ASSERT_TRUE(ReadSaveAsLobes(oldPath, lobes));
    ASSERT_EQ(lobes.size(), 3u);
    EXPECT_EQ(lobes[1].Id, CNo2LobeIDString(-1));

    Workspace ws;
    // The shaft comes from the listing. Lobes 1 and -1 open as rows 1 and 2.
    ASSERT_EQ(ws.LoadLBFFile(oldPath, lobes[0].Shaft, 1), kLbfOk);
    ASSERT_EQ(ws.LoadLBFFile(oldPath, lobes[1].Shaft, -1), kLbfOk);
    // A nonzero Dirty marks row 1 as unsaved, so the copy must write its Lash change into the new
    // file and clear the flag.
    ws.Lobe(1).Lash = 0.02f;
    ws.Lobe(1).Dirty = 2;

    // The mask picks the first and third listed lobes (1 and 2) and skips -1. The new file
    // therefore lists lobes 1 and 2, in that order.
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
    // Reading lobe 1 back from the new file shows the edited lash, which proves the change went
    // there.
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
    // When the old file is missing, the copy fails and reports a write error that names the new
    // path.
    EXPECT_FALSE(CopyLobesToNewFile(ws, (root / "NONE.LBF").string(), newPath, {}, {}, ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "An error occurred while writing to file\r" + newPath);
}

}  // namespace
}  // namespace ridgeline
