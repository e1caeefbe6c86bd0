#include "program/dialog_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "workspace/file_name_request.h"
#include "support/scratch_dir.h"

namespace ridgeline {
namespace {

class DialogStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folders.CreateMissing());
        std::filesystem::create_directories(program);
        std::filesystem::create_directories(elsewhere);
    }
    testing::ScratchDir scratch;
    const DataFolders folders = DataFolders::Under(scratch.Folder() + "data");
    const std::string program = scratch.Folder() + "prog/";
    const std::string elsewhere = scratch.Folder() + "mine/";
};

TEST_F(DialogStartTest, EachKindStartsInItsFolderOfTheDataRoot) {
    const std::string root = folders.Root;
    const std::pair<int, std::string> kinds[] = {
        {kFileLobeResults, root + "LBF/"},        {kFileLobeSaveAs, root + "LBF/"},
        {kFileReport, root + "Reports/"},         {kFileSetupOpen, root + "CDF/"},
        {kFileSetupSave, root + "CDF/"},          {kFileProjectOpen, root + "PRJ/"},
        {kFileProjectSave, root + "PRJ/"},        {kFileDrDrExhaust, root + "DrDr/"},
        {kFileS96, root + "S96/"},                {kFileGraphImage, root + "Graph Captures/"},
        {kFileCamMotion, root},                   {kFileRawData, root},
        {kFileToleranceSave, root + "Tolerances/"}, {kFileToleranceOpen, root + "Tolerances/"},
        {kFileBatchStats, root + "Statistics/"},  {kFileEndView, root + "End Views/"},
        {kFileCertificates, root + "Certificates/"},
    };
    for (const auto& [kind, folder] : kinds) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(KindFolder(kind, folders), folder);
        // Nothing remembered, or the program's own folder (where the defaults put a few files):
        // the kind's folder, with the remembered name.
        EXPECT_EQ(DialogStartPath(kind, "", folders, program), folder);
        EXPECT_EQ(DialogStartPath(kind, program, folders, program), folder);
        EXPECT_EQ(DialogStartPath(kind, program + "OUT.TXT", folders, program), folder + "OUT.TXT");
        EXPECT_EQ(DialogStartPath(kind, "OUT.TXT", folders, program), folder + "OUT.TXT");
    }
}

TEST_F(DialogStartTest, ALastFileInAFolderThatIsThereStaysOtherwiseItsNameMoves) {
    EXPECT_EQ(DialogStartPath(kFileReport, elsewhere + "R.TXT", folders, program), elsewhere + "R.TXT");
    EXPECT_EQ(DialogStartPath(kFileReport, "  " + elsewhere + "  ", folders, program), elsewhere);
    EXPECT_EQ(DialogStartPath(kFileReport, "/no/such/folder/R.TXT", folders, program), folders.Reports + "R.TXT");
    // The program folder without its trailing separator is still the program folder.
    EXPECT_EQ(DialogStartPath(kFileReport, scratch.Folder() + "prog//R.TXT", folders, program), folders.Reports + "R.TXT");
    // A kind whose folder was removed starts in the data root.
    std::filesystem::remove(folders.Reports);
    EXPECT_EQ(DialogStartPath(kFileReport, "R.TXT", folders, program), folders.Root + "R.TXT");
}

TEST_F(DialogStartTest, MeasureProposesAFileNoOneHasYet) {
    auto touch = [](const std::string& path) { std::ofstream(path) << "x"; };
    // The last keyed file is not proposed again: the next free name after it.
    touch(folders.Lbf + "CAM09.LBF");
    touch(folders.Lbf + "CAM10.LBF");
    EXPECT_EQ(ProposedMeasureFile(folders.Lbf + "CAM09.LBF", folders, program), folders.Lbf + "CAM11.LBF");
    // A last file that was never written is free already.
    EXPECT_EQ(ProposedMeasureFile(elsewhere + "RUN7.LBF", folders, program), elsewhere + "RUN7.LBF");
    // The factory default (the program's folder) and a bare folder: a numbered name in LBF.
    touch(folders.Lbf + "LBF00001.LBF");
    EXPECT_EQ(ProposedMeasureFile(program, folders, program), folders.Lbf + "LBF00002.LBF");
    EXPECT_EQ(ProposedMeasureFile("", folders, program), folders.Lbf + "LBF00002.LBF");
    EXPECT_EQ(ProposedMeasureFile(elsewhere, folders, program), elsewhere + "LBF00001.LBF");
}

}  // namespace
}  // namespace ridgeline
