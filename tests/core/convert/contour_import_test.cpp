// Contour P files: every version's layout, the placement of the lifts, centerlines and runouts, and
// the conversion into a lobe data file.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "convert/contour_import.h"
#include "support/convert_test_support.h"
#include "support/foreign_test_files.h"
#include "lobe/cam_lobe.h"
#include "setup/cam_def_conversion.h"
#include "storage/lobe_data_file.h"
#include "util/byte_cursor.h"
#include "util/numbers.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

using namespace convert_testing;

// One row of the version table. The name becomes the test's suffix, spec feeds BuildContour, and
// the four floats are what ReadContourLobe must report as intake and exhaust centerline and
// runout.
struct VersionCase {
    const char* name;
    ContourSpec spec;
    float intakeCl, exhaustCl, intakeRunout, exhaustRunout;
};

// The speed centerline and the stored centerlines differ on purpose, so the table can show which
// one each version reports. 1.23 and 100.23 give the stored pair, 100.1 and 100.22 give ±53.5, and
// the earlier versions give 13, which is half of the s value of 26 worked out below.
ContourSpec Spec(float version, bool longForm = false) {
    ContourSpec s;
    s.Version = version;
    s.LongForm = longForm;
    s.SpeedCl = 53.5f;
    s.StoredIntake = 106.25f;
    s.StoredExhaust = -111.5f;
    return s;
}

// c = 10 and -20, A = 4: intake s = 10 - (-20) - 4 = 26, exhaust s = -20 - 10 + 4 = -26.
const VersionCase kVersionCases[] = {
    {"V101", Spec(1.01f), 13, -13, 0, 0},
    {"V102", Spec(1.02f), 13, -13, 0.0012f, 0.0021f},
    {"V120", Spec(1.20f), 13, -13, 0, 0},
    {"V121", Spec(1.21f), 13, -13, 0.0012f, 0.0021f},
    {"V121Long", Spec(1.21f, true), 13, -13, 0.0012f, 0.0021f},
    {"V122", Spec(1.22f), 13, -13, 0.0012f, 0.0021f},
    {"V123", Spec(1.23f), 106.25f, -111.5f, 0.0012f, 0.0021f},
    {"V1001", Spec(100.1f), 53.5f, -53.5f, 0.0012f, 0.0021f},
    {"V10022Long", Spec(100.22f, true), 53.5f, -53.5f, 0.0012f, 0.0021f},
    {"V10023", Spec(100.23f), 106.25f, -111.5f, 0.0012f, 0.0021f},
};

// Gives each VersionCase its own instance of the test.
class ContourVersions : public ::testing::TestWithParam<VersionCase> {};

// Both sides are read from one byte buffer, so the reader must find the exhaust block by itself.
// The notes block reads as exactly 960 characters.
TEST_P(ContourVersions, ReadsLiftCenterlineRunoutAndNotesOfEachVersion) {
    const VersionCase& c = GetParam();
    const auto bytes = BuildContour(c.spec);
    ContourLobe in, ex;
    ASSERT_TRUE(ReadContourLobe(bytes, ContourSide::Intake, in));
    ASSERT_TRUE(ReadContourLobe(bytes, ContourSide::Exhaust, ex));
    EXPECT_FLOAT_EQ(in.Centerline, c.intakeCl);
    EXPECT_FLOAT_EQ(ex.Centerline, c.exhaustCl);
    EXPECT_FLOAT_EQ(in.Runout, c.intakeRunout);
    EXPECT_FLOAT_EQ(ex.Runout, c.exhaustRunout);
    EXPECT_EQ(in.Notes.substr(0, 14), "CONTOUR NOTES ");
    EXPECT_EQ(in.Notes.size(), 960u);
    // Every grid degree is compared with PlacedLift. Its second argument is 0.3 for intake and
    // 0.28 for exhaust, matching what BuildContour writes. ASSERT stops at the first bad degree,
    // and the streamed d names it.
    for (int d = kGridMin; d <= kGridMax; ++d) {
        ASSERT_FLOAT_EQ(in.Lift[d], static_cast<float>(PlacedLift(d, 0.3))) << d;
        ASSERT_FLOAT_EQ(ex.Lift[d], static_cast<float>(PlacedLift(d, 0.28))) << d;
    }
    // Only the intake lobe's raw event ends are checked, and only for the table's default spec.
    EXPECT_EQ(in.RawOpenDeg, -50);
    EXPECT_EQ(in.RawCloseDeg, 60);
}

// Uses the case name, so a failure shows its version, such as Contour/ContourVersions.V121Long.
INSTANTIATE_TEST_SUITE_P(Contour, ContourVersions, ::testing::ValuesIn(kVersionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The out-parameters report where BuildContour placed the intake and exhaust blocks. In 1.21 short
// form the intake block sits 4 bytes after the 960-byte notes. The exhaust block follows a further
// 1460 bytes plus 1440, which is 360 four-byte values.
TEST(ContourLayout, ShortForm121PutsBlocksWhereTheFileKeepsThem) {
    std::size_t in = 0, ex = 0;
    BuildContour(Spec(1.21f), &in, &ex);
    EXPECT_EQ(in, 964u);
    EXPECT_EQ(ex, 960u + 1460 + 1440);
    // In 1.01 the gap before exhaust holds only 4 * (3 + 1) = 16 bytes instead of 1440.
    BuildContour(Spec(1.01f), &in, &ex);
    EXPECT_EQ(ex, 960u + 1460 + 4 * (3 + 1));
}

TEST(ContourLayout, PlacementFollowsTheBlockCenterlineAndFillsTheMissingEnd) {
    // c = 0.5: o = floor(-0.5) = -1, so the 360 values land on -180..179 and +180 repeats -180.
    ContourSpec s = Spec(1.21f);
    // Only the intake centerline is moved. Exhaust keeps the default from Spec.
    s.IntakeCl = 0.5f;
    ContourLobe in;
    ASSERT_TRUE(ReadContourLobe(BuildContour(s), ContourSide::Intake, in));
    EXPECT_EQ(in.Lift[180], in.Lift[-180]);
    EXPECT_FLOAT_EQ(in.Lift[0], 0.3f);
    // The sign of the centerline is forced by the lobe's kind: 0.5 - (-20) - 4 = 16.5 stays positive.
    EXPECT_FLOAT_EQ(in.Centerline, 8.25f);
}

TEST(ContourLayout, RefusesShortUnknownTruncatedAndNonNumberFiles) {
    ContourLobe lobe;
    const auto good = BuildContour(Spec(1.21f));
    EXPECT_FALSE(ReadContourLobe(std::vector<std::uint8_t>(good.begin(), good.begin() + 959), ContourSide::Intake, lobe));
    EXPECT_FALSE(ReadContourLobe(BuildContour(Spec(1.3f)), ContourSide::Intake, lobe));
    EXPECT_FALSE(ReadContourLobe(std::vector<std::uint8_t>(good.begin(), good.begin() + 4000), ContourSide::Exhaust, lobe));
    ContourSpec nan = Spec(1.21f);
    nan.IntakeCl = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(ReadContourLobe(BuildContour(nan), ContourSide::Intake, lobe));
    ContourSpec huge = Spec(1.01f);
    // A count of 3 gives the 1.01 layout measured in the test above. The value written at offset
    // 964, where the intake block begins, then replaces that count.
    huge.Count = 3;
    auto bytes = BuildContour(huge);
    PutF32(bytes, 964, 1e9f);  // a count far beyond the file
    EXPECT_FALSE(ReadContourLobe(bytes, ContourSide::Exhaust, lobe));
}

// Lobe numbers 3 and -3 come from the P3 extension. Four entries mean the P5 conversion added its
// two without dropping P3's. The header notes are replaced by each conversion.
TEST(ContourConvert, WritesBothLobesWithTheFileNotesAndKeepsOtherLobes) {
    ScratchFolder dir;
    WriteBytes(dir.Path("CAM.P3"), BuildContour(Spec(1.21f)));
    ContourSpec five = Spec(1.21f);
    five.Notes = "FIFTH";
    WriteBytes(dir.Path("CAM.P5"), BuildContour(five));
    ScriptedUi ui;
    Workspace ws;
    ConversionContext ctx{ui, &ws, {}};
    // Only this call passes true, and the workspace ends with just P3's two lobes. The second
    // call, with false, adds entries to the file only.
    ASSERT_TRUE(ConvertContourFile(dir.Path("CAM.P3"), true, ctx));
    ASSERT_TRUE(ConvertContourFile(dir.Path("CAM.P5"), false, ctx));
    EXPECT_TRUE(ui.messages.empty());

    LbfImage image;
    ASSERT_EQ(C2HeadRead(dir.Path("CAM.LBF"), image), kLbfOk);
    ASSERT_EQ(image.Entries.size(), 4u);
    EXPECT_EQ(image.Entries[0].LobeNumber, 3);
    EXPECT_EQ(image.Entries[1].LobeNumber, -3);
    // 13 is the centerline the version table expects for 1.21.
    EXPECT_FLOAT_EQ(image.Entries[0].MeasuredCL, 13);
    EXPECT_FLOAT_EQ(image.Entries[1].BCRunout, 0.0021f);
    EXPECT_FLOAT_EQ(image.Entries[1].RockerRatio, 1.5f);
    EXPECT_EQ(image.Entries[0].RawOpenDeg, -50);
    EXPECT_EQ(image.Header.Notes.substr(0, 6), "FIFTH ");  // the last file's notes
    // Conversion writes its own setup record: the rocker ratio 1.5 on both sides, test location
    // 97, and slot kind 2 on shaft 1 slot 1.
    const MeasurementSetup setup = GetMeasurementSetup(image.Header.Def);
    EXPECT_EQ(setup.Name.substr(0, 13), "from Contour ");
    EXPECT_EQ(setup.TestLocation, 97);
    EXPECT_FLOAT_EQ(setup.RockerRatio[0], 1.5f);
    EXPECT_FLOAT_EQ(setup.RockerRatio[1], 1.5f);
    EXPECT_EQ(setup.Shaft(1).Slot(1).Kind, 2);
    EXPECT_TRUE(C2FileIsChangeable(dir.Path("CAM.LBF")));

    ASSERT_EQ(ws.Count(), 2);
    EXPECT_EQ(ws.Lobe(1).LobeNumber, 3);
    EXPECT_EQ(ws.Lobe(2).LobeNumber, -3);
    // The opened lobe's notes carry CR LF where the raw notes block in the version test shows a
    // blank after "CONTOUR NOTES".
    EXPECT_EQ(ws.Lobe(1).Notes().substr(0, 15), "CONTOUR NOTES\r\n");
}

TEST(ContourConvert, RefusesBadNamesAndFilesSilently) {
    ScratchFolder dir;
    // P13 is outside the accepted extension numbers, so even a well-formed file is refused by
    // name.
    WriteBytes(dir.Path("CAM.P13"), BuildContour(Spec(1.21f)));
    // 500 zero bytes fall short of the 960-byte notes block.
    WriteBytes(dir.Path("BAD.P2"), std::vector<std::uint8_t>(500, 0));
    ScriptedUi ui;
    // No workspace is given, so nothing is opened. The refusals below must still show no message.
    ConversionContext ctx{ui, nullptr, {}};
    EXPECT_FALSE(ConvertContourFile(dir.Path("CAM.P13"), false, ctx));
    EXPECT_FALSE(ConvertContourFile(dir.Path("BAD.P2"), false, ctx));
    EXPECT_FALSE(ConvertContourFile(dir.Path("NODOT"), false, ctx));
    EXPECT_TRUE(ui.messages.empty());
    // An unreadable file yields a fixed error text instead of notes. The name rule does not apply
    // here, so P13 still yields its notes.
    EXPECT_EQ(ContourNotesText(dir.Path("BAD.P2")), "*** ERROR READING FILE ***");
    EXPECT_EQ(ContourNotesText(dir.Path("CAM.P13")).substr(0, 13), "CONTOUR NOTES");
}

}  // namespace
}  // namespace ridgeline
