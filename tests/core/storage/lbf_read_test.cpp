// Reading lobe data files of every version, and refusing bad ones with their flag.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/lbf_test_files.h"
#include "lobe/cam_lobe.h"
#include "storage/lobe_data_file.h"

namespace ridgeline {
namespace {

using namespace ridgeline::testing;

// Parameterised over file versions 2 to 9. The instantiation names each case by its version
// letter.
class LbfVersionRead : public ::testing::TestWithParam<int> {};

// One spec is written in every version. The expectations record the first version that stores each
// field and the value given when it is absent. Capacity is 280 from version 6, else 96. Radii are
// stored from 3, else 0.375 and 0.5. Per-shaft values from 5, else 10000. The centerline from 4,
// else 2 x MeasuredCL. Valve train from 6, method from 7, OLF shift from 8 and plot color from 9.
TEST_P(LbfVersionRead, ReadsHeaderTableAndRecordOfItsVersion) {
    const int v = GetParam();
    ScratchDir dir;
    TestFile spec;
    spec.Version = v;
    spec.Notes = "Notes line one";
    spec.FollowerRadius = 0.625;
    spec.BaseCircleRadius = 0.75;
    spec.PerShaft = {1, 2, 3, 4, 5, 6, 7, 8};
    spec.Lobes = {MakeLobe(1, 3, 1), MakeLobe(1, -203, 2)};
    const std::string path = dir.Path("v.LBF");
    WriteBytes(path, BuildLbf(spec));

    AnalysisSettings settings;
    // Files before version 7 have no stored method, so the reader takes this setting. Using 7
    // makes that source visible in the expectation.
    settings.DefaultCenterlineMethod = 7;
    CamLobe lobe;
    // Reading the second lobe, -203, checks lookup past the first table entry.
    ASSERT_EQ(C2DataRead(lobe, path, 1, -203, settings), kLbfOk);
    const TestLobe& want = spec.Lobes[1];

    EXPECT_EQ(lobe.Header.Version, v);
    EXPECT_EQ(lobe.Header.Count, 2);
    EXPECT_EQ(lobe.Header.Capacity, v >= 6 ? 280 : 96);
    EXPECT_TRUE(lobe.Header.Finished);
    EXPECT_EQ(lobe.Header.Notes.substr(0, 14), "Notes line one");
    EXPECT_EQ(lobe.Header.FollowerRadius, v >= 3 ? 0.625 : 0.375);
    EXPECT_EQ(lobe.Header.BaseCircleRadius, v >= 3 ? 0.75 : 0.5);
    // PerShaft holds one pair per shaft. Shaft 1's pair is (1, 2), so a version 5 or later file
    // gives 2.
    EXPECT_EQ(lobe.PerShaftValue, v >= 5 ? 2.0f : 10000.0f);  // second value of shaft 1's pair

    EXPECT_EQ(lobe.PathFile, path);
    EXPECT_EQ(lobe.ShaftNumber, 1);
    EXPECT_EQ(lobe.LobeNumber, -203);
    EXPECT_EQ(lobe.MeasuredCL, want.MeasuredCL);
    EXPECT_EQ(lobe.BCRunout, want.BCRunout);
    EXPECT_EQ(lobe.RockerRatio, want.RockerRatio);
    EXPECT_EQ(lobe.Smoothing, want.Smoothing);
    EXPECT_EQ(lobe.CamCenterLine, v >= 4 ? want.CamCenterLine : 2 * want.MeasuredCL);
    // Array index i maps to grid index i - 180. Index 0 is -180 and 359 is 179.
    for (int i = 0; i < 360; ++i) ASSERT_EQ(lobe.Raw()[i - 180], want.Raw[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(lobe.Raw()[180], lobe.Raw()[-180]);

    if (v >= 6) {
        EXPECT_EQ(lobe.ValveTrain, want.ValveTrain);
        EXPECT_EQ(lobe.MeasurementFollowerRadius, want.ValveTrain.MeasFollowerRadius);
        EXPECT_EQ(lobe.MeasurementBaseCircleRadius, want.ValveTrain.BaseCircleRadius);
    } else {
        EXPECT_EQ(lobe.ValveTrain.AdjustType, 0);
        EXPECT_EQ(lobe.ValveTrain.MeasFollowerRadius, static_cast<float>(lobe.Header.FollowerRadius));
        EXPECT_EQ(lobe.MeasurementFollowerRadius, lobe.Header.FollowerRadius);
        EXPECT_EQ(lobe.MeasurementBaseCircleRadius, lobe.Header.BaseCircleRadius);
    }
    // The file writes every description field; the reader takes only what its version holds.
    EXPECT_EQ(lobe.CenterlineMethod, v >= 7 ? want.Method : 7);
    EXPECT_EQ(lobe.PlotColor, v >= 9 ? want.Color : -1);
    EXPECT_EQ(lobe.OLFShift, v >= 8 ? want.OLFShift : 0.0f);
}

// '@' + 2 is 'B' and '@' + 9 is 'I', so the case names are the version letters B to I.
INSTANTIATE_TEST_SUITE_P(VersionsBtoI, LbfVersionRead, ::testing::Range(2, 10),
                         [](const auto& info) { return std::string(1, static_cast<char>('@' + info.param)); });

// Shaft 5's lobe is present in the table, but reading it still fails, like a lobe number or file
// that does not exist. The last call shows the file itself is readable.
TEST(LbfRead, MissingLobeOrShaftOutsideOneToFourIsNotFound) {
    ScratchDir dir;
    TestFile spec;
    spec.Lobes = {MakeLobe(1, 3, 1), MakeLobe(5, 4, 2)};
    const std::string path = dir.Path("a.LBF");
    WriteBytes(path, BuildLbf(spec));
    CamLobe lobe;
    EXPECT_EQ(C2DataRead(lobe, path, 1, 4), kLbfFailed);
    EXPECT_EQ(C2DataRead(lobe, path, 5, 4), kLbfFailed);
    EXPECT_EQ(C2DataRead(lobe, dir.Path("none.LBF"), 1, 3), kLbfFailed);
    EXPECT_EQ(C2DataRead(lobe, path, 1, 3), kLbfOk);
}

TEST(LbfRead, HeaderOnlyReadTakesTheHeaderAndLeavesTheLift) {
    ScratchDir dir;
    TestFile spec;
    spec.Notes = "only the header";
    spec.Lobes = {MakeLobe(1, 3, 1)};
    const std::string path = dir.Path("a.LBF");
    WriteBytes(path, BuildLbf(spec));
    CamLobe lobe;
    // With the header-only flag, the call succeeds even for lobe 99, which is not in the file. It
    // fills the header and leaves the lift grid at zero.
    EXPECT_EQ(C2DataRead(lobe, path, 1, 99, {}, true), kLbfOk);
    EXPECT_EQ(lobe.Header.Notes.substr(0, 15), "only the header");
    EXPECT_EQ(lobe.Raw()[0], 0.0f);
}

// The path gets a "C:" drive prefix and backslash separators. The reader still opens the same
// file.
TEST(LbfRead, PathsWithBackslashesAndDriveOpen) {
    ScratchDir dir;
    TestFile spec;
    spec.Lobes = {MakeLobe(1, 3, 1)};
    const std::string path = dir.Path("a.LBF");
    WriteBytes(path, BuildLbf(spec));
    std::string windows = "C:" + path;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    CamLobe lobe;
    EXPECT_EQ(C2DataRead(lobe, windows, 1, 3), kLbfOk);
}

// Journal codes in the header are renumbered 1, 2, … per shaft in slot order as the header is
// read. Shaft 1's journals 7 and 7 become 1 and 2, and shaft 2's journal 9 becomes 1. The intake
// code in between is unchanged.
TEST(LbfRead, JournalSlotsAreRenumberedPerShaft) {
    ScratchDir dir;
    TestFile spec;
    spec.Lobes = {MakeLobe(1, 3, 1)};
    auto bytes = BuildLbf(spec);
    // Shaft 1: journal 7, intake 1, journal 7; shaft 2: journal 9.
    auto put = [&](int shaft, int slot, int code) {
        // Slot codes are 16-bit little-endian values starting at byte 1298, four shafts per slot.
        // Slot 3 of shaft 1 is at 1298 + 2 * (2 * 4 + 0) = 1314.
        const std::size_t at = 1298 + 2 * static_cast<std::size_t>((slot - 1) * 4 + (shaft - 1));
        bytes[at] = static_cast<std::uint8_t>(code & 0xFF);
        bytes[at + 1] = static_cast<std::uint8_t>(code >> 8);
    };
    put(1, 1, 256 + 7);
    put(1, 2, 2 * 256 + 1);
    put(1, 3, 256 + 7);
    put(2, 1, 256 + 9);
    const std::string path = dir.Path("a.LBF");
    WriteBytes(path, bytes);
    LbfImage head;
    ASSERT_EQ(C2HeadRead(path, head), kLbfOk);
    EXPECT_EQ(head.Header.Def.SlotCode(1, 1), 256 + 1);
    EXPECT_EQ(head.Header.Def.SlotCode(1, 2), 2 * 256 + 1);
    EXPECT_EQ(head.Header.Def.SlotCode(1, 3), 256 + 2);
    EXPECT_EQ(head.Header.Def.SlotCode(2, 1), 256 + 1);
}

// ---- bad files ---------------------------------------------------------------------------------

struct BadFileCase {
    // Used as the test case name, so it must be a valid identifier.
    const char* name;
    // Builds the whole file's bytes. This is called once per test case.
    std::function<std::vector<std::uint8_t>()> make;
    // The return code every reader and writer is expected to give for this file.
    int flag;
};

// A file of the given version with lobes 1 to n on shaft 1, so lobe 1 always exists for the
// readers below.
std::vector<std::uint8_t> ValidFile(int version, int lobes = 2) {
    TestFile spec;
    spec.Version = version;
    for (int i = 0; i < lobes; ++i) spec.Lobes.push_back(MakeLobe(1, i + 1, i));
    return BuildLbf(spec);
}

std::vector<BadFileCase> BadFiles() {
    return {
        {"Empty", [] { return std::vector<std::uint8_t>{}; }, kLbfEmptyDeleted},
        {"Bytes1861",
         [] {
             // The smallest version B file is 1862 bytes, so one byte less is refused.
             auto b = ValidFile(2);
             b.resize(1861);
             return b;
         },
         kLbfInvalid},
        {"WrongSignature",
         [] {
             auto b = ValidFile(9);
             // Byte 1 is part of the leading signature; changing it spoils the signature.
             b[1] = '3';
             return b;
         },
         kLbfInvalid},
        {"NoRecordSeparator",
         [] {
             auto b = ValidFile(9);
             // Byte 6 holds the record separator that follows the signature.
             b[6] = ' ';
             return b;
         },
         kLbfInvalid},
        {"VersionA",
         [] {
             auto b = ValidFile(2);
             // Byte 7 is the version letter. 'A' is below the oldest accepted version, B.
             b[7] = 'A';
             return b;
         },
         kLbfInvalid},
        {"VersionAfterI",
         [] {
             auto b = ValidFile(9);
             // 'J' is one past the newest accepted version, I.
             b[7] = 'J';
             return b;
         },
         kLbfInvalid},
        {"CountZero",
         [] {
             TestFile s;
             s.Lobes = {MakeLobe(1, 1, 0)};
             s.CountOverride = 0;
             return BuildLbf(s);
         },
         kLbfInvalid},
        {"Count281",
         [] {
             TestFile s;
             s.Lobes = {MakeLobe(1, 1, 0)};
             // 281 is one above the largest capacity, 280.
             s.CountOverride = 281;
             return BuildLbf(s);
         },
         kLbfInvalid},
        {"Count97InVersionE",
         [] {
             TestFile s;
             // A version E file allows at most 96 entries. A count of 97 is refused even though
             // the capacity field says 120.
             s.Version = 5;
             s.Capacity = 120;
             s.Lobes = {MakeLobe(1, 1, 0)};
             s.CountOverride = 97;
             return BuildLbf(s);
         },
         kLbfInvalid},
        {"CountAboveCapacity",
         [] {
             TestFile s;
             // Two lobes in a capacity of one: the count exceeds the table.
             s.Capacity = 1;
             s.Lobes = {MakeLobe(1, 1, 0), MakeLobe(1, 2, 1)};
             return BuildLbf(s);
         },
         kLbfInvalid},
        {"NegativeCapacity",
         [] {
             TestFile s;
             s.Lobes = {MakeLobe(1, 1, 0)};
             auto b = BuildLbf(s);
             // The capacity field is the 16-bit value at byte 1908. Bytes 00 80 read as -32768.
             b[1908] = 0x00;
             b[1909] = 0x80;
             return b;
         },
         kLbfInvalid},
        {"HeaderCutShortVersionE",
         [] {
             auto b = ValidFile(5);
             // The version E file is cut at 1900 bytes, before the end of its header.
             b.resize(1900);
             return b;
         },
         kLbfInvalid},
        {"TableCutShort",
         [] {
             auto b = ValidFile(9);
             // The file holds only 100 table entries of 30 bytes, not the 280 the capacity needs.
             b.resize(1910 + 100 * 30);
             return b;
         },
         kLbfInvalid},
    };
}

class LbfBadFile : public ::testing::TestWithParam<BadFileCase> {};

// Every reader and every in-place change must return the case's flag. An empty file is deleted,
// and any other refused file stays byte for byte as written.
TEST_P(LbfBadFile, EveryReaderGivesTheFlag) {
    const BadFileCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir.Path("bad.LBF");
    const auto bytes = c.make();
    // Rewrites the file before each call, because an earlier call may have deleted it or would
    // have changed it.
    auto fresh = [&] {
        WriteBytes(path, bytes);
        return path;
    };

    LbfImage head;
    EXPECT_EQ(C2HeadRead(fresh(), head), c.flag);
    CamLobe lobe;
    EXPECT_EQ(C2DataRead(lobe, fresh(), 1, 1), c.flag);
    std::vector<LobeDescription> list;
    EXPECT_EQ(C2DataDescriptionRead(fresh(), list, true), c.flag);
    EXPECT_TRUE(list.empty());
    std::vector<ContentsEntry> table;
    float adj = 0;
    EXPECT_EQ(C2ContentsTableRW(fresh(), table, kTableRevise, adj), c.flag);
    MeasurementSetup setup;
    std::array<ValveTrainAdj, 2> vts;
    CurveGrid raw;
    ContentsEntry entry;
    entry.ShaftNumber = 1;
    entry.LobeNumber = 1;
    EXPECT_EQ(C2Read(fresh(), setup, vts, raw, entry), c.flag);
    lobe.PathFile = fresh();
    lobe.ShaftNumber = 1;
    lobe.LobeNumber = 1;
    EXPECT_EQ(C2UpdateFileW(lobe, 1), c.flag);
    EXPECT_EQ(C2DeleteLobe(fresh(), 1, 1), c.flag);

    // Changes never touch a file they refuse (an empty one is deleted, as documented).
    if (c.flag == kLbfEmptyDeleted) {
        EXPECT_FALSE(std::filesystem::exists(path));
    } else {
        EXPECT_EQ(ReadBytes(path), bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LbfBadFile, ::testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// A file whose second of two records is cut short (a copy that stopped early): the first lobe
// still reads, the second gives -1; changes refuse the file as before.
TEST(LbfRead, ALastRecordCutShortLeavesTheIntactLobeReadable) {
    ScratchDir dir;
    TestFile spec;
    spec.Lobes = {MakeLobe(1, 1, 0), MakeLobe(1, -1, 1)};
    auto bytes = BuildLbf(spec);
    // RecordOffset(9, 280, 3) is where a third record would start, so it equals the full
    // two-record size.
    ASSERT_EQ(bytes.size(), RecordOffset(9, 280, 3));
    // Record 2 starts at 1910 + 280 * 30 + 2880 = 13190. Cutting at 13190 + 1000 leaves it short
    // of its 2880 bytes.
    bytes.resize(RecordOffset(9, 280, 2) + 1000);
    const std::string path = dir.Path("cut.LBF");
    WriteBytes(path, bytes);

    LbfImage head;
    ASSERT_EQ(C2HeadRead(path, head), kLbfOk);
    EXPECT_EQ(head.Entries.size(), 2u);
    std::vector<LobeDescription> list;
    EXPECT_EQ(C2DataDescriptionRead(path, list, true), kLbfOk);
    // The header and table are intact, so the listing still shows both lobes.
    EXPECT_EQ(list.size(), 2u);

    CamLobe intact;
    ASSERT_EQ(C2DataRead(intact, path, 1, 1), kLbfOk);
    for (int i = 0; i < 360; ++i) ASSERT_EQ(intact.Raw()[i - 180], spec.Lobes[0].Raw[static_cast<std::size_t>(i)]) << i;
    CamLobe cut;
    EXPECT_EQ(C2DataRead(cut, path, 1, -1), kLbfFailed);
    MeasurementSetup setup;
    std::array<ValveTrainAdj, 2> vts;
    CurveGrid raw;
    ContentsEntry entry;
    entry.ShaftNumber = 1;
    entry.LobeNumber = -1;
    EXPECT_EQ(C2Read(path, setup, vts, raw, entry), kLbfFailed);

    // Changes in place still refuse the file and leave it as it is.
    EXPECT_EQ(C2UpdateFileW(intact, 1), kLbfInvalid);
    EXPECT_EQ(C2DeleteLobe(path, 1, 1), kLbfInvalid);
    EXPECT_EQ(ReadBytes(path), bytes);
    // Saving the intact lobe elsewhere salvages it.
    const std::string saved = dir.Path("saved.LBF");
    // Writing to a new path does not touch the damaged file, so it succeeds.
    ASSERT_EQ(C2DataWrite(intact, saved), kLbfOk);
    CamLobe back;
    ASSERT_EQ(C2DataRead(back, saved, 1, 1), kLbfOk);
    EXPECT_EQ(back.Raw(), intact.Raw());
}

TEST(LbfRead, SmallestVersionBFileReadsItsHeaderButHasNoTable) {
    ScratchDir dir;
    TestFile spec;
    spec.Version = 2;
    spec.Capacity = 0;
    spec.CountOverride = 1;
    auto bytes = BuildLbf(spec);
    bytes[1860] = 1;  // capacity 1
    ASSERT_EQ(bytes.size(), 1862u);
    const std::string path = dir.Path("b.LBF");
    WriteBytes(path, bytes);
    LbfImage head;
    // The true flag asks for the header alone. Version B is read, and the count 1 set by
    // CountOverride is returned.
    EXPECT_EQ(C2HeadRead(path, head, true), kLbfOk);
    EXPECT_EQ(head.Header.Version, 2);
    EXPECT_EQ(head.Header.Count, 1);
    CamLobe lobe;
    EXPECT_EQ(C2DataRead(lobe, path, 1, 1, {}, true), kLbfOk);
    EXPECT_EQ(C2DataRead(lobe, path, 1, 1), kLbfInvalid);  // the table is cut short
}

}  // namespace
}  // namespace ridgeline
