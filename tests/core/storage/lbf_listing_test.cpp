// The open-lobes listing of a file, the setup read of the early-version export, and Save Lobe As of
// a CSV lobe.

#include <gtest/gtest.h>

#include "support/lbf_test_files.h"
#include "lobe/cam_lobe.h"
#include "storage/lobe_data_file.h"
#include "util/file_io.h"

namespace ridgeline {
namespace {

using namespace ridgeline::testing;

std::vector<std::string> Texts(const std::vector<LobeDescription>& list) {
    std::vector<std::string> t;
    for (const auto& d : list) t.push_back(d.Text);
    return t;
}

TestFile ListedFile(int cams, std::vector<std::pair<int, int>> lobes) {
    TestFile spec;
    spec.CamCount = static_cast<std::int16_t>(cams);
    spec.ShaftNames = {"  Intake Cam", "", "Exhaust", ""};
    int seed = 0;
    for (auto [shaft, number] : lobes) spec.Lobes.push_back(MakeLobe(shaft, number, seed++));
    return spec;
}

// The lobe numbers in this file map to the texts expected below: 102 lists as I2a, 1003 as F1,
// 2001 as E1a, and -3 on shaft 2 as E3. Entries 0 and -101 do not appear at all, so eight table
// entries give six texts.
TEST(LbfListing, SeveralShaftsNameEachLobesShaftAndSkipJournals) {
    ScratchDir dir;
    const std::string path = dir.Path("l.LBF");
    WriteBytes(path, BuildLbf(ListedFile(2, {{2, -3}, {1, 102}, {1, 1003}, {1, 0}, {1, 2001}, {1, -101}, {1, 5}, {1, 12}})));

    std::vector<LobeDescription> list;
    // With false the list keeps the file's table order. The expected texts follow the input order,
    // with only the two skipped entries missing.
    ASSERT_EQ(C2DataDescriptionRead(path, list, false), kLbfOk);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"  E3  : Shaft No. 2", "  I2a : Intake Cam", "  F1  : Intake Cam",
                                                     "  E1a : Intake Cam", "  I5  : Intake Cam", "  I12  : Intake Cam"}));
    // The text is for display only. Each description still carries the shaft and signed lobe
    // number it was built from, so callers can find the lobe again.
    EXPECT_EQ(list[0].ShaftNumber, 2);
    EXPECT_EQ(list[0].LobeNumber, -3);

    ASSERT_EQ(C2DataDescriptionRead(path, list, true), kLbfOk);
    // Per shaft: F lobes, intakes, exhausts; then cylinder (as a number) and letter.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"  F1  : Intake Cam", "  I2a : Intake Cam", "  I5  : Intake Cam",
                                                     "  I12  : Intake Cam", "  E1a : Intake Cam", "  E3  : Shaft No. 2"}));
    // Sorting groups by shaft first, so the one shaft 2 lobe ends up last even though it was first
    // in the table.
    EXPECT_EQ(list.back().ShaftNumber, 2);
}

// With a single camshaft, no shaft name or "Shaft No." suffix is added. Lobe -2 lists as "  F2a",
// 100 as "  Ia", and 2102 as "  E2 ", including the trailing space.
TEST(LbfListing, OneShaftHasNoShaftNames) {
    ScratchDir dir;
    const std::string path = dir.Path("one.LBF");
    WriteBytes(path, BuildLbf(ListedFile(1, {{1, -2}, {1, 100}, {1, 2102}})));
    std::vector<LobeDescription> list;
    ASSERT_EQ(C2DataDescriptionRead(path, list, true), kLbfOk);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"  F2a", "  Ia", "  E2 "}));
}

// One unlistable entry fails the whole call, rather than only dropping that entry. The list is
// left empty, so callers never get a partial listing.
TEST(LbfListing, BadEntriesFailTheWholeList) {
    ScratchDir dir;
    std::vector<LobeDescription> list;
    const std::string letter = dir.Path("letter.LBF");
    // Lobe number 405 is the entry that cannot be listed. The valid lobe 3 beside it does not
    // rescue the call.
    WriteBytes(letter, BuildLbf(ListedFile(1, {{1, 3}, {1, 405}})));
    EXPECT_EQ(C2DataDescriptionRead(letter, list, true), kLbfFailed);
    EXPECT_TRUE(list.empty());

    const std::string shaft = dir.Path("shaft.LBF");
    // With two camshafts, an entry on shaft 5 is outside the file's shafts, and the listing fails.
    WriteBytes(shaft, BuildLbf(ListedFile(2, {{1, 3}, {5, 4}})));
    EXPECT_EQ(C2DataDescriptionRead(shaft, list, false), kLbfFailed);
    EXPECT_TRUE(list.empty());
    // With one camshaft the shaft is not checked.
    WriteBytes(shaft, BuildLbf(ListedFile(1, {{1, 3}, {5, 4}})));
    EXPECT_EQ(C2DataDescriptionRead(shaft, list, false), kLbfOk);
    // Both entries are listed, including the one on shaft 5.
    EXPECT_EQ(list.size(), 2u);
}

// A version 4 file has no valve train records. C2Read copies the header's follower and base circle
// radii into both ValveTrainAdj slots, with AdjustType 0. A LinearOnValve of -1 reads as true, and
// the cylinder count comes back as 4.
TEST(LbfSetupRead, OldFileGivesTheHeaderRadiiAsValveTrain) {
    ScratchDir dir;
    TestFile spec;
    spec.Version = 4;
    spec.FollowerRadius = 0.25;
    spec.BaseCircleRadius = 0.875;
    spec.LinearOnValve = -1;
    spec.Lobes = {MakeLobe(1, 7, 1)};
    const std::string path = dir.Path("old.LBF");
    WriteBytes(path, BuildLbf(spec));
    MeasurementSetup setup;
    std::array<ValveTrainAdj, 2> vts;
    CurveGrid raw;
    ContentsEntry entry;
    entry.ShaftNumber = 1;
    entry.LobeNumber = 7;
    // The entry passed in selects the lobe by shaft and number. On success its measured fields are
    // filled from the table.
    ASSERT_EQ(C2Read(path, setup, vts, raw, entry), kLbfOk);
    EXPECT_EQ(entry.MeasuredCL, spec.Lobes[0].MeasuredCL);
    EXPECT_EQ(entry.CamCenterLine, spec.Lobes[0].CamCenterLine);
    EXPECT_EQ(vts[0].MeasFollowerRadius, 0.25f);
    EXPECT_EQ(vts[1].BaseCircleRadius, 0.875f);
    EXPECT_EQ(vts[0].AdjustType, 0);
    EXPECT_TRUE(setup.LinearOnValve);
    EXPECT_EQ(setup.CylinderCount, 4);
    // The lift grid is indexed from -180. Raw array index 179 maps to -180 + 179 = -1.
    EXPECT_EQ(raw[-1], spec.Lobes[0].Raw[179]);
    // The read closes the loop, so the 180 degree point repeats the -180 point.
    EXPECT_EQ(raw[180], raw[-180]);
    entry.LobeNumber = 8;
    // No lobe 8 exists in the file, so the same call now fails.
    EXPECT_EQ(C2Read(path, setup, vts, raw, entry), kLbfFailed);
}

// Builds an in-memory lobe whose PathFile is a CSV file rather than a lobe data file. Every field
// the save must carry over is set to a value other than its default. Dirty starts at 2 so the test
// can see the save reset it.
CamLobe CsvLobe(const std::string& csvPath) {
    CamLobe lobe;
    lobe.PathFile = csvPath;
    lobe.ShaftNumber = 1;
    lobe.LobeNumber = 1;
    lobe.MeasuredCL = 106;
    lobe.CamCenterLine = 214;  // an edited centerline, not 2 x MeasuredCL
    lobe.Header.Def.TestLocation = 95;
    lobe.SetNotes("from the spin rig");
    const auto shape = LobeShape(4);
    // Fills the grid from -180 to 179, then closes the loop so the 180 degree point matches -180.
    for (int i = 0; i < 360; ++i) lobe.Raw()[i - 180] = shape[static_cast<std::size_t>(i)];
    lobe.Raw().CloseLoop();
    lobe.PlotColor = 0x00AA00;
    lobe.Dirty = 2;
    return lobe;
}

// The CSV contents do not matter here; the file only has to exist. A successful save moves the
// lobe onto the new file. It clears Dirty and marks the header finished, and the display name
// becomes the target file's stem plus the lobe code, "spin I1".
TEST(LbfSaveAs, CsvLobeBecomesALobeOfTheNewFile) {
    ScratchDir dir;
    const std::string csv = dir.Path("run.CSV");
    WriteBytes(csv, {'a', ',', 'b'});
    CamLobe lobe = CsvLobe(csv);
    std::string message;
    const std::string target = dir.Path("spin.LBF");
    ASSERT_EQ(DoSaveAsCsvLobe(lobe, target, message), kLbfOk);
    EXPECT_TRUE(message.empty());
    EXPECT_EQ(lobe.PathFile, target);
    EXPECT_EQ(lobe.Dirty, 0);
    EXPECT_EQ(lobe.DisplayName(), "spin I1");
    EXPECT_TRUE(lobe.Header.Finished);

    CamLobe back;
    // Reading the lobe back from the new file proves each carried field was written. This includes
    // the edited centerline 214 rather than 2 x 106 = 212.
    ASSERT_EQ(C2DataRead(back, target, 1, 1), kLbfOk);
    EXPECT_EQ(back.Raw(), lobe.Raw());
    EXPECT_EQ(back.CamCenterLine, 214.0f);
    EXPECT_EQ(back.Header.Def.TestLocation, 95);
    EXPECT_EQ(back.Notes(), lobe.Notes());
    EXPECT_EQ(back.PlotColor, 0x00AA00);
}

// Each refusal returns kLbfFailed and sets an exact message. The expected strings are pinned
// character for character, including the missing space before "was".
TEST(LbfSaveAs, FailuresGiveTheirMessages) {
    ScratchDir dir;
    std::string message;
    CamLobe gone = CsvLobe(dir.Path("gone.csv"));
    // The CSV file was never written, so the save fails before writing anything.
    EXPECT_EQ(DoSaveAsCsvLobe(gone, dir.Path("x.LBF"), message), kLbfFailed);
    EXPECT_EQ(message, "Save Lobe As failed because " + dir.Path("gone.csv") + "was not found.");

    const std::string csv = dir.Path("run.csv");
    WriteBytes(csv, {'1'});
    CamLobe lobe = CsvLobe(csv);
    // The hook returning false makes every write fail. It is reset to nullptr straight after, so
    // later tests write normally.
    SetWriteFaultHook([](const std::string&) { return false; });
    EXPECT_EQ(DoSaveAsCsvLobe(lobe, dir.Path("x.LBF"), message), kLbfFailed);
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(message, "There was a file write error while trying to save " + csv + " as " + dir.Path("x.LBF"));
    // A failed save leaves the lobe pointing at its CSV file.
    EXPECT_EQ(lobe.PathFile, csv);

    // A lobe with a lobe data file goes through the lobe picker, not here.
    TestFile realFile;
    realFile.Lobes = {MakeLobe(1, 1, 1)};
    WriteBytes(dir.Path("real.LBF"), BuildLbf(realFile));
    CamLobe real;
    ASSERT_EQ(C2DataRead(real, dir.Path("real.LBF"), 1, 1), kLbfOk);
    EXPECT_EQ(DoSaveAsCsvLobe(real, dir.Path("y.LBF"), message), kLbfFailed);
    // The refused call must not even create the target file.
    EXPECT_FALSE(FileSize(dir.Path("y.LBF")).has_value());
}

}  // namespace
}  // namespace ridgeline
