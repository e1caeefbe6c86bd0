// Changing lobe data files in place: update and version upgrade, delete, rename, table write-back,
// finishing; and that a failed write leaves the old file untouched.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/lbf_test_files.h"
#include "lobe/cam_lobe.h"
#include "storage/lbf_upgrade.h"
#include "storage/lobe_data_file.h"
#include "util/file_io.h"

namespace ridgeline {
namespace {

using namespace ridgeline::testing;

// Writes the built file bytes into the scratch folder and returns its path for the C2 calls.
std::string WriteTestFile(const ScratchDir& dir, const std::string& name, const TestFile& spec) {
    const std::string path = dir.Path(name);
    WriteBytes(path, BuildLbf(spec));
    return path;
}

// The header radii 0.4375 and 0.8125 differ from the 0.375 and 0.5 used for files older than
// version C, so the upgrade test can tell which pair a record was given.
TestFile ThreeLobes(int version) {
    TestFile spec;
    spec.Version = version;
    spec.FollowerRadius = 0.4375;
    spec.BaseCircleRadius = 0.8125;
    spec.PerShaft = {1, 2, 3, 4, 5, 6, 7, 8};
    spec.Notes = "old notes";
    spec.Lobes = {MakeLobe(1, 1, 1), MakeLobe(1, -1, 2), MakeLobe(1, 2, 3)};
    return spec;
}

// ---- update and upgrade ------------------------------------------------------------------------

class LbfUpdateUpgrade : public ::testing::TestWithParam<int> {};

TEST_P(LbfUpdateUpgrade, OlderFileBecomesVersionIAndKeepsEveryLobe) {
    // Each run writes a file of version v (2 to 9, B to I), updates lobe -1 on shaft 1, and checks
    // that the whole file becomes version I.
    const int v = GetParam();
    ScratchDir dir;
    const TestFile spec = ThreeLobes(v);
    const std::string path = WriteTestFile(dir, "u.LBF", spec);

    CamLobe lobe;
    ASSERT_EQ(C2DataRead(lobe, path, 1, -1), kLbfOk);
    lobe.BCRunout = 0.0042f;
    lobe.SetNotes("new notes");
    lobe.PlotColor = 0x0080FF;
    lobe.Dirty = 2;
    // Action 2 with Dirty at 2 writes the description and clears Dirty.
    ASSERT_EQ(C2UpdateFileW(lobe, 2), kLbfOk);
    EXPECT_EQ(lobe.Dirty, 0);

    const auto b = ReadBytes(path);
    EXPECT_EQ(b[7], 'I');
    LbfImage head;
    ASSERT_EQ(C2HeadRead(path, head), kLbfOk);
    // The upgraded file holds the 1910-byte header, 280 table entries of 30 bytes (8400) and one
    // 2880-byte record per lobe: 1910 + 8400 + 8640 = 18950.
    EXPECT_EQ(head.Header.Capacity, 280);
    EXPECT_EQ(head.Header.Count, 3);
    EXPECT_EQ(b.size(), 1910u + 280u * 30u + 3u * 2880u);
    EXPECT_EQ(head.Header.Notes.substr(0, 9), "new notes");
    for (int shaftValue = 0; shaftValue < 8; ++shaftValue) {
        // Slot 1 takes the updated lobe's PerShaftValue; the others keep the file's values from
        // version 5 on and hold 10000 in older files.
        const float expected = shaftValue == 1 ? lobe.PerShaftValue : (v >= 5 ? float(shaftValue + 1) : 10000.0f);
        EXPECT_EQ(head.Header.PerShaft[static_cast<std::size_t>(shaftValue)], expected) << shaftValue;
    }

    // The other records: a version-1 description block with the old header radii when the file was
    // older than F, otherwise their blocks as they were.
    for (int k : {1, 3}) {
        // Record k starts after the header and the 8400-byte table; its description block starts
        // 1440 bytes in and begins with a block version.
        const std::size_t rec = 1910 + 8400 + static_cast<std::size_t>(k - 1) * 2880;
        if (v < 6) {
            EXPECT_EQ(I32At(b, rec + 1440), 1) << k;
            EXPECT_EQ(F32At(b, rec + 1444), v >= 3 ? 0.4375f : 0.375f);
            EXPECT_EQ(F32At(b, rec + 1448), v >= 3 ? 0.8125f : 0.5f);
            EXPECT_EQ(I32At(b, rec + 1452), 0);
            EXPECT_EQ(F32At(b, rec + 2876), 0.0f);
        } else {
            EXPECT_EQ(I32At(b, rec + 1440), v == 6 ? 1 : (v < 9 ? 2 : 3)) << k;
        }
    }
    // The updated record, second in the file, always carries a version-3 description block.
    EXPECT_EQ(I32At(b, 1910 + 8400 + 2880 + 1440), 3);

    for (std::size_t k = 0; k < 3; ++k) {
        const TestLobe& want = spec.Lobes[k];
        CamLobe back;
        ASSERT_EQ(C2DataRead(back, path, want.Shaft, want.Lobe), kLbfOk);
        // Raw() is indexed from -180 to 179, the file's points from 0 to 359.
        for (int i = 0; i < 360; ++i) ASSERT_EQ(back.Raw()[i - 180], want.Raw[static_cast<std::size_t>(i)]);
        if (k != 1) {
            // Files before version D have no centre line stored, so it reads as twice the measured
            // centre line.
            EXPECT_EQ(back.CamCenterLine, v >= 4 ? want.CamCenterLine : 2 * want.MeasuredCL);
            EXPECT_EQ(back.BCRunout, want.BCRunout);
        }
    }
    CamLobe updated;
    ASSERT_EQ(C2DataRead(updated, path, 1, -1), kLbfOk);
    EXPECT_EQ(updated.BCRunout, 0.0042f);
    EXPECT_EQ(updated.PlotColor, 0x0080FF);
    EXPECT_EQ(updated.ValveTrain, lobe.ValveTrain);
}

INSTANTIATE_TEST_SUITE_P(VersionsBtoI, LbfUpdateUpgrade, ::testing::Range(2, 10),
                         [](const auto& info) { return std::string(1, static_cast<char>('@' + info.param)); });

TEST(LbfUpgrade, EachStepMovesOneVersionAndTheImageStaysReadable) {
    for (int v = 2; v < 9; ++v) {
        LbfImage image;
        const auto bytes = BuildLbf(ThreeLobes(v));
        ASSERT_EQ(LbfImage::Parse(bytes, false, image), kLbfOk);
        // Each step raises the version by exactly one, and the table capacity grows from 96 to 280
        // at version F; serialising and parsing again must keep entries and records equal.
        UpgradeOneVersion(image);
        EXPECT_EQ(image.Header.Version, v + 1);
        EXPECT_EQ(image.Header.Capacity, v + 1 >= 6 ? 280 : 96);
        LbfImage again;
        ASSERT_EQ(LbfImage::Parse(image.Serialize(), false, again), kLbfOk) << v;
        EXPECT_EQ(again.Entries, image.Entries);
        EXPECT_EQ(again.Records, image.Records);
    }
}

TEST(LbfUpdate, VersionCFileOfThreeLobes) {
    ScratchDir dir;
    const TestFile spec = ThreeLobes(3);
    const std::string path = WriteTestFile(dir, "c.LBF", spec);
    CamLobe lobe;
    ASSERT_EQ(C2DataRead(lobe, path, 1, 2), kLbfOk);
    // Raw()[0] is stored point 180, so unchanged Raw()[1] is compared with point 181; action 1
    // writes the lift and upgrades version C to 9.
    lobe.Raw()[0] = 0.5f;  // a lift edit
    lobe.Dirty = 1;
    ASSERT_EQ(C2UpdateFileW(lobe, 1), kLbfOk);
    EXPECT_EQ(lobe.Dirty, 0);
    EXPECT_EQ(lobe.Header.Version, 9);
    CamLobe back;
    ASSERT_EQ(C2DataRead(back, path, 1, 2), kLbfOk);
    EXPECT_EQ(back.Raw()[0], 0.5f);
    EXPECT_EQ(back.Raw()[1], spec.Lobes[2].Raw[181]);
}

TEST(LbfUpdate, RefusalsAndDirtyRule) {
    ScratchDir dir;
    TestFile session = ThreeLobes(9);
    session.Finished = false;
    const std::string sessionPath = WriteTestFile(dir, "s.LBF", session);
    CamLobe lobe;
    ASSERT_EQ(C2DataRead(lobe, sessionPath, 1, 1), kLbfOk);
    // A file whose session is not finished refuses updates.
    EXPECT_EQ(C2UpdateFileW(lobe, 2), kLbfInSession);

    CamLobe csv;
    csv.PathFile = dir.Path("run.csv");
    // A lobe whose PathFile names a .csv file is refused before any file is read.
    EXPECT_EQ(C2UpdateFileW(csv, 1), kLbfCsvLobe);

    const std::string path = WriteTestFile(dir, "f.LBF", ThreeLobes(9));
    ASSERT_EQ(C2DataRead(lobe, path, 1, 1), kLbfOk);
    // A lobe number not in the file cannot be matched to a record, so the update fails.
    lobe.LobeNumber = 77;
    EXPECT_EQ(C2UpdateFileW(lobe, 2), kLbfFailed);

    ASSERT_EQ(C2DataRead(lobe, path, 1, 1), kLbfOk);
    lobe.Dirty = 1;  // lift changed: a description-only write leaves it dirty
    ASSERT_EQ(C2UpdateFileW(lobe, 2), kLbfOk);
    EXPECT_EQ(lobe.Dirty, 1);
}

TEST(LbfUpdate, NotesAreWrittenOnlyWithActionsOneAndTwo) {
    ScratchDir dir;
    const std::string path = WriteTestFile(dir, "n.LBF", ThreeLobes(9));
    CamLobe lobe;
    ASSERT_EQ(C2DataRead(lobe, path, 1, 1), kLbfOk);
    lobe.SetNotes("changed");
    // Action 3 writes without the notes; action 1 then writes them.
    ASSERT_EQ(C2UpdateFileW(lobe, 3), kLbfOk);
    LbfImage head;
    ASSERT_EQ(C2HeadRead(path, head), kLbfOk);
    EXPECT_EQ(head.Header.Notes.substr(0, 9), "old notes");
    ASSERT_EQ(C2UpdateFileW(lobe, 1), kLbfOk);
    ASSERT_EQ(C2HeadRead(path, head), kLbfOk);
    EXPECT_EQ(head.Header.Notes.substr(0, 7), "changed");
}

// ---- delete and rename -------------------------------------------------------------------------

TEST(LbfDelete, MiddleLobeGoesAndTheOthersReadAsBefore) {
    ScratchDir dir;
    const TestFile spec = ThreeLobes(9);
    const std::string path = WriteTestFile(dir, "d.LBF", spec);
    const auto sizeBefore = ReadBytes(path).size();
    // Deleting the middle record shrinks the file by exactly one 2880-byte record and leaves lobe
    // 2 as the second table entry.
    ASSERT_EQ(C2DeleteLobe(path, 1, -1), kLbfOk);
    EXPECT_EQ(ReadBytes(path).size(), sizeBefore - 2880);
    LbfImage head;
    ASSERT_EQ(C2HeadRead(path, head), kLbfOk);
    ASSERT_EQ(head.Entries.size(), 2u);
    EXPECT_EQ(head.Entries[1].LobeNumber, 2);
    CamLobe lobe;
    EXPECT_EQ(C2DataRead(lobe, path, 1, -1), kLbfFailed);
    ASSERT_EQ(C2DataRead(lobe, path, 1, 2), kLbfOk);
    for (int i = 0; i < 360; ++i) ASSERT_EQ(lobe.Raw()[i - 180], spec.Lobes[2].Raw[static_cast<std::size_t>(i)]);

    // A lobe that is not there: nothing happens.
    const auto before = ReadBytes(path);
    // Deleting a lobe that is not in the file reports success and changes no byte.
    EXPECT_EQ(C2DeleteLobe(path, 3, 1), kLbfOk);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST(LbfDelete, OnlyLobeLeavesAnEmptyFileUntilALobeIsWrittenAgain) {
    ScratchDir dir;
    TestFile spec;
    spec.Notes = "keep me";
    spec.Lobes = {MakeLobe(1, 5, 1)};
    const std::string path = WriteTestFile(dir, "o.LBF", spec);
    ASSERT_EQ(C2DeleteLobe(path, 1, 5), kLbfOk);
    const auto b = ReadBytes(path);
    // With no lobes left only header and table remain, and bytes 1906 and 1907 are zero, so
    // reading the lobe reports an invalid file.
    EXPECT_EQ(b.size(), 1910u + 8400u);
    EXPECT_EQ(b[1906], 0);
    EXPECT_EQ(b[1907], 0);
    CamLobe lobe;
    EXPECT_EQ(C2DataRead(lobe, path, 1, 5), kLbfInvalid);

    CamLobe source;
    ASSERT_EQ(C2DataRead(source, WriteTestFile(dir, "src.LBF", ThreeLobes(9)), 1, 1), kLbfOk);
    // Writing a lobe again fills the empty file, keeps its notes and leaves no o.BK1 backup
    // behind.
    ASSERT_EQ(C2DataWrite(source, path), kLbfOk);
    ASSERT_EQ(C2DataRead(lobe, path, 1, 1), kLbfOk);
    EXPECT_EQ(lobe.Header.Count, 1);
    EXPECT_EQ(lobe.Header.Notes.substr(0, 7), "keep me");
    EXPECT_FALSE(std::filesystem::exists(dir.Path("o.BK1")));
}

TEST(LbfRename, NewIdentityKeepsTheRecord) {
    ScratchDir dir;
    const TestFile spec = ThreeLobes(4);
    const std::string path = WriteTestFile(dir, "n.LBF", spec);
    ContentsEntry renamed;
    renamed.ShaftNumber = 2;
    renamed.LobeNumber = 104;
    renamed.MeasuredCL = 33;
    renamed.CamCenterLine = 70;
    // The record keeps its lift points but takes the new shaft, lobe number and centre lines; the
    // old identity can no longer be read.
    ASSERT_EQ(C2RenameLobe(path, 1, -1, renamed), kLbfOk);
    CamLobe lobe;
    EXPECT_EQ(C2DataRead(lobe, path, 1, -1), kLbfFailed);
    ASSERT_EQ(C2DataRead(lobe, path, 2, 104), kLbfOk);
    EXPECT_EQ(lobe.MeasuredCL, 33.0f);
    EXPECT_EQ(lobe.CamCenterLine, 70.0f);
    for (int i = 0; i < 360; ++i) ASSERT_EQ(lobe.Raw()[i - 180], spec.Lobes[1].Raw[static_cast<std::size_t>(i)]);

    EXPECT_EQ(C2RenameLobe(path, 1, 99, renamed), kLbfFailed);
    // Taking the identity of another lobe would hide one of them.
    const auto before = ReadBytes(path);
    renamed.ShaftNumber = 1;
    renamed.LobeNumber = 2;
    // Shaft 1 lobe 2 already exists, so the rename is refused and the file keeps every byte.
    EXPECT_EQ(C2RenameLobe(path, 2, 104, renamed), kLbfFailed);
    EXPECT_EQ(ReadBytes(path), before);
}

// ---- contents table and finishing ---------------------------------------------------------------

TEST(LbfTable, EndOfSessionWritesTheStandAdjustmentAndFinishes) {
    ScratchDir dir;
    TestFile spec;
    spec.Finished = false;
    TestLobe intake = MakeLobe(1, 1, 0);
    intake.MeasuredCL = 53;
    TestLobe exhaust = MakeLobe(1, -1, 1);
    exhaust.MeasuredCL = -57;
    TestLobe journal = MakeLobe(1, 1001, 2);
    journal.MeasuredCL = 10;
    spec.Lobes = {intake, exhaust, journal};
    const std::string path = WriteTestFile(dir, "t.LBF", spec);

    std::vector<ContentsEntry> table;
    float adj = 0;
    // Revising computes the stand adjustment in memory only: the intake at 53 and exhaust at -57
    // average -2, so adj = 2 brings them to 55 and -55.
    ASSERT_EQ(C2ContentsTableRW(path, table, kTableRevise, adj), kLbfOk);
    EXPECT_EQ(adj, 2.0f);
    EXPECT_EQ(table[0].MeasuredCL, 55.0f);
    EXPECT_EQ(ReadBytes(path), BuildLbf(spec));  // revising alone writes nothing

    // Reading returns the stored values with no adjustment.
    ASSERT_EQ(C2ContentsTableRW(path, table, kTableRead, adj), kLbfOk);
    EXPECT_EQ(adj, 0.0f);
    EXPECT_EQ(table[0].MeasuredCL, 53.0f);

    // Ending the session writes the adjusted table, sets the centre line to 2 × 55 = 110, leaves
    // journal 1001 at 10, and finishes the file, which is then changeable.
    ASSERT_EQ(C2ContentsTableRW(path, table, kTableEndSession, adj), kLbfOk);
    EXPECT_EQ(adj, 2.0f);
    EXPECT_TRUE(C2FileIsChangeable(path));
    LbfImage head;
    ASSERT_EQ(C2HeadRead(path, head), kLbfOk);
    EXPECT_EQ(head.Entries[0].MeasuredCL, 55.0f);
    EXPECT_EQ(head.Entries[0].CamCenterLine, 110.0f);
    EXPECT_EQ(head.Entries[1].MeasuredCL, -55.0f);
    EXPECT_EQ(head.Entries[2].MeasuredCL, 10.0f);  // journals stay

    // A finished file's table is no longer written.
    table[0].MeasuredCL = 1;
    // Once finished, write-back reports success but leaves the stored table as it was.
    ASSERT_EQ(C2ContentsTableRW(path, table, kTableWriteBack, adj), kLbfOk);
    ASSERT_EQ(C2HeadRead(path, head), kLbfOk);
    EXPECT_EQ(head.Entries[0].MeasuredCL, 55.0f);
}

TEST(LbfTable, WriteBackDuringTheSessionKeepsTheRecords) {
    ScratchDir dir;
    TestFile spec = ThreeLobes(9);
    spec.Finished = false;
    const std::string path = WriteTestFile(dir, "w.LBF", spec);
    std::vector<ContentsEntry> table;
    float adj = 0;
    ASSERT_EQ(C2ContentsTableRW(path, table, kTableRead, adj), kLbfOk);
    table[2].MeasuredCL = -3;
    // During a session write-back also changes the lobe's record, so a read of that lobe sees -3,
    // and the file stays unfinished.
    ASSERT_EQ(C2ContentsTableRW(path, table, kTableWriteBack, adj), kLbfOk);
    EXPECT_FALSE(C2FileIsChangeable(path));
    CamLobe lobe;
    ASSERT_EQ(C2DataRead(lobe, path, 1, 2), kLbfOk);
    EXPECT_EQ(lobe.MeasuredCL, -3.0f);
    table.pop_back();
    // A table with fewer entries than the file is refused.
    EXPECT_EQ(C2ContentsTableRW(path, table, kTableWriteBack, adj), kLbfFailed);
}

TEST(LbfFinish, MakeChangableTouchesOnlyLobeDataFiles) {
    ScratchDir dir;
    WriteBytes(dir.Path("x.txt"), {'h', 'e', 'l', 'l', 'o', '!', '!', '!'});
    // Content that is not a lobe data file is reported invalid and left untouched; a missing file
    // fails and is not changeable.
    EXPECT_EQ(C2MakeChangable(dir.Path("x.txt")), kLbfInvalid);
    EXPECT_EQ(ReadBytes(dir.Path("x.txt")), (std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o', '!', '!', '!'}));
    EXPECT_EQ(C2MakeChangable(dir.Path("none.LBF")), kLbfFailed);
    EXPECT_FALSE(C2FileIsChangeable(dir.Path("none.LBF")));
}

// ---- crash safety --------------------------------------------------------------------------------

struct ChangeCase {
    // One change to try under a failing write: the file version and finished state to build, and
    // the call whose result code is checked.
    const char* name;
    int version;
    bool finished;
    std::function<int(const std::string& path)> change;
};

// Each change returns -99 if its own preparatory read fails, so that cannot be taken for a result
// of the change.
std::vector<ChangeCase> Changes() {
    auto update = [](const std::string& path) {
        CamLobe lobe;
        if (C2DataRead(lobe, path, 1, 1) != kLbfOk) return -99;
        lobe.Raw()[3] = 0.75f;
        return C2UpdateFileW(lobe, 1);
    };
    auto tableEnd = [](const std::string& path) {
        std::vector<ContentsEntry> table;
        float adj = 0;
        return C2ContentsTableRW(path, table, kTableEndSession, adj);
    };
    auto writeLobe = [](const std::string& path) {
        CamLobe lobe;
        if (C2DataRead(lobe, path, 1, 1) != kLbfOk) return -99;
        // Lobe 9 is not in the file, so the write adds a record to a version-5 file.
        lobe.LobeNumber = 9;
        return C2DataWrite(lobe, path);
    };
    auto rename = [](const std::string& path) {
        ContentsEntry e;
        e.ShaftNumber = 3;
        e.LobeNumber = 7;
        return C2RenameLobe(path, 1, 2, e);
    };
    return {
        {"Update", 9, true, update},
        {"UpgradeAndUpdate", 3, true, update},
        {"Delete", 9, true, [](const std::string& p) { return C2DeleteLobe(p, 1, -1); }},
        {"Rename", 6, true, rename},
        {"MakeChangable", 9, false, [](const std::string& p) { return C2MakeChangable(p); }},
        {"EndSession", 9, false, tableEnd},
        {"WriteLobe", 5, true, writeLobe},
    };
}

// TearDown clears the hook even when an assertion ends the test early, so later tests can still
// write.
class LbfCrashSafety : public ::testing::TestWithParam<ChangeCase> {
protected:
    void TearDown() override { SetWriteFaultHook(nullptr); }
};

TEST_P(LbfCrashSafety, FailedWriteLeavesTheOldFileAndALaterOneTheNewFile) {
    const ChangeCase& c = GetParam();
    ScratchDir dir;
    TestFile spec = ThreeLobes(c.version);
    spec.Finished = c.finished;
    const std::string path = WriteTestFile(dir, "c.LBF", spec);
    const auto before = ReadBytes(path);

    // With every write failing the change must report failure and leave the file byte for byte as
    // it was.
    SetWriteFaultHook([](const std::string&) { return false; });
    EXPECT_EQ(c.change(path), kLbfFailed);
    EXPECT_EQ(ReadBytes(path), before);
    SetWriteFaultHook(nullptr);
    // Nothing else was left in the folder (no temporary file).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("")), {}), 1);

    // With writes allowed the same change succeeds, and the new file parses and serialises back to
    // identical bytes.
    EXPECT_EQ(c.change(path), kLbfOk);
    const auto after = ReadBytes(path);
    EXPECT_NE(after, before);
    LbfImage image;
    EXPECT_EQ(LbfImage::Parse(after, false, image), kLbfOk);
    EXPECT_EQ(image.Serialize(), after);  // complete and consistent
}

INSTANTIATE_TEST_SUITE_P(Changes, LbfCrashSafety, ::testing::ValuesIn(Changes()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ridgeline
