// Quillon batches and Spintron CSV columns.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "convert/quillon_import.h"
#include "convert/spintron_import.h"
#include "support/convert_test_support.h"
#include "support/foreign_test_files.h"
#include "lobe/cam_lobe.h"
#include "lobe/centerline.h"
#include "storage/lobe_data_file.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

using namespace convert_testing;

// One file name and what ParseQuillonName should give: whether it is accepted and, if so, the lobe
// number.
struct NameCase {
    const char* path;
    bool ok;
    int lobe;
};

TEST(QuillonNames, ReadsKindCylinderAndLetterAfterTheLastDash) {
    const NameCase cases[] = {
        {"/q/A-I1.txt", true, 1},       {"/q/A-E1.txt", true, -1},    {"/q/B-I2.TXT", true, 2},
        {"/q/CAM-i3B.txt", true, 203},  {"/q/x-e4b", true, -204},     {"/q/my-cam-J4.txt", true, 1004},
        {"/q/CAM-E12c.txt", true, -312}, {"/q/CAM-I13.txt", false, 0}, {"/q/CAM-I0.txt", false, 0},
        {"/q/CAM-K3.txt", false, 0},    {"/q/CAM-I3d.txt", false, 0}, {"/q/CAM-.txt", false, 0},
        {"/q/CAMI3.txt", false, 0},     {"/q/CAM-I3bb.txt", false, 0},
    };
    for (const NameCase& c : cases) {
        QuillonIdentity id;
        EXPECT_EQ(ParseQuillonName(c.path, id), c.ok) << c.path;
        if (c.ok) {
            EXPECT_EQ(id.LobeNumber, c.lobe) << c.path;
        }
    }
    QuillonIdentity id;
    ASSERT_TRUE(ParseQuillonName("CAM-i3B", id));
    EXPECT_EQ(id.Slot.Kind, 2);
    EXPECT_EQ(id.Slot.Cylinder, 3);
    EXPECT_EQ(id.Slot.ValveLetter, 2);
    // The destination keeps everything before the last dash and adds .LBF; with nothing before the
    // dash the whole stem is kept.
    EXPECT_EQ(QuillonDestination("/q/A-I1.txt"), "/q/A.LBF");
    EXPECT_EQ(QuillonDestination("/q/my-cam-E2.txt"), "/q/my-cam.LBF");
    EXPECT_EQ(QuillonDestination("/q/-I3.txt"), "/q/-I3.LBF");
}

// Two cylinders mapped in order 1, 2; the first lash and rocker ratio are read for intake valve a
// of cylinder 1 and the fourth for exhaust valve b.
MeasurementSetup EngineSetup() {
    MeasurementSetup s;
    s.TestLocation = 1;
    s.CylinderCount = 2;
    s.CylinderMap[0] = 1;
    s.CylinderMap[1] = 2;
    s.CrankAngles[1] = 40;  // cylinder 2 sits 20 cam degrees later
    s.Lash = {0.012f, 0.018f, 0.014f, 0.02f, 0, 0};
    s.RockerRatio = {1.5f, 1.6f, 1.55f, 1.65f, 1, 1};
    return s;
}

TEST(QuillonLobe, FileOf365LinesUsesTheLast360AndCorrectsTheCenterlineBy4) {
    // Line t holds the lift at degree t; line 0 would land on degree 0, which line 360 takes again.
    const std::string text = Lines(365, [](int t) { return t == 0 ? std::string("9.0") : Value(LobeLift(t, 100, 0.4, 60, 60)); });
    QuillonIdentity id;
    ASSERT_TRUE(ParseQuillonName("A-I1.txt", id));
    const ConvertedLobe lobe = QuillonLobeOf(text, id, EngineSetup(), {});
    EXPECT_NEAR(lobe.Lift[0], 0.4, 1e-6);
    for (int j = -70; j <= 70; ++j) ASSERT_NEAR(lobe.Lift[j], LobeLift(100 + j, 100, 0.4, 60, 60), 1e-6) << j;
    EXPECT_FLOAT_EQ(lobe.Entry.MeasuredCL, 104);  // 100 + (365 - 361)
    EXPECT_FLOAT_EQ(lobe.OLFShift, 0);
    // Lash and rocker ratio come from the first setup entries; the open and close degrees are the
    // ±60 flank half widths around the peak.
    EXPECT_FLOAT_EQ(lobe.Entry.Lash, 0.012f);
    EXPECT_FLOAT_EQ(lobe.Entry.RockerRatio, 1.5f);
    EXPECT_EQ(lobe.Entry.RawOpenDeg, -60);
    EXPECT_EQ(lobe.Entry.RawCloseDeg, 60);
}

// An exhaust peak of -110 sits at file degree 250 (-110 + 360) with flanks of 70 and 50, so the
// 50-from-max centerline x is fractional.
TEST(QuillonLobe, FractionalCenterlineGoesIntoOlfShiftAndTheSlotAdjustment) {
    // An asymmetric exhaust lobe of cylinder 2, valve b: 361 lines, no correction.
    const std::string text = Lines(361, [](int t) { return Value(LobeLift(t, -110 + 360, 0.35, 70, 50)); });
    QuillonIdentity id;
    ASSERT_TRUE(ParseQuillonName("A-E2b.txt", id));
    AnalysisSettings settings;
    settings.DefaultCenterlineMethod = kClFiftyFromMax;
    const ConvertedLobe lobe = QuillonLobeOf(text, id, EngineSetup(), settings);
    CurveGrid read;
    // The file holds the lifts to six decimals.
    for (int t = 1; t <= 360; ++t) read[NormAngle(t)] = std::stof(Value(LobeLift(t, 250, 0.35, 70, 50)));
    read[-180] = read[180];
    const double x = CenterlineByMethod({read.data(), read.size()}, kClFiftyFromMax, 360, settings.CustomValues, -180);
    ASSERT_NE(x, std::round(x));
    EXPECT_EQ(lobe.CenterlineMethod, kClFiftyFromMax);
    // The fraction goes to OLFShift: round(x) - x, at most half a degree either way.
    EXPECT_NEAR(lobe.OLFShift, std::round(x) - x, 1e-6);
    // MeasuredCL takes away cylinder 2's -20 offset and is kept to 1/200 degree.
    EXPECT_NEAR(lobe.Entry.MeasuredCL, std::round((x + 20) * 200) / 200, 1e-4);  // minus the -20 of cylinder 2
    // The lift is re-centred on the whole degree nearest x.
    EXPECT_EQ(lobe.Lift[0], read.At(static_cast<int>(std::round(x))));
    // Exhaust, cylinder 2, valve b: -(200 + 2).
    EXPECT_EQ(lobe.Entry.LobeNumber, -202);
    EXPECT_FLOAT_EQ(lobe.Entry.Lash, 0.02f);  // valve b exhaust
}

// A-I13 is refused with a message and skipped; the other three, B-I2 included, go into A.LBF,
// named by A-I1 as the first accepted path, and no B.LBF is made.
TEST(QuillonBatch, ThreeFilesGoIntoTheFileNamedByTheFirst) {
    ScratchFolder dir;
    auto lobeText = [](double peak) { return Lines(360, [=](int t) { return Value(LobeLift(t, peak, 0.4, 60, 60)); }, "\r"); };
    WriteText(dir.Path("A-I1.txt"), lobeText(110));
    WriteText(dir.Path("A-E1.txt"), lobeText(250));
    WriteText(dir.Path("B-I2.txt"), lobeText(130));
    WriteText(dir.Path("A-I13.txt"), lobeText(130));
    ScriptedUi ui;
    Workspace ws;
    ConversionContext ctx{ui, &ws, {}};
    const std::vector<std::string> paths = {dir.Path("A-I13.txt"), dir.Path("A-I1.txt"), dir.Path("A-E1.txt"),
                                            dir.Path("B-I2.txt")};
    // The return value counts the lobes converted.
    EXPECT_EQ(ConvertQuillonFiles(paths, true, EngineSetup(), {}, ctx), 3);
    EXPECT_EQ(ui.messages, std::vector<std::string>{dir.Path("A-I13.txt") + "\rfile name is not in proper format"});
    LbfImage image;
    ASSERT_EQ(C2HeadRead(dir.Path("A.LBF"), image), kLbfOk);
    ASSERT_EQ(image.Entries.size(), 3u);
    EXPECT_EQ(image.Entries[0].LobeNumber, 1);
    EXPECT_EQ(image.Entries[1].LobeNumber, -1);
    EXPECT_EQ(image.Entries[2].LobeNumber, 2);
    EXPECT_FALSE(FileExists(dir.Path("B.LBF")));
    // The new file is left changeable, and its header notes start with the conversion note, which
    // the workspace lobes share because ctx carries the workspace.
    EXPECT_TRUE(C2FileIsChangeable(dir.Path("A.LBF")));
    EXPECT_EQ(image.Header.Notes.substr(0, 29), "Converted from Quillon files.");
    ASSERT_EQ(ws.Count(), 3);
    EXPECT_EQ(ws.Lobe(3).Notes().substr(0, 29), "Converted from Quillon files.");
}

// ---- Spintron ----------------------------------------------------------------------------------

// Valve lift peaking at crank degree 460 (cam 230), recorded every `step` crank degrees from 0 to 720.
TEST(SpintronCsv, HeaderNamesColumnsByRpmAndKeepsFourNotes) {
    // One column per RPM, and all four note lines kept, the empty one too; text without a header
    // line reports HasHeader false.
    const SpintronCsv csv = ReadSpintronHeader(SpintronText());
    EXPECT_TRUE(csv.HasHeader);
    EXPECT_EQ(csv.Columns, (std::vector<std::string>{"4000 RPM", "6000 RPM"}));
    EXPECT_EQ(csv.Notes, (std::vector<std::string>{"RUN 12", "HEAD A", "", "SPRINGS 3"}));
    EXPECT_FALSE(ReadSpintronHeader("no header\r\n1,2\r\n").HasHeader);
}

TEST(SpintronCsv, CamDegreeTakesTheFirstLineReachingIt) {
    CurveGrid lift;
    // Lines every 4 crank degrees: cam degree 1 takes crank 4, cam degree 2 crank 4 too.
    ASSERT_TRUE(ReadSpintronColumn(SpintronText(4), "4000 RPM", lift));
    EXPECT_FLOAT_EQ(lift[-179], static_cast<float>(LobeLift(0, 230, 0.5, 55, 55)));
    EXPECT_FLOAT_EQ(lift[-178], std::stof(Value(LobeLift(2, 230, 0.5, 55, 55))));
    EXPECT_FLOAT_EQ(lift[-177], std::stof(Value(LobeLift(2, 230, 0.5, 55, 55))));
    EXPECT_FLOAT_EQ(lift[51], std::stof(Value(0.5)));   // cam 230
    EXPECT_EQ(lift[-180], lift[180]);
    // A column the header does not name is refused.
    EXPECT_FALSE(ReadSpintronColumn(SpintronText(), "5000 RPM", lift));
}

TEST(SpintronOpen, ColumnOpensAsAWorkspaceLobeAtItsTrueAngle) {
    ScratchFolder dir;
    const std::string path = dir.Path("dyno run.CSV");
    WriteText(path, SpintronText());
    ScriptedUi ui;
    Workspace ws;
    ConversionContext ctx{ui, &ws, {}};
    // A missing column adds nothing to the workspace.
    EXPECT_FALSE(OpenSpintronColumn(path, "5000 RPM", ctx));
    EXPECT_EQ(ws.Count(), 0);
    ASSERT_TRUE(OpenSpintronColumn(path, "6000 RPM", ctx));
    ASSERT_EQ(ws.Count(), 1);
    // The row name is the file stem, " - " and the column; the new lobe becomes the highlighted
    // one.
    EXPECT_EQ(ws.Row(1).DisplayName, "dyno run - 6000 RPM");
    EXPECT_EQ(ws.Highlighted(), 1);
    const CamLobe& lobe = ws.Lobe(1);
    EXPECT_EQ(lobe.PathFile, path);
    // RPM comes from the column name; the lobe takes test location 95 and lobe number 1.
    EXPECT_EQ(lobe.Rpm, 6000);
    EXPECT_EQ(lobe.LinearLoc, 95);
    EXPECT_EQ(lobe.Header.Def.TestLocation, 95);
    EXPECT_EQ(lobe.LobeNumber, 1);
    EXPECT_TRUE(lobe.IsCsvLobe());
    // The empty note line is dropped from the lobe notes, and each kept line ends with CR LF.
    EXPECT_EQ(lobe.Notes().substr(0, 27), "RUN 12\r\nHEAD A\r\nSPRINGS 3\r\n");
    EXPECT_FLOAT_EQ(lobe.MeasuredCL, 52);  // cam 231 stored at 52
    // The valve lift peaks at cam 52 of the graph, where the file has it, not at twice that.
    int index = 0;
    float peak = 0;
    HiCenter(lobe, kVLift, index, peak);
    EXPECT_EQ(index, 52);
    // The centerline, 104, is twice the index of the valve lift peak.
    EXPECT_NEAR(lobe.Centerline(), 104, 0.01);

    CamLobe second;
    ASSERT_TRUE(SpintronLobeOf(path, SpintronText(), "4000 RPM", {}, second));
    // Deriving the curves finds the flank ends again; the lobe is symmetric about its peak.
    EXPECT_EQ(second.RawOpenDeg, -second.RawCloseDeg);
    EXPECT_NEAR(second.RawCloseDeg, 55, 1);
}

// SpintronRows lists each file that has a header, then one row per column; a.CSV, with no header,
// is left out.
TEST(SpintronOpen, FolderListMarksOpenColumns) {
    ScratchFolder dir;
    WriteText(dir.Path("b.csv"), SpintronText());
    WriteText(dir.Path("a.CSV"), "no header here\r\n");
    ScriptedUi ui;
    Workspace ws;
    ConversionContext ctx{ui, &ws, {}};
    ASSERT_TRUE(OpenSpintronColumn(dir.Path("b.csv"), "4000 RPM", ctx));
    const auto rows = SpintronRows(dir.Folder(), &ws);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Text, "b.csv" + std::string(25, ' '));
    EXPECT_EQ(rows[0].Column, "");
    // A column already open in the workspace is marked with "*".
    EXPECT_EQ(rows[1].Text, "*    4000 RPM" + std::string(21, ' '));
    EXPECT_EQ(rows[2].Text, "     6000 RPM" + std::string(21, ' '));
    // Notes are joined with lone CRs, and the empty one is kept here.
    EXPECT_EQ(rows[2].Notes, "RUN 12\rHEAD A\r\rSPRINGS 3");
}

}  // namespace
}  // namespace ridgeline

namespace ridgeline {
namespace {

// For each hostile text and each centerline method 0 to 8, the Quillon lobe keeps MeasuredCL
// within ±180 and OLFShift within ±0.5, and the same text as the degree-0 value of a Spintron
// column, closed by a line at 720, must still open with MeasuredCL within ±180.
TEST(ConvertHostileText, QuillonAndSpintronLobesStayOnTheRevolution) {
    // Texts found by fuzzing and their kin: a centerline method can return any value for them.
    const char* texts[] = {"-44.000000000\r0.0000000000000000000000000000000908048970\r", "1e30\r-1e30\r", "nan\rinf\r",
                           "", "0.5\r"};
    QuillonIdentity id;
    ASSERT_TRUE(ParseQuillonName("CAM-E3b.txt", id));
    MeasurementSetup setup;
    setup.TestLocation = 1;
    for (const char* text : texts) {
        for (std::int16_t method = 0; method <= 8; ++method) {
            AnalysisSettings settings;
            settings.DefaultCenterlineMethod = method;
            const ConvertedLobe lobe = QuillonLobeOf(text, id, setup, settings);
            EXPECT_LE(std::fabs(lobe.Entry.MeasuredCL), 180) << text << " " << method;
            EXPECT_LE(std::fabs(lobe.OLFShift), 0.5) << text << " " << method;
            const std::string csv = std::string("Degree,4000,\r0,") + text + "\r720,1,\r";
            CamLobe spin;
            ASSERT_TRUE(SpintronLobeOf("/x/run.CSV", csv, "4000 RPM", settings, spin)) << text;
            EXPECT_LE(std::fabs(spin.MeasuredCL), 180) << text << " " << method;
        }
    }
}

}  // namespace
}  // namespace ridgeline
