/*
 * Tests the open-lobes chooser. BuildOpenLobesList scans a folder's lobe data files into one
 * header row per file plus one row per lobe, and marks the lobes the workspace already holds.
 * OpenChosenLobes loads the chosen rows and skips header rows and open lobes. In each test the
 * folder holds CAM.LBF with lobes 1, -1 and -203, and every lobe carries the same notes.
 */
#include "workspace/open_lobes_list.h"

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

class OpenLobesListTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = (root / "CAM.LBF").string();
        for (int n : {1, -1, -203}) {
            SampleLobe spec;
            spec.lobeNumber = n;
            spec.notes = "Ground for the night race";
            ASSERT_EQ(C2DataWrite(MakeLobe(spec), path), kLbfOk);
        }
    }

    testing::ScratchDir scratch;
    const std::filesystem::path root = scratch.Root();
    std::string path;
};

TEST_F(OpenLobesListTest, OpenLobesAreMarkedAndNotOpenedAgain) {
    Workspace ws;
    // The list has four rows: the file header, then three lobe rows. rows[1] is the first lobe
    // row, and its Shaft is used to open lobe 1 directly.
    std::vector<OpenLobesRow> rows = BuildOpenLobesList(root.string(), ws);
    ASSERT_EQ(rows.size(), 4u);
    const int shaft = rows[1].Shaft;
    ASSERT_EQ(ws.LoadLBFFile(path, shaft, 1), kLbfOk);

    rows = BuildOpenLobesList(root.string(), ws);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].Header);
    // A header row's text is the file name padded with spaces to 30 characters.
    EXPECT_EQ(rows[0].Text, std::string("CAM.LBF").append(23, ' '));
    int marked = 0;
    for (const OpenLobesRow& r : rows) {
        if (r.Header) continue;
        // Each lobe row has a fixed width of 34, and only an open lobe's row starts with '*'.
        EXPECT_EQ(r.Text.size(), 34u);
        EXPECT_EQ(r.AlreadyOpen, r.Lobe == 1);
        EXPECT_EQ(r.Text.front() == '*', r.AlreadyOpen);
        marked += r.AlreadyOpen ? 1 : 0;
    }
    EXPECT_EQ(marked, 1);

    // Choosing every row opens the two lobes not open yet; E3b opens as -203.
    EXPECT_EQ(OpenChosenLobes(ws, rows, {0, 1, 2, 3}), 2);
    ASSERT_EQ(ws.Count(), 3);
    std::vector<int> numbers;
    for (const CamLobe& l : ws.Lobes()) numbers.push_back(l.LobeNumber);
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), -203), numbers.end());
    EXPECT_EQ(ws.Highlighted(), 3);
    EXPECT_EQ(ws.Reference(), 1);
}

TEST_F(OpenLobesListTest, HeaderRowOpensNothingAndShowsTheFileNotes) {
    Workspace ws;
    const std::vector<OpenLobesRow> rows = BuildOpenLobesList(root.string(), ws);
    EXPECT_EQ(OpenChosenLobes(ws, rows, {0}), 0);
    EXPECT_EQ(ws.Count(), 0);
    // FileOfRow on a header row gives that file's path. NotesOfFile returns the file's notes, or
    // an error text when the file cannot be read.
    EXPECT_EQ(FileOfRow(rows, 0), path);
    EXPECT_EQ(NotesOfFile(FileOfRow(rows, 0)).substr(0, 25), "Ground for the night race");
    EXPECT_EQ(NotesOfFile((root / "NONE.LBF").string()), "*** ERROR READING FILE ***");
    // A folder path with no lobe files gives no rows at all.
    EXPECT_TRUE(BuildOpenLobesList((root / "empty").string(), ws).empty());
}

TEST_F(OpenLobesListTest, ListingReportsProgressAndStopsWhenCancelled) {
    std::filesystem::copy_file(path, root / "BCAM.LBF");
    std::filesystem::copy_file(path, root / "CCAM.LBF");
    Workspace ws;
    std::vector<std::pair<int, int>> calls;
    // The callback receives (files done, total files) before each file is read, and returning
    // false stops the scan. Three files give three calls and 3 × 4 = 12 rows.
    const auto all = BuildOpenLobesList(root.string(), ws, [&](int done, int total) {
        calls.emplace_back(done, total);
        return true;
    });
    EXPECT_EQ(all.size(), 12u);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));

    // Cancelled after the first file: its rows stay, the other files are not read.
    const auto first = BuildOpenLobesList(root.string(), ws, [](int done, int) { return done < 1; });
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].Path, (root / "BCAM.LBF").string());
}

}  // namespace
}  // namespace ridgeline
