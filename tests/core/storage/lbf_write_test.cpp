// Writing lobe data files: both forms of C2DataWrite, round trips, replacement, capacity, keyway
// mode and the backup of invalid files.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/lbf_test_files.h"
#include "lobe/cam_lobe.h"
#include "storage/lbf_record.h"
#include "storage/lobe_data_file.h"

namespace ridgeline {
namespace {

using namespace ridgeline::testing;

// What measuring hands to C2DataWrite form 2 for one lobe.
struct SetupLobe {
    // Carries the per-lobe description fields, such as method, color and OLF shift, that form 2
    // takes from the lobe.
    CamLobe Lobe;
    // Holds the shaft and lobe number that select the table entry, plus the measured values stored
    // in it.
    ContentsEntry Entry;
    // The lift curve written as the record.
    CurveGrid Raw;
};

// The seed varies every stored value: method seed % 9, color, OLF shift, centerline, runout and
// lift shape. This keeps lobes written with different seeds distinguishable.
SetupLobe MakeSetupLobe(int shaft, int lobeNumber, int seed) {
    SetupLobe s;
    s.Lobe.CenterlineMethod = static_cast<std::int16_t>(seed % 9);
    s.Lobe.PlotColor = 0x00FF00 + seed;
    s.Lobe.OLFShift = 0.125f * static_cast<float>(seed % 4);
    s.Entry.ShaftNumber = static_cast<std::int16_t>(shaft);
    s.Entry.LobeNumber = static_cast<std::int16_t>(lobeNumber);
    s.Entry.MeasuredCL = 50.25f + static_cast<float>(seed);
    s.Entry.BCRunout = 0.0005f * static_cast<float>(seed);
    s.Entry.Lash = 0.012f;
    s.Entry.RockerRatio = 1.6f;
    s.Entry.RawOpenDeg = -70;
    s.Entry.RawCloseDeg = 70;
    s.Entry.Smoothing = 3;
    const auto shape = LobeShape(seed);
    for (int i = 0; i < 360; ++i) s.Raw[i - 180] = shape[static_cast<std::size_t>(i)];
    s.Raw.CloseLoop();
    return s;
}

// Two valve train records that differ only in base circle (0.625 and 0.6) and AdjustType (1 and
// 0). The test reading lobe 3 shows index 0 is the one used for positive lobe numbers.
std::array<ValveTrainAdj, 2> MakeValveTrains() {
    std::array<ValveTrainAdj, 2> vts;
    vts[0].MeasFollowerRadius = 0.375f;
    vts[0].BaseCircleRadius = 0.625f;
    vts[0].AdjustType = 1;
    vts[0].VTRollerRadius = 0.438f;
    vts[1] = vts[0];
    vts[1].BaseCircleRadius = 0.6f;
    vts[1].AdjustType = 0;
    return vts;
}

// Form 2 of C2DataWrite with fixed valve trains. The defaults write in the current version with
// MakeSetup(2).
int WriteForm2(const std::string& path, const SetupLobe& s, int mode = kWriteCurrentVersion,
               const MeasurementSetup& setup = MakeSetup(2)) {
    return C2DataWrite(s.Lobe, path, setup, MakeValveTrains(), s.Raw, s.Entry, mode);
}

// ---- round trips -------------------------------------------------------------------------------

class LbfImageRoundTrip : public ::testing::TestWithParam<int> {};

// Parsing and serialising without changes must reproduce every byte of each version, including
// per-shaft values and a lobe on shaft 2.
TEST_P(LbfImageRoundTrip, ParseThenSerializeGivesTheSameBytes) {
    TestFile spec;
    spec.Version = GetParam();
    spec.Notes = "round trip";
    spec.PerShaft = {1, 2, 3, 4, 5, 6, 7, 8};
    spec.Lobes = {MakeLobe(1, 1, 0), MakeLobe(2, -1, 1), MakeLobe(1, 2003, 2)};
    const auto bytes = BuildLbf(spec);
    LbfImage image;
    ASSERT_EQ(LbfImage::Parse(bytes, false, image), kLbfOk);
    EXPECT_EQ(image.Serialize(), bytes);
}

INSTANTIATE_TEST_SUITE_P(VersionsBtoI, LbfImageRoundTrip, ::testing::Range(2, 10),
                         [](const auto& info) { return std::string(1, static_cast<char>('@' + info.param)); });

// Rewriting what C2Read returns must give the first file byte for byte, in both write modes. That
// shows C2Read returns everything form 2 stores.
TEST(LbfRoundTrip, SetupWriteReadWriteIsByteIdentical) {
    for (int mode : {kWriteCurrentVersion, kWriteEarlyVersion}) {
        ScratchDir dir;
        const std::string first = dir.Path("first.LBF");
        const std::string second = dir.Path("second.LBF");
        const std::vector<SetupLobe> lobes = {MakeSetupLobe(1, 1, 1), MakeSetupLobe(1, -1, 2), MakeSetupLobe(2, 102, 3)};
        for (const auto& s : lobes) ASSERT_EQ(WriteForm2(first, s, mode), kLbfOk);

        for (const auto& s : lobes) {
            MeasurementSetup setup;
            std::array<ValveTrainAdj, 2> vts;
            SetupLobe back = s;
            // Only the shaft and lobe number are kept, so every other entry field has to come back
            // from the file.
            back.Entry = ContentsEntry{};
            back.Entry.ShaftNumber = s.Entry.ShaftNumber;
            back.Entry.LobeNumber = s.Entry.LobeNumber;
            ASSERT_EQ(C2Read(first, setup, vts, back.Raw, back.Entry), kLbfOk);
            EXPECT_EQ(back.Raw, s.Raw);
            ASSERT_EQ(C2DataWrite(back.Lobe, second, setup, vts, back.Raw, back.Entry, mode), kLbfOk);
        }
        EXPECT_EQ(ReadBytes(second), ReadBytes(first)) << "mode " << mode;
    }
}

// Form 1 copies every lobe twice, and the two copies are compared with each other rather than with
// the source. The source was written by form 2, which does not mark the file finished.
TEST(LbfRoundTrip, LobeWriteReadWriteIsByteIdentical) {
    ScratchDir dir;
    const std::string source = dir.Path("source.LBF");
    const std::vector<SetupLobe> lobes = {MakeSetupLobe(1, 1, 1), MakeSetupLobe(1, -1, 2), MakeSetupLobe(2, 2004, 3)};
    for (const auto& s : lobes) ASSERT_EQ(WriteForm2(source, s), kLbfOk);

    // Each lobe read and written with form 1 into `to`, in the same order.
    auto copyAll = [&](const std::string& from, const std::string& to) {
        for (const auto& s : lobes) {
            CamLobe lobe;
            ASSERT_EQ(C2DataRead(lobe, from, s.Entry.ShaftNumber, s.Entry.LobeNumber), kLbfOk);
            ASSERT_EQ(C2DataWrite(lobe, to), kLbfOk);
        }
    };
    copyAll(source, dir.Path("y.LBF"));
    copyAll(dir.Path("y.LBF"), dir.Path("z.LBF"));
    const auto y = ReadBytes(dir.Path("y.LBF"));
    EXPECT_EQ(ReadBytes(dir.Path("z.LBF")), y);
    EXPECT_EQ(y[2], 'D');  // form 1 marks the file finished
}

// ---- form 2 layout -----------------------------------------------------------------------------

TEST(LbfWrite, NewFileIsVersionIInTheMeasuringState) {
    ScratchDir dir;
    const std::string path = dir.Path("new.LBF");
    const SetupLobe intake = MakeSetupLobe(1, 3, 1);
    const SetupLobe exhaust = MakeSetupLobe(1, -3, 2);
    ASSERT_EQ(WriteForm2(path, intake), kLbfOk);
    ASSERT_EQ(WriteForm2(path, exhaust), kLbfOk);

    const auto b = ReadBytes(path);
    // 1910 header bytes, plus a 280 x 30 byte table, plus two 2880 byte records, gives 15670.
    ASSERT_EQ(b.size(), 1910u + 280u * 30u + 2u * 2880u);
    // The signature "C2data", the 0x1e separator, then the version letter I.
    EXPECT_EQ(std::string(b.begin(), b.begin() + 8), std::string("C2data\x1eI"));
    // The 960 notes bytes start blank.
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 968), std::string(960, ' '));
    // Bytes 1906 and 1908 are the lobe count and the capacity.
    EXPECT_EQ(I16At(b, 1906), 2);
    EXPECT_EQ(I16At(b, 1908), 280);
    // All eight per-shaft values start at 10000.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(F32At(b, 1874 + 4 * static_cast<std::size_t>(i)), 10000.0f);
    // Entry 2 and its record.
    EXPECT_EQ(I16At(b, 1910 + 30 + 2), -3);
    // Entry 2 starts at 1910 + 30. A form 2 write stores 2 x MeasuredCL as its centerline.
    EXPECT_EQ(F32At(b, 1910 + 30 + 26), 2 * exhaust.Entry.MeasuredCL);
    // Record 2 starts after the full 8400 byte table and record 1.
    const std::size_t rec2 = 1910 + 8400 + 2880;
    EXPECT_EQ(I32At(b, rec2 + 1440), 3);
    EXPECT_EQ(F32At(b, rec2 + 1444 + 4), 0.6f);  // the exhaust record's base circle
    EXPECT_EQ(I16At(b, rec2 + 1492), exhaust.Lobe.CenterlineMethod);
    EXPECT_EQ(I32At(b, rec2 + 1494), exhaust.Lobe.PlotColor);
    EXPECT_EQ(F32At(b, rec2 + 2876), exhaust.Lobe.OLFShift);

    CamLobe lobe;
    ASSERT_EQ(C2DataRead(lobe, path, 1, 3), kLbfOk);
    EXPECT_EQ(lobe.ValveTrain, MakeValveTrains()[0]);  // intake record for lobe numbers above 0
    // A file left in the measuring state is not changeable until C2MakeChangable is called.
    EXPECT_FALSE(C2FileIsChangeable(path));
    EXPECT_EQ(C2MakeChangable(path), kLbfOk);
    EXPECT_TRUE(C2FileIsChangeable(path));
}

// Writing an existing shaft and number overwrites that lobe in place. The count stays 2 and the
// file size does not change.
TEST(LbfWrite, SameShaftAndNumberReplacesTheLobe) {
    ScratchDir dir;
    const std::string path = dir.Path("r.LBF");
    ASSERT_EQ(WriteForm2(path, MakeSetupLobe(1, 1, 1)), kLbfOk);
    ASSERT_EQ(WriteForm2(path, MakeSetupLobe(1, 2, 2)), kLbfOk);
    const auto sizeBefore = ReadBytes(path).size();
    SetupLobe again = MakeSetupLobe(1, 1, 5);
    ASSERT_EQ(WriteForm2(path, again), kLbfOk);

    LbfImage head;
    ASSERT_EQ(C2HeadRead(path, head), kLbfOk);
    EXPECT_EQ(head.Header.Count, 2);
    EXPECT_EQ(ReadBytes(path).size(), sizeBefore);
    CamLobe lobe;
    ASSERT_EQ(C2DataRead(lobe, path, 1, 1), kLbfOk);
    EXPECT_EQ(lobe.MeasuredCL, again.Entry.MeasuredCL);
    EXPECT_EQ(lobe.Raw(), again.Raw);
    // The same lobe number on another shaft is another lobe.
    ASSERT_EQ(WriteForm2(path, MakeSetupLobe(2, 1, 6)), kLbfOk);
    ASSERT_EQ(C2HeadRead(path, head), kLbfOk);
    EXPECT_EQ(head.Header.Count, 3);
}

// Early-version writing sizes the table from the engine: 2 cylinders x 3 valves = 6 entries. The
// file is 1878 + 6 x 26 + 6 x 2880 = 19314 bytes.
TEST(LbfWrite, EarlyVersionFileHasCapacityOfTheEngineValves) {
    ScratchDir dir;
    const std::string path = dir.Path("early.LBF");
    MeasurementSetup setup = MakeSetup(1);
    setup.CylinderCount = 2;
    setup.IntakeValves = 2;
    setup.ExhaustValves = 1;  // capacity 2 x 3 = 6
    SetupLobe first = MakeSetupLobe(1, 101, 1);
    first.Entry.Smoothing = 2;
    ASSERT_EQ(WriteForm2(path, first, kWriteEarlyVersion, setup), kLbfOk);
    // Lobes 101, 201, -1, 102, 202 and -2 fill all six entries.
    for (int n : {201, -1, 102, 202, -2}) ASSERT_EQ(WriteForm2(path, MakeSetupLobe(1, n, 2), kWriteEarlyVersion, setup), kLbfOk);
    const auto full = ReadBytes(path);
    EXPECT_EQ(full[7], 'C');
    EXPECT_EQ(I16At(full, 1874), 6);
    EXPECT_EQ(I16At(full, 1876), 6);
    EXPECT_EQ(full.size(), 1878u + 6u * 26u + 6u * 2880u);
    // The second half of a C record is the raw lift smoothed with the lobe's passes.
    RawLiftArray raw{};
    for (int i = 0; i < 360; ++i) raw[static_cast<std::size_t>(i)] = first.Raw[i - 180];
    const auto smoothed = SmoothRawLift(raw, 2);
    // Record 1 starts after the 1878 byte header and six 26 byte entries. Point 180 of its second
    // half lies at 1440 + 4 * 180.
    const std::size_t rec1 = 1878 + 6 * 26;
    EXPECT_EQ(F32At(full, rec1 + 1440 + 4 * 180), smoothed[180]);
    // Confirms the smoothing actually changed this point, so the check above is not met by chance.
    EXPECT_NE(smoothed[180], raw[180]);

    // The table is full: a seventh lobe is refused and the file stays as it was; a replacement fits.
    EXPECT_EQ(WriteForm2(path, MakeSetupLobe(1, -102, 3), kWriteEarlyVersion, setup), kLbfFailed);
    EXPECT_EQ(ReadBytes(path), full);
    // Lobe -2 is already present, so this write replaces it and needs no new entry.
    EXPECT_EQ(WriteForm2(path, MakeSetupLobe(1, -2, 3), kWriteEarlyVersion, setup), kLbfOk);

    CamLobe lobe;
    ASSERT_EQ(C2DataRead(lobe, path, 1, 101), kLbfOk);
    EXPECT_EQ(lobe.Raw(), first.Raw);
    // Version C stores no centerline, so reading gives 2 x MeasuredCL.
    EXPECT_EQ(lobe.CamCenterLine, 2 * first.Entry.MeasuredCL);
    // Before F the radii come from the header: the last lobe written (an exhaust) set them.
    EXPECT_EQ(lobe.MeasurementBaseCircleRadius, static_cast<double>(0.6f));
    EXPECT_EQ(lobe.ValveTrain.AdjustType, 0);
}

TEST(LbfWrite, FullVersionITableRefusesAnAppend) {
    ScratchDir dir;
    TestFile spec;
    // Lobes 1 to 70 on each of shafts 1 to 4 fill all 280 entries. Entry 280 is shaft 4, lobe 70.
    for (int i = 0; i < 280; ++i) spec.Lobes.push_back(MakeLobe(1 + i / 70, 1 + i % 70, i % 5));
    const std::string path = dir.Path("full.LBF");
    WriteBytes(path, BuildLbf(spec));
    const auto before = ReadBytes(path);
    EXPECT_EQ(WriteForm2(path, MakeSetupLobe(4, 99, 1)), kLbfFailed);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(WriteForm2(path, MakeSetupLobe(4, 70, 1)), kLbfOk);  // replacing lobe 280
    CamLobe lobe;
    EXPECT_EQ(C2DataRead(lobe, path, 4, 70), kLbfOk);
    EXPECT_EQ(lobe.MeasuredCL, MakeSetupLobe(4, 70, 1).Entry.MeasuredCL);
}

// A shaft outside 1 to 4 is refused before any file is created.
TEST(LbfWrite, ShaftOutsideOneToFourIsRefused) {
    ScratchDir dir;
    const std::string path = dir.Path("s.LBF");
    EXPECT_EQ(WriteForm2(path, MakeSetupLobe(0, 1, 1)), kLbfFailed);
    EXPECT_EQ(WriteForm2(path, MakeSetupLobe(5, 1, 1)), kLbfFailed);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Keyway mode writes no lobe record. It stores the measured angle as the first per-shaft float of
// the entry's shaft, at 1874 + 8 * (2 - 1) for shaft 2. The second float stays 10000.
TEST(LbfWrite, KeywayModeStoresTheAngleAsTheShaftsFirstValue) {
    ScratchDir dir;
    const std::string path = dir.Path("key.LBF");
    SetupLobe key = MakeSetupLobe(2, 0, 0);
    key.Entry.MeasuredCL = -12.345f;
    // A session that measures the keyway first: the file holds no lobe yet.
    ASSERT_EQ(WriteForm2(path, key, kWriteKeyway), kLbfOk);
    auto b = ReadBytes(path);
    // Header and empty table only, with no records.
    EXPECT_EQ(b.size(), 1910u + 8400u);
    EXPECT_EQ(I16At(b, 1906), 0);
    EXPECT_EQ(F32At(b, 1874 + 8), -12.345f);  // shaft 2, first value
    EXPECT_EQ(F32At(b, 1874 + 12), 10000.0f);

    // The first lobe goes into that file; the keyway angle stays and nothing is backed up.
    ASSERT_EQ(WriteForm2(path, MakeSetupLobe(2, 3, 1)), kLbfOk);
    b = ReadBytes(path);
    EXPECT_EQ(I16At(b, 1906), 1);
    EXPECT_EQ(F32At(b, 1874 + 8), -12.345f);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("key.BK1")));
    CamLobe lobe;
    ASSERT_EQ(C2DataRead(lobe, path, 2, 3), kLbfOk);
    EXPECT_EQ(lobe.PerShaftValue, 10000.0f);  // reading takes the pair's second value

    // Keyway mode also refuses a shaft outside 1 to 4.
    key.Entry.ShaftNumber = 0;
    EXPECT_EQ(WriteForm2(path, key, kWriteKeyway), kLbfFailed);
}

// An invalid file is renamed to the first free backup name before a new file is written. Here BK1
// is taken, so the junk goes to BK2 and BK1 keeps its contents.
TEST(LbfWrite, InvalidFileIsKeptUnderTheNextFreeBackupName) {
    ScratchDir dir;
    const std::string path = dir.Path("cam.LBF");
    const std::vector<std::uint8_t> junk(5000, 0x41);
    WriteBytes(path, junk);
    WriteBytes(dir.Path("cam.BK1"), {1, 2, 3});
    ASSERT_EQ(WriteForm2(path, MakeSetupLobe(1, 1, 1)), kLbfOk);
    EXPECT_EQ(ReadBytes(dir.Path("cam.BK2")), junk);
    EXPECT_EQ(ReadBytes(dir.Path("cam.BK1")), (std::vector<std::uint8_t>{1, 2, 3}));
    LbfImage head;
    ASSERT_EQ(C2HeadRead(path, head), kLbfOk);
    EXPECT_EQ(head.Header.Count, 1);

    // An empty file is simply a new file.
    WriteBytes(dir.Path("empty.LBF"), {});
    ASSERT_EQ(WriteForm2(dir.Path("empty.LBF"), MakeSetupLobe(1, 1, 1)), kLbfOk);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("empty.BK1")));
}

// Backup names count like an odometer. Once BK1 to BK9 all exist, the last digit wraps to 0 and
// the letter before it steps, giving BL0.
TEST(LbfWrite, BackupNameStepsLikeAnOdometer) {
    ScratchDir dir;
    EXPECT_EQ(LbfBackupName(dir.Path("a.LBF")), dir.Path("a.BK1"));
    for (const char* name : {"a.BK1", "a.BK2", "a.BK3", "a.BK4", "a.BK5", "a.BK6", "a.BK7", "a.BK8", "a.BK9"})
        WriteBytes(dir.Path(name), {0});
    EXPECT_EQ(LbfBackupName(dir.Path("a.LBF")), dir.Path("a.BL0"));
}

// Form 1 writes into an unfinished file. It keeps that file's header notes rather than the lobe's
// notes, adds the lobe as the second entry, and marks the file finished.
TEST(LbfWrite, LobeWriteKeepsAnExistingFilesHeaderAndMarksItFinished) {
    ScratchDir dir;
    TestFile spec;
    spec.Finished = false;
    spec.Notes = "file notes";
    spec.Lobes = {MakeLobe(1, 1, 1)};
    const std::string target = dir.Path("t.LBF");
    WriteBytes(target, BuildLbf(spec));

    CamLobe lobe;
    ASSERT_EQ(WriteForm2(dir.Path("src.LBF"), MakeSetupLobe(1, 2, 2)), kLbfOk);
    ASSERT_EQ(C2DataRead(lobe, dir.Path("src.LBF"), 1, 2), kLbfOk);
    lobe.SetNotes("lobe notes");
    ASSERT_EQ(C2DataWrite(lobe, target), kLbfOk);
    CamLobe back;
    ASSERT_EQ(C2DataRead(back, target, 1, 2), kLbfOk);
    EXPECT_TRUE(back.Header.Finished);
    EXPECT_EQ(back.Header.Count, 2);
    EXPECT_EQ(back.Header.Notes.substr(0, 10), "file notes");
    EXPECT_EQ(back.CamCenterLine, lobe.CamCenterLine);
    EXPECT_EQ(back.PlotColor, lobe.PlotColor);
}

}  // namespace
}  // namespace ridgeline
