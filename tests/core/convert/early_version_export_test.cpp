// Export of lobe data files to the early version: the file written, the dialog's enabling rule,
// the overwrite question, failures and the closing status.

#include <gtest/gtest.h>

#include "support/lbf_test_files.h"
#include "convert/early_version_export.h"
#include "support/convert_test_support.h"
#include "storage/lbf_image.h"
#include "storage/lobe_data_file.h"

namespace ridgeline {
namespace {

using convert_testing::ScriptedUi;
using testing::BuildLbf;
using testing::MakeLobe;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::TestFile;

// Lobes 1, -1 and 2 with seeds 0, 1 and 2, so every lobe has different data. MeasuredCL is 51.5,
// 49.5 and 52.5, the cam centerline is twice that, and the raw ends are -60 and 61.
TestFile ThreeLobes() {
    TestFile f;
    f.Notes = "CAM FROM THE SHOP";
    f.CylinderCount = 2;
    int seed = 0;
    for (int lobe : {1, -1, 2}) {
        testing::TestLobe l = MakeLobe(1, static_cast<std::int16_t>(lobe), seed++);
        l.MeasuredCL = 50.5f + static_cast<float>(lobe);
        l.CamCenterLine = 2 * l.MeasuredCL;
        l.RawOpen = -60;
        l.RawClose = 61;
        f.Lobes.push_back(l);
    }
    return f;
}

// Version 3 is the early format. Each lobe's entry is re-read in full with C2Read, and its raw
// grid is compared degree by degree with the source, which starts at index 0 for -180.
TEST(EarlyVersionExport, WritesEveryLobeWithTheNotesInVersionC) {
    ScratchDir dir;
    const TestFile spec = ThreeLobes();
    testing::WriteBytes(dir.Path("CAM.LBF"), BuildLbf(spec));
    ASSERT_EQ(ExportEarlyVersionFile(dir.Path("CAM.LBF"), dir.Path("OLD.LBF")), kLbfOk);
    LbfImage head;
    ASSERT_EQ(C2HeadRead(dir.Path("OLD.LBF"), head), kLbfOk);
    EXPECT_EQ(head.Header.Version, 3);
    EXPECT_TRUE(head.Header.Finished);
    EXPECT_EQ(head.Header.Notes.substr(0, 17), "CAM FROM THE SHOP");
    ASSERT_EQ(head.Entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(head.Entries[i].LobeNumber, spec.Lobes[i].Lobe);
        EXPECT_FLOAT_EQ(head.Entries[i].MeasuredCL, spec.Lobes[i].MeasuredCL);
        EXPECT_EQ(head.Entries[i].RawOpenDeg, -60);
        MeasurementSetup setup;
        std::array<ValveTrainAdj, 2> vts;
        CurveGrid raw;
        ContentsEntry e = head.Entries[i];
        // C2Read takes the entry as found in the written contents.
        ASSERT_EQ(C2Read(dir.Path("OLD.LBF"), setup, vts, raw, e), kLbfOk);
        for (int d = -180; d < 180; ++d) ASSERT_EQ(raw[d], spec.Lobes[i].Raw[static_cast<std::size_t>(d + 180)]) << d;
    }
}

// A source with no lobes must fail and leave an existing destination's bytes as they were. A
// missing source must leave neither the destination nor its .part file.
TEST(EarlyVersionExport, FailureLeavesTheDestinationAsItWas) {
    ScratchDir dir;
    TestFile empty = ThreeLobes();
    empty.Lobes.clear();
    testing::WriteBytes(dir.Path("EMPTY.LBF"), BuildLbf(empty));
    testing::WriteBytes(dir.Path("KEEP.LBF"), {1, 2, 3});
    EXPECT_NE(ExportEarlyVersionFile(dir.Path("EMPTY.LBF"), dir.Path("KEEP.LBF")), kLbfOk);
    EXPECT_EQ(ReadBytes(dir.Path("KEEP.LBF")), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_NE(ExportEarlyVersionFile(dir.Path("MISSING.LBF"), dir.Path("NEW.LBF")), kLbfOk);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("NEW.LBF")));
    EXPECT_FALSE(std::filesystem::exists(dir.Path("NEW.LBF.part")));
}

TEST(EarlyVersionExport, ConvertButtonNeedsTwoDifferentFolders) {
    const struct {
        const char *source, *dest;
        bool enabled;
    } cases[] = {{"/data/LBF/", "/data/OLD/", true}, {"/data/LBF/", " /DATA/lbf/ ", false}, {"", "", false}};
    for (const auto& c : cases) EXPECT_EQ(CanExportEarlyVersion(c.source, c.dest), c.enabled) << c.dest;
}

TEST(EarlyVersionExport, BatchAsksBeforeReplacingReportsFailuresAndCounts) {
    ScratchDir src, dst;
    testing::WriteBytes(src.Path("A.LBF"), BuildLbf(ThreeLobes()));
    testing::WriteBytes(src.Path("B.LBF"), BuildLbf(ThreeLobes()));
    testing::WriteBytes(src.Path("BAD.LBF"), {9, 9});
    testing::WriteBytes(src.Path("C.LBF"), BuildLbf(ThreeLobes()));
    testing::WriteBytes(dst.Path("A.LBF"), {7});
    testing::WriteBytes(dst.Path("B.LBF"), {8});
    ScriptedUi ui;
    // The answers are taken in order, one per question. Cancel, given at BAD's error question,
    // stops the batch before C.
    ui.answers = {Answer::No, Answer::Yes, Answer::Cancel};  // keep A, replace B, stop at BAD
    // Path("") gives the folder itself.
    const std::string srcFolder = src.Path(""), dstFolder = dst.Path("");
    // The count is 1: A was kept, B was replaced, and the batch stopped before C.
    EXPECT_EQ(ExportEarlyVersionFiles(srcFolder, {"A.LBF", "B.LBF", "BAD.LBF", "C.LBF"}, dstFolder, ui), 1);
    EXPECT_EQ(ui.questions, (std::vector<std::string>{"A.LBF exists in the destination folder.  Overwrite existing file?",
                                                      "B.LBF exists in the destination folder.  Overwrite existing file?",
                                                      "An error occured while trying to convert BAD.LBF"}));
    EXPECT_EQ(ReadBytes(dst.Path("A.LBF")), std::vector<std::uint8_t>{7});
    LbfImage head;
    EXPECT_EQ(C2HeadRead(dst.Path("B.LBF"), head), kLbfOk);
    EXPECT_FALSE(std::filesystem::exists(dst.Path("C.LBF")));
    // The closing status is the only plain message, shown with the title "Status".
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Operation Finished.  1 files exported."});
    EXPECT_EQ(ui.titles, std::vector<std::string>{"Status"});
}

}  // namespace
}  // namespace ridgeline
