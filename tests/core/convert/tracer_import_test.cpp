// Tracer import: lobe files, the angle file, centerlines and whole sets.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "convert/tracer_import.h"
#include "support/convert_test_support.h"
#include "support/foreign_test_files.h"
#include "lobe/cam_lobe.h"
#include "lobe/centerline.h"
#include "storage/lobe_data_file.h"
#include "util/file_names.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

using namespace convert_testing;

// One table row: the test's name, the whole text of a lobe file, and the status ReadTracerLobe
// must return for that text.
struct ReadCase {
    const char* name;
    std::string text;
    TracerLobeStatus status;
};

class TracerRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TracerRead, RefusesFilesThatWouldStoreAWrongLobe) {
    TracerLobe lobe;
    EXPECT_EQ(ReadTracerLobe(GetParam().text, lobe), GetParam().status);
}

// Each LobeFile call gives a header, a sample count and an angle step. Every accepted row spans
// exactly 360 degrees: 360 × 1, 720 × 0.5 and 1080 × 1/3. The row 359 × 1 stops one degree short.
// The accepted steps each give a whole number of samples per degree, while steps of 2, 1.5, 0.3,
// -1 and 0.001 are refused. A step of 0 and a single sample both end at EqualAngles. An empty text
// fails first on the missing unit.
INSTANTIATE_TEST_SUITE_P(
    Tracer, TracerRead,
    ::testing::Values(ReadCase{"OneDegreeInch", LobeFile("0.750 INCH NORMAL-CW", 360, 1), TracerLobeStatus::Ok},
                      ReadCase{"HalfDegreeMetric", LobeFile("19.05 REVERSE-CCW METRIC", 720, 0.5), TracerLobeStatus::Ok},
                      ReadCase{"ThirdDegreeWrittenRounded", LobeFile("0.75 INCH", 1080, 1 / 3.0), TracerLobeStatus::Ok},
                      ReadCase{"EqualFirstAngles", LobeFile("0.75 INCH", 360, 0), TracerLobeStatus::EqualAngles},
                      ReadCase{"NeitherMetricNorInch", LobeFile("0.75 NORMAL-CW", 360, 1), TracerLobeStatus::NoUnit},
                      ReadCase{"StepOfTwoDegrees", LobeFile("0.75 INCH", 180, 2), TracerLobeStatus::BadStep},
                      ReadCase{"StepOfOnePointFive", LobeFile("0.75 INCH", 240, 1.5), TracerLobeStatus::BadStep},
                      ReadCase{"StepOfPointThree", LobeFile("0.75 INCH", 1200, 0.3), TracerLobeStatus::BadStep},
                      ReadCase{"DescendingAngles", LobeFile("0.75 INCH", 360, -1), TracerLobeStatus::BadStep},
                      ReadCase{"TinyStep", LobeFile("0.75 INCH", 3, 0.001), TracerLobeStatus::BadStep},
                      ReadCase{"ShortOfARevolution", LobeFile("0.75 INCH", 359, 1), TracerLobeStatus::ShortRevolution},
                      ReadCase{"OneSample", LobeFile("0.75 INCH", 1, 1), TracerLobeStatus::EqualAngles},
                      ReadCase{"Empty", "", TracerLobeStatus::NoUnit}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TracerRead, StoresEveryNthSampleFromThePeakAboveTheSmallestLift) {
    TracerLobe lobe;
    // 0.5-degree samples: the peak at 120.5 degrees is a sample; every second one is kept.
    ASSERT_EQ(ReadTracerLobe(LobeFile("0.750 INCH", 720, 0.5, 120.5), lobe), TracerLobeStatus::Ok);
    EXPECT_DOUBLE_EQ(lobe.FollowerDiameter, 0.75);
    EXPECT_DOUBLE_EQ(lobe.AngleStep, 0.5);
    EXPECT_NEAR(lobe.Lift[0], 0.4, 1e-6);  // greatest minus smallest
    // Lift is indexed in whole degrees from the peak, so with 0.5-degree samples Lift[k] holds the
    // sample at 120.5 + k and the half-degree samples between are not kept.
    for (int k : {-50, -13, 7, 33, 69})
        EXPECT_NEAR(lobe.Lift[k], LobeLift(120.5 + k, 120.5, 0.4, 60, 70), 1e-5) << k;
    // Indices 180 and -180 name the same point on the cam, half a turn from the peak, so both must
    // hold one value.
    EXPECT_EQ(lobe.Lift[180], lobe.Lift[-180]);

    // A metric file with its peak at 40 degrees: the peak lift must still read 0.4 and the point
    // 100 degrees before the peak must read zero lift.
    ASSERT_EQ(ReadTracerLobe(LobeFile("19.05 METRIC", 360, 1, 40, 2.54, 10.16), lobe), TracerLobeStatus::Ok);
    EXPECT_DOUBLE_EQ(lobe.FollowerDiameter, 19.05);  // as written
    EXPECT_NEAR(lobe.Lift[0], 0.4, 1e-6);
    EXPECT_NEAR(lobe.Lift[-100], 0.0, 1e-7);
}

TEST(TracerRead, SkipsEmptyLinesAndReadsLineFeedFiles) {
    std::string text = LobeFile("0.5 INCH", 360, 1);
    std::string spaced;
    // Each carriage return becomes "\r\n", so every "\r\n" ending turns into "\r\n\n" and a blank
    // line follows each line.
    for (char c : text) spaced += c == '\r' ? std::string("\r\n") : std::string(1, c);  // blank line after each
    TracerLobe a, b, c;
    ASSERT_EQ(ReadTracerLobe(text, a), TracerLobeStatus::Ok);
    ASSERT_EQ(ReadTracerLobe(spaced, b), TracerLobeStatus::Ok);
    std::string lf;
    // Dropping every carriage return leaves a file that ends its lines with bare line feeds.
    for (char ch : text) if (ch != '\r') lf += ch;
    ASSERT_EQ(ReadTracerLobe(lf, c), TracerLobeStatus::Ok);
    // All three spellings of the same file must give identical lift tables.
    EXPECT_EQ(a.Lift, b.Lift);
    EXPECT_EQ(a.Lift, c.Lift);
}

// TracerCenterline takes an angle, an offset subtracted from it and a reverse flag. The result is
// rounded to five thousandths and wrapped into one turn around zero: 110.004 gives 110.005, -190
// gives 170, and 250 - 30 = 220 gives -140. The reverse flag negates the result.
TEST(TracerCenterline, RoundsToFiveThousandthsAndWraps) {
    EXPECT_DOUBLE_EQ(TracerCenterline(110.004, 0, false), 110.005);
    EXPECT_DOUBLE_EQ(TracerCenterline(-190, 0, false), 170);
    EXPECT_DOUBLE_EQ(TracerCenterline(250, 30, false), -140);
    EXPECT_DOUBLE_EQ(TracerCenterline(110.004, 0, true), -110.005);
}

// Shaft 1: cylinders 1..8, intake in odd slots 1..15 and exhaust in even slots 2..16, a journal at 17.
MeasurementSetup EightCylinderSetup() {
    MeasurementSetup s;
    s.Name = "TRACER TEST";
    s.TestLocation = 1;  // engine: no bore angles, zero crank angles, so no adjustment
    s.CylinderCount = 8;
    for (int c = 1; c <= 8; ++c) {
        // Index c - 1 maps cylinder c to itself in both the cylinder map and the firing order.
        s.CylinderMap[static_cast<std::size_t>(c - 1)] = static_cast<std::int16_t>(c);
        s.FiringOrder[static_cast<std::size_t>(c - 1)] = static_cast<std::int16_t>(c);
        // Slots are 1-based: cylinder 3 gets intake slot 5 and exhaust slot 6.
        LobeSlot& in = s.Shaft(1).Slot(2 * c - 1);
        LobeSlot& ex = s.Shaft(1).Slot(2 * c);
        // The conversions expect kind 2 as intake (positive lobe number) and kind 3 as exhaust
        // (negative lobe number).
        in.Kind = 2;
        ex.Kind = 3;
        in.Cylinder = ex.Cylinder = static_cast<std::int16_t>(c);
    }
    s.Shaft(1).Slot(17).Kind = 1;
    s.Shaft(1).Slot(17).Cylinder = 1;
    // Index 0 is read for intake lobes and index 1 for exhaust lobes: the conversions expect
    // intake lash 0.010 and exhaust rocker ratio 1.6.
    s.Lash = {0.010f, 0.020f, 0, 0, 0, 0};
    s.RockerRatio = {1.5f, 1.6f, 1.7f, 1.8f, 1, 1};
    return s;
}

// Builds one slot's lobe file name: base "CAM" with slot 5 gives "CAM.S05", and slot 12 gives
// "CAM.S12".
std::string SlotFile(const std::string& base, int slot) {
    char ext[16];  // room for any int, so the compiler sees no truncation
    std::snprintf(ext, sizeof ext, ".S%02d", slot);
    return base + ext;
}

TEST(TracerSet, SixteenFilesWithoutAngleFileFollowTheSetup) {
    ScratchFolder dir;
    const std::string base = dir.Path("CAM");
    // Each slot's lobe peaks at its own angle, 100 + slot degrees.
    for (int slot = 1; slot <= 16; ++slot) WriteText(SlotFile(base, slot), LobeFile("0.750 INCH", 360, 1, 100 + slot));
    // Neither file is a slot file of the set: the count must stay 16 and no message may appear.
    WriteText(dir.Path("CAM.S00"), "not a slot");
    WriteText(dir.Path("CAM.TXT"), "not a lobe file");
    ScriptedUi ui;
    Workspace ws;
    ConversionContext ctx{ui, &ws, {}};
    std::array<ValveTrainAdj, 2> vt{};
    ASSERT_EQ(ConvertTracerSet(base, {}, EightCylinderSetup(), vt, ctx), 16);
    EXPECT_TRUE(ui.messages.empty());
    // The follower radius is half the 0.750 diameter written in every header.
    EXPECT_FLOAT_EQ(vt[0].MeasFollowerRadius, 0.375f);
    EXPECT_FLOAT_EQ(vt[1].MeasFollowerRadius, 0.375f);

    const std::string dest = base + ".LBF";
    EXPECT_TRUE(C2FileIsChangeable(dest));
    LbfImage image;
    ASSERT_EQ(C2HeadRead(dest, image), kLbfOk);
    ASSERT_EQ(image.Entries.size(), 16u);
    // Entries come intake then exhaust for each cylinder: cylinder c's intake sits at index 2c - 2
    // with lobe number c, and its exhaust at 2c - 1 with -c.
    for (int c = 1; c <= 8; ++c) {
        const ContentsEntry& in = image.Entries[static_cast<std::size_t>(2 * c - 2)];
        const ContentsEntry& ex = image.Entries[static_cast<std::size_t>(2 * c - 1)];
        EXPECT_EQ(in.LobeNumber, c);
        EXPECT_EQ(ex.LobeNumber, -c);
        EXPECT_FLOAT_EQ(in.Lash, 0.010f);
        EXPECT_FLOAT_EQ(ex.RockerRatio, 1.6f);
        // Without an angle file the measured centerline stays 0.
        EXPECT_EQ(in.MeasuredCL, 0.0f);
        EXPECT_EQ(in.BCRunout, 0.0f);  // the base circle is flat
    }
    ASSERT_EQ(ws.Count(), 16);
    // All 16 converted lobes are opened, and the last one stays highlighted.
    EXPECT_EQ(ws.Highlighted(), 16);
    const CamLobe& opened = ws.Lobe(3);
    EXPECT_EQ(opened.CenterlineMethod, kClHighestPoint);
    // "Converted from " is 15 characters long, so the notes must begin with it followed by the
    // base path.
    EXPECT_EQ(opened.Notes().substr(0, 15 + base.size()), "Converted from " + base);
    EXPECT_NEAR(opened.Raw()[0], 0.4, 1e-6);
}

TEST(TracerSet, AngleFileNamesSlotsAndGivesOffsetRadiusAndRunout) {
    ScratchFolder dir;
    const std::string base = dir.Path("Set2");
    // Tokens: slot, -, two angle parts (a = 249.996, offset 110.004), -, -, base-circle radius,
    // runout, then the cylinder and the kind.
    WriteText(base + ".ang",
              "12 x 100 149.996 y z 0.65 0.0021 3 E\r\n"
              "13 x 0 0 y z 0.6 0 4 I\r\n"
              "5 x 10 10 y z 0.7 0.0013\r\n"
              "99 this line is ignored\r\n");
    // Only slots 12 and 5 convert. Slot 13 is named in the angle file, but its header has no unit.
    // Slot 20 has no line in the angle file.
    WriteText(SlotFile(base, 12), LobeFile("0.750 INCH", 360, 1));
    WriteText(SlotFile(base, 13), LobeFile("0.750 NORMAL-CW", 360, 1));  // no unit: left out and named
    WriteText(SlotFile(base, 5), LobeFile("1.0 INCH", 360, 1));
    WriteText(SlotFile(base, 20), LobeFile("0.750 INCH", 360, 1));   // not in the angle file: skipped
    ScriptedUi ui;
    // The workspace pointer is null, yet the LBF file must still be written.
    ConversionContext ctx{ui, nullptr, {}};
    std::array<ValveTrainAdj, 2> vt{};
    ASSERT_EQ(ConvertTracerSet(base, {}, EightCylinderSetup(), vt, ctx), 2);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The single message names the set's base and lists each file left out with its reason.
    EXPECT_EQ(ui.messages[0], "Some files of Set2 were not converted:\r\nSet2.S13: its header names neither METRIC nor INCH");
    // Slot 12 is named as the exhaust of cylinder 3, so its 0.65 base-circle radius lands in the
    // exhaust element of vt.
    EXPECT_FLOAT_EQ(vt[1].BaseCircleRadius, 0.65f);
    EXPECT_FLOAT_EQ(vt[0].BaseCircleRadius, 0.7f);  // slot 5 is the fifth remembered slot: intake 3
    EXPECT_FLOAT_EQ(vt[0].MeasFollowerRadius, 0.5f);

    LbfImage image;
    ASSERT_EQ(C2HeadRead(base + ".LBF", image), kLbfOk);
    ASSERT_EQ(image.Entries.size(), 2u);
    EXPECT_EQ(image.Entries[0].LobeNumber, 3);
    EXPECT_FLOAT_EQ(image.Entries[0].MeasuredCL, -20.0f);  // 360 - 20, wrapped
    EXPECT_FLOAT_EQ(image.Entries[0].BCRunout, 0.0013f);
    EXPECT_EQ(image.Entries[1].LobeNumber, -3);
    // Slot 12's angle parts sum to 249.996, which leaves 110.004; rounding gives 110.005.
    EXPECT_FLOAT_EQ(image.Entries[1].MeasuredCL, 110.005f);
    EXPECT_FLOAT_EQ(image.Entries[1].BCRunout, 0.0021f);
    EXPECT_FLOAT_EQ(image.Entries[1].RockerRatio, 1.6f);

    // Reverse Centerlines, and the question before the file is replaced.
    ui.answers = {Answer::No};
    // The LBF file now exists, so the conversion asks before replacing it; answering No converts
    // nothing.
    EXPECT_EQ(ConvertTracerSet(base, {true, true}, EightCylinderSetup(), vt, ctx), 0);
    EXPECT_EQ(ui.questions.back(), "Over-write existing file?");
    ui.answers = {Answer::Yes};
    // With the second option set, the exhaust centerline is written negated.
    EXPECT_EQ(ConvertTracerSet(base, {false, true}, EightCylinderSetup(), vt, ctx), 2);
    ASSERT_EQ(C2HeadRead(base + ".LBF", image), kLbfOk);
    EXPECT_FLOAT_EQ(image.Entries[1].MeasuredCL, -110.005f);
}

TEST(TracerAngleFile, LettersSeveralValvesOfOneCylinderInSlotOrder) {
    const MeasurementSetup setup = EightCylinderSetup();
    // Each line gives a slot, a cylinder and a kind. The bare "2" names slot 2 alone, so it takes
    // its kind and cylinder from the setup's shaft.
    const TracerAngles a = ReadTracerAngleFile(
        "25 2 I\r\n20 2 I\r\n21 2 I\r\n22 2 I\r\n30 5 E\r\n31 40 E\r\n2\r\n", setup.Shaft(1));
    // Cylinder 2's intakes are lettered in slot order (20, 21 and 22 get 1, 2 and 3), although
    // slot 25 comes first in the text.
    EXPECT_EQ(a.Shaft.Slot(20).ValveLetter, 1);
    EXPECT_EQ(a.Shaft.Slot(21).ValveLetter, 2);
    EXPECT_EQ(a.Shaft.Slot(22).ValveLetter, 3);
    EXPECT_EQ(a.Shaft.Slot(25).Kind, 0);         // a fourth valve has no letter: left out
    EXPECT_EQ(a.Shaft.Slot(30).Kind, 3);
    EXPECT_EQ(a.Shaft.Slot(30).ValveLetter, 0);  // single exhaust of cylinder 5 keeps its letter
    EXPECT_EQ(a.Shaft.Slot(31).Kind, 0);         // cylinder 40 cannot be stored
    EXPECT_EQ(a.Shaft.Slot(2).Kind, 3);          // second remembered slot: exhaust 1
    EXPECT_EQ(a.Shaft.Slot(2).Cylinder, 1);
    EXPECT_EQ(a.Shaft.Slot(1).Kind, 0);          // not named: cleared
    EXPECT_EQ(a.Shaft.Slot(17).Kind, 0);
}

TEST(TracerSet, ListsSetsByBaseName) {
    ScratchFolder dir;
    // b has both a slot file and an angle file, a's slot extensions differ in case, c has only an
    // angle file, d.SX1 has no slot number, and E.S5 has a one-digit slot.
    for (const char* name : {"b.S01", "b.ANG", "a.s12", "a.S13", "c.ANG", "d.SX1", "E.S5"}) WriteText(dir.Path(name), "x");
    // Each base is listed once and only when it has a slot file; "E" sorting after "a" and "b"
    // shows that case is ignored in the order.
    EXPECT_EQ(TracerSetNames(dir.Folder()), (std::vector<std::string>{"a", "b", "E"}));
}

}  // namespace
}  // namespace ridgeline
