// Doctor Doctor and S96 import: reading the lines of a lift file, the figures of a column, and the
// conversion into a lobe data file with its flow (overwrite question, messages, opening).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "convert/drdr_s96_import.h"
#include "support/convert_test_support.h"
#include "lobe/cam_lobe.h"
#include "setup/cam_def_conversion.h"
#include "storage/lobe_data_file.h"
#include "util/file_names.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

using namespace convert_testing;

// Views the string's bytes without copying. The span is valid only while s lives and is unchanged.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Indices are measured from the centre of the grid: position = index + 180 * StepsPerDegree. At
// one step per degree, index -180 is Samples[0] and 179 is Samples[359].
float SampleAt(const LiftText& t, int column, int index) {
    const int half = 180 * t.StepsPerDegree;
    return t.Columns[column].Samples[static_cast<std::size_t>(index + half)];
}

// Line i reads as i thousandths, so Lines(360, Milli) runs 0.000 … 0.359. These are the first and
// last values the table expects.
std::string Milli(int i) { return std::to_string(i) + "e-3"; }

// ---- reading lines ---------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    LiftTextKind kind;
    // The text is built only when the test runs, so the large files are not held by the static
    // table.
    std::function<std::string()> text;
    // One of the kConvert codes. first and last are checked only for kConvertOk.
    int result;
    float first = 0;  // the -180 sample (and the +180 one)
    float last = 0;   // the +179 sample
};

// Grows the text to exactly size bytes: for a body of 4000 bytes and size 12001, 7999 blanks plus
// CR LF go in front. A body within two bytes of size is left as it is.
std::string PaddedTo(std::string body, std::size_t size) {
    // A header line of blanks in front keeps the data lines last.
    if (body.size() + 2 < size) body = std::string(size - body.size() - 2, ' ') + "\r\n" + body;
    return body;
}

// S96 keeps the last 360 lines, so 400 lines start at 0.040. A final line with no separator is
// dropped, leaving 0.001 … 0.360 of 361 lines. DrDr needs a comma on every data line, but blank
// and header lines are passed over. Above 12000 bytes the grid becomes tenths and needs 3600
// lines. A DrDr file of 150001 bytes is too large, while an S96 file of 200000 bytes still reads.
const ReadCase kReadCases[] = {
    {"S96Exactly360LinesNoHeader", LiftTextKind::S96, [] { return Lines(360, Milli); }, kConvertOk, 0.0f, 0.359f},
    {"S96Only359Lines", LiftTextKind::S96, [] { return Lines(359, Milli); }, kConvertNotEnoughData},
    {"S96FourHundredLinesUsesLast360", LiftTextKind::S96, [] { return Lines(400, Milli); }, kConvertOk, 0.040f, 0.399f},
    {"LastLineWithoutSeparatorIsLost", LiftTextKind::S96, [] { return Lines(361, Milli) + "0.999"; }, kConvertOk,
     0.001f, 0.360f},
    {"CarriageReturnLines", LiftTextKind::S96, [] { return Lines(360, Milli, "\r"); }, kConvertOk, 0.0f, 0.359f},
    {"LineFeedLines", LiftTextKind::S96, [] { return Lines(360, Milli, "\n"); }, kConvertOk, 0.0f, 0.359f},
    // A lone CR inside a CR LF file belongs to its line.
    {"CrLfWinsOverLoneCr", LiftTextKind::S96, [] { return Lines(359, Milli) + "0.5\r0.7\r\n"; }, kConvertOk, 0.0f,
     0.5f},
    {"S96UnreadableValueIsZero", LiftTextKind::S96, [] { return Lines(359, Milli) + "abc\r\n"; }, kConvertOk, 0.0f, 0.0f},
    {"DrDrWithoutAnyComma", LiftTextKind::DrDr, [] { return Lines(360, Milli); }, kConvertNotEnoughData},
    {"DrDrHeaderWithoutCommaBeforeData", LiftTextKind::DrDr,
     [] { return "  \"C1\" HEADER\r\n" + Lines(360, [](int i) { return Milli(i) + ",0"; }); }, kConvertOk, 0.0f, 0.359f},
    {"DrDrTrailingBlankLinesPassedOver", LiftTextKind::DrDr,
     [] { return Lines(360, [](int i) { return Milli(i) + ",0"; }) + "\r\n  \r\n"; }, kConvertOk, 0.0f, 0.359f},
    {"DrDrDataLineWithoutComma", LiftTextKind::DrDr,
     [] { return Lines(360, [](int i) { return i == 200 ? std::string("0.1") : Milli(i) + ",0"; }); },
     kConvertNotEnoughData},
    {"DrDr12001BytesNeeds3600Lines", LiftTextKind::DrDr,
     [] { return PaddedTo(Lines(360, [](int i) { return Milli(i) + ",0"; }), 12001); }, kConvertNotEnoughData},
    {"DrDr150001BytesTooLarge", LiftTextKind::DrDr,
     [] { return PaddedTo(Lines(3600, [](int) { return std::string("0.1,0.2"); }), 150001); }, kConvertTooLarge},
    {"DrDr3600LinesOnTenthGrid", LiftTextKind::DrDr,
     [] { return Lines(3600, [](int i) { return "0," + std::to_string(i) + "e-4"; }); }, kConvertOk, 0.0f, 0.0f},
    {"S96Of200000BytesOnTenthGrid", LiftTextKind::S96,
     [] { return PaddedTo(Lines(3600, [](int i) { return std::to_string(i) + "e-4"; }), 200000); }, kConvertOk, 0.0f,
     0.3599f},
    {"EmptyFile", LiftTextKind::S96, [] { return std::string(); }, kConvertNotEnoughData},
};

class DrDrS96Read : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DrDrS96Read, ReadsTheLastLinesOfTheFile) {
    const ReadCase& c = GetParam();
    const std::string text = c.text();
    LiftText t;
    ASSERT_EQ(ReadLiftText(Bytes(text), c.kind, false, t), c.result);
    // Failing cases end after the code check, because t has no defined samples to compare.
    if (c.result != kConvertOk) return;
    const int half = 180 * t.StepsPerDegree;
    // The step is chosen from the text's size alone: more than 12000 bytes means ten samples a
    // degree.
    EXPECT_EQ(t.StepsPerDegree, text.size() > 12000 ? 10 : 1);
    EXPECT_FLOAT_EQ(SampleAt(t, 0, -half), c.first);
    EXPECT_FLOAT_EQ(SampleAt(t, 0, half - 1), c.last);
    // The grid closes on itself: the +180 sample equals the -180 one.
    EXPECT_EQ(SampleAt(t, 0, half), SampleAt(t, 0, -half));
}

INSTANTIATE_TEST_SUITE_P(DrDrS96, DrDrS96Read, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrDrRead, ColumnOneIsBeforeTheLastCommaAndColumnTwoAfterIt) {
    // Only the last line has three fields. Column two must come from after the last comma, and
    // column one from the text before it.
    const std::string text = Lines(360, [](int i) { return i == 359 ? "1,0.25,0.5" : "0.125,0.75"; });
    LiftText t;
    ASSERT_EQ(ReadLiftText(Bytes(text), LiftTextKind::DrDr, false, t), kConvertOk);
    EXPECT_EQ(t.ColumnCount, 2);
    EXPECT_FLOAT_EQ(SampleAt(t, 0, 179), 1.0f);  // "1,0.25" reads as its leading number
    EXPECT_FLOAT_EQ(SampleAt(t, 1, 179), 0.5f);
    EXPECT_FLOAT_EQ(SampleAt(t, 0, -180), 0.125f);
    EXPECT_FLOAT_EQ(SampleAt(t, 1, -180), 0.75f);
}

TEST(S96Read, PeakTakesTheLowerAngleOfEqualSamplesAndStaysAtZeroWhenAllAreNegative) {
    const std::string twin = Lines(360, [](int i) { return i == 170 || i == 200 ? "0.5" : "0.1"; });
    LiftText t;
    ASSERT_EQ(ReadLiftText(Bytes(twin), LiftTextKind::S96, false, t), kConvertOk);
    EXPECT_EQ(t.Columns[0].PeakIndex, -10);
    EXPECT_FLOAT_EQ(t.Columns[0].PeakLift, 0.5f);

    // Every value lies between -0.100 and -0.459. No sample beats a zero peak, so index and lift
    // stay at zero.
    const std::string negative = Lines(360, [](int i) { return "-0." + std::to_string(100 + i); });
    ASSERT_EQ(ReadLiftText(Bytes(negative), LiftTextKind::S96, false, t), kConvertOk);
    EXPECT_EQ(t.Columns[0].PeakIndex, 0);
    EXPECT_EQ(t.Columns[0].PeakLift, 0.0f);
}

// ---- figures of a column ---------------------------------------------------------------------

SampleColumn ColumnOf(int stepsPerDegree, const std::function<double(int)>& lift) {
    const int half = 180 * stepsPerDegree;
    SampleColumn c;
    for (int i = -half; i <= half; ++i) {
        const float v = static_cast<float>(lift(i == half ? -half : i));
        c.Samples.push_back(v);
        if (i < half && v >= c.PeakLift && (v > c.PeakLift || i < c.PeakIndex || c.PeakLift == 0)) {
            c.PeakLift = v;
            c.PeakIndex = i;
        }
    }
    return c;
}

TEST(S96Figures, MetricPeakOf10Point16MillimetresUsesHeightsBelow0Point4Inch) {
    // A peak of 10.16 mm at index 0, rising 0.01 inch a degree and falling 0.02 inch a degree: the
    // crossings of 0.397, 0.394 and 0.391 inch lie 0.3, 0.6, 0.9 degrees before and 0.15, 0.3, 0.45
    // after the peak, so the centerline is -0.15.
    const std::string text = Lines(360, [](int line) {
        const int i = line - 180;
        const double inches = i < 0 ? std::max(0.0, 0.4 + 0.01 * i) : std::max(0.0, 0.4 - 0.02 * i);
        char buf[32];
        // Written in millimetres, so the true argument to ReadLiftText must turn 10.16 back into
        // 0.4 inch.
        std::snprintf(buf, sizeof buf, "%.6f", inches * 25.4);
        return std::string(buf);
    });
    LiftText t;
    ASSERT_EQ(ReadLiftText(Bytes(text), LiftTextKind::S96, true, t), kConvertOk);
    EXPECT_NEAR(t.Columns[0].PeakLift, 0.4, 1e-7);
    // FiguresOf's second argument is the samples per degree of the column.
    const ColumnFigures f = FiguresOf(t.Columns[0], 1);
    EXPECT_NEAR(f.Centerline, -0.15, 1e-4);
    EXPECT_NEAR(f.Lift[0], 0.4, 1e-7);
    // 0.4 + 0.01 * (-10) = 0.3 inch, ten degrees before the peak on the opening flank.
    EXPECT_NEAR(f.Lift[-10], 0.3, 1e-6);
}

TEST(S96Figures, TenthGridKeepsEveryTenthSampleFromThePeak) {
    // Peak at +12.3 degrees (index 123); the opening flank meets the base circle 1046 tenths before it.
    const int peak = 123;
    // Ten samples a degree, so the column has 3601 samples and indices are in tenths.
    const SampleColumn c = ColumnOf(10, [&](int i) {
        if (i <= peak && i >= peak - 1046) return 0.4 * (1.0 - (peak - i) / 1046.0);
        if (i > peak && i <= peak + 800) return 0.4 * (1.0 - (i - peak) / 800.0);
        return 0.0;
    });
    ASSERT_EQ(c.PeakIndex, peak);
    const ColumnFigures f = FiguresOf(c, 10);
    EXPECT_EQ(f.OpenEnd, peak - 1046);
    EXPECT_EQ(f.RawOpenDeg, -105);  // 104.6 degrees, to the nearest whole degree
    // The closing flank reaches zero 800 tenths after the peak, which is 80 whole degrees.
    EXPECT_EQ(f.RawCloseDeg, 80);
    EXPECT_DOUBLE_EQ(f.PeakDeg, 12.3);
    // Crossings 2000 and 2615 tenths per inch away from the peak.
    EXPECT_NEAR(f.Centerline, 12.3 + (0.018 * 2000 - 0.018 * 2615) / 6 / 10, 1e-4);
    // Each output degree j takes the sample 10 * j tenths from the peak, wrapped into -1800 …
    // 1799. For j = 179: 123 + 1790 = 1913, which wraps to -1687.
    for (int j : {-180, -100, -1, 0, 1, 5, 80, 179}) {
        const int source = peak + 10 * j;
        const int wrapped = source >= 1800 ? source - 3600 : (source < -1800 ? source + 3600 : source);
        EXPECT_EQ(f.Lift[j], c.Samples[static_cast<std::size_t>(wrapped + 1800)]) << j;
    }
    EXPECT_EQ(f.Lift[180], f.Lift[-180]);
}

TEST(S96Figures, RunoutIsTheGreatestBaseCircleLiftRoundedAndNeverBelowZero) {
    // A lobe centred at 40 with peak 0.4 and 60-degree flanks on a base circle of base, plus one
    // single-degree bump.
    auto lobe = [](double base, int bumpAt, double bump) {
        return ColumnOf(1, [=](int i) {
            if (i == bumpAt) return bump;
            return LobeLift(i, 40, 0.4, 60, 60, base);
        });
    };
    // The bump on the base circle counts; one inside the event does not.
    EXPECT_FLOAT_EQ(FiguresOf(lobe(0, -120, 0.00237), 1).Runout, 0.0024f);
    EXPECT_FLOAT_EQ(FiguresOf(lobe(0, 150, 0.00237), 1).Runout, 0.0024f);  // across +180
    // The base circle and the bump are both negative, and the runout is held at zero.
    EXPECT_FLOAT_EQ(FiguresOf(lobe(-0.01, -120, -0.005), 1).Runout, 0.0f);
    const ColumnFigures f = FiguresOf(lobe(0, -120, 0.00237), 1);
    EXPECT_EQ(f.OpenEnd, -20);  // the last point above the base circle is one degree inside 40 - 60
    EXPECT_EQ(f.CloseEnd, 100);
    EXPECT_NEAR(f.Centerline, 40, 1e-6);
}

TEST(S96Figures, FlatFileGivesACenterlineAtItsPeakAndEndsHalfARevolutionAway) {
    // Every sample is 0.25, so all of them count as base circle and the runout is that value.
    const ColumnFigures f = FiguresOf(ColumnOf(1, [](int) { return 0.25; }), 1);
    EXPECT_NEAR(f.Centerline, -180, 1e-9);  // every equal sample: the lowest angle is the peak
    EXPECT_EQ(f.RawOpenDeg, -179);           // the walks end half a revolution away
    EXPECT_EQ(f.RawCloseDeg, 179);
    EXPECT_FLOAT_EQ(f.Runout, 0.25f);
}

// ---- converting files ------------------------------------------------------------------------

// An exhaust-like lobe peaking at -110 and an asymmetric intake lobe peaking at +37 with a slow
// opening, both written with eight decimals as a Doctor Doctor C1 file holds them.
double ExhaustLift(int deg) { return LobeLift(deg, -110, 0.45, 70, 70, 0.001); }
double IntakeLift(int deg) { return LobeLift(deg, 37, 0.5, 95, 55); }

// Line i holds degree i − 180 as "exhaust,intake". Column 1 is the exhaust lobe unless Swap is
// set.
std::string TwoColumnFile(const std::string& header = "  \"C1\" TEST\r\n") {
    return header + Lines(360, [](int i) { return Lift8(ExhaustLift(i - 180)) + "," + Lift8(IntakeLift(i - 180)); });
}

struct Converted {
    CamLobe lobe;
    int flag = 0;
};
// Reads one lobe by number from a lobe data file. The result code is kept, so a missing lobe can
// be checked as a flag.
Converted ReadBack(const std::string& path, int lobeNumber) {
    Converted c;
    c.flag = C2DataRead(c.lobe, path, 1, lobeNumber);
    return c;
}

TEST(DrDrConvert, WritesBothColumnsWithSetupNotesAndTrueAngles) {
    ScratchFolder dir;
    const std::string src = dir.Path("cam.C1");
    WriteText(src, TwoColumnFile());
    ScriptedUi ui;
    Workspace ws;
    ConversionContext ctx{ui, &ws, {}};
    LiftTextOptions options;
    // The return is the number of files converted.
    ASSERT_EQ(ConvertLiftTextFiles({src}, options, ctx), 1);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.questions.empty());

    const std::string dest = dir.Path("cam.LBF");
    EXPECT_TRUE(C2FileIsChangeable(dest));
    // Column 1 is stored as lobe -1 and column 2 as lobe +1.
    const Converted ex = ReadBack(dest, -1);
    const Converted in = ReadBack(dest, +1);
    ASSERT_EQ(ex.flag, kLbfOk);
    ASSERT_EQ(in.flag, kLbfOk);

    // The setup record of a converted file.
    const MeasurementSetup setup = GetMeasurementSetup(in.lobe.Header.Def);
    EXPECT_EQ(setup.Name.substr(0, 21), "Converted from Dr.Dr.");
    EXPECT_EQ(setup.TestLocation, 99);
    EXPECT_EQ(setup.Shaft(1).Slot(1).Kind, 3);  // column 1 is the exhaust lobe
    EXPECT_EQ(setup.Shaft(1).Slot(2).Kind, 2);
    EXPECT_EQ(setup.Shaft(1).Slot(1).Cylinder, 1);
    EXPECT_FLOAT_EQ(setup.RockerRatio[0], 1.0f);

    // Converted lobes keep their notes in the file.
    EXPECT_EQ(in.lobe.Notes().substr(0, 15 + src.size()), "Converted from " + src);

    // Entries: re-centred on the peak, ends relative to it, centerline in MeasuredCL.
    EXPECT_EQ(in.lobe.Raw()[0], static_cast<float>(std::stod(Lift8(0.5))));
    // The crossing centerline of the asymmetric lobe lies before its peak.
    double expected = 0;
    // A crossing lies d below a cosine peak at halfWidth * acos(1 − 2d / 0.5) / π degrees from it.
    // The centerline moves by half the difference of the two sides, here (55 − 95) / 2, averaged
    // over the three drops.
    for (double drop : {0.003, 0.006, 0.009}) expected += (55 - 95) / 2.0 * std::acos(1 - 2 * drop / 0.5) / M_PI / 3;
    EXPECT_NEAR(in.lobe.MeasuredCL, 37 + expected, 0.2);
    // OLFShift is the peak angle minus the crossing centerline.
    EXPECT_NEAR(in.lobe.OLFShift, 37 - in.lobe.MeasuredCL, 1e-5);
    LbfImage image;
    ASSERT_EQ(C2HeadRead(dest, image), kLbfOk);
    ASSERT_EQ(image.Entries.size(), 2u);
    EXPECT_EQ(image.Entries[0].LobeNumber, -1);
    EXPECT_EQ(image.Entries[1].RawOpenDeg, -95);  // the lifts reach 0 at 95 and 55 degrees from the peak
    EXPECT_EQ(image.Entries[1].RawCloseDeg, 55);
    EXPECT_FLOAT_EQ(in.lobe.RockerRatio, 1.0f);
    EXPECT_EQ(in.lobe.CamCenterLine, 2 * in.lobe.MeasuredCL);
    EXPECT_FLOAT_EQ(ex.lobe.BCRunout, 0.001f);
    EXPECT_NEAR(ex.lobe.MeasuredCL, -110, 1e-3);
    EXPECT_NE(in.lobe.PlotColor, ex.lobe.PlotColor);

    // Every lift sits at its source angle on the cam axis, the asymmetric lobe included.
    for (int d = -180; d < 180; ++d) {
        ASSERT_NEAR(in.lobe.CamDataSValue(kCLift, d), IntakeLift(d), 1e-6) << d;
        // The exhaust lift on the cam axis has its 0.001 runout taken off, which matches BCRunout
        // above.
        ASSERT_NEAR(ex.lobe.CamDataSValue(kCLift, d), ExhaustLift(d) - 0.001, 1e-6) << d;
    }

    // Opened exhaust first, then intake.
    ASSERT_EQ(ws.Count(), 2);
    EXPECT_EQ(ws.Lobe(1).LobeNumber, -1);
    EXPECT_EQ(ws.Lobe(2).LobeNumber, 1);
    EXPECT_EQ(ws.Row(2).DisplayName, "cam I1");
}

TEST(DrDrConvert, SwapMakesColumnOneTheIntakeLobe) {
    ScratchFolder dir;
    // A lower-case extension with a two-digit number is accepted.
    const std::string src = dir.Path("cam.c12");
    WriteText(src, TwoColumnFile());
    ScriptedUi ui;
    ConversionContext ctx{ui, nullptr, {}};
    LiftTextOptions options;
    options.Swap = true;
    // The single-file call names its destination and returns the code, not a count.
    ASSERT_EQ(ConvertLiftTextFile(src, dir.Path("cam.LBF"), options, ctx), kConvertOk);
    const Converted in = ReadBack(dir.Path("cam.LBF"), +1);
    ASSERT_EQ(in.flag, kLbfOk);
    // With Swap set, the intake lobe is column 1, which carries the -110 exhaust curve.
    EXPECT_NEAR(in.lobe.MeasuredCL, -110, 1e-3);
    EXPECT_EQ(GetMeasurementSetup(in.lobe.Header.Def).Shaft(1).Slot(1).Kind, 2);
}

TEST(S96Convert, WritesOneIntakeLobeCentredOnItsPeakWithCenterlineZero) {
    ScratchFolder dir;
    const std::string src = dir.Path("lobe.s96");
    WriteText(src, Lines(360, [](int i) { return Lift8(IntakeLift(i - 180)); }));
    ScriptedUi ui;
    ConversionContext ctx{ui, nullptr, {}};
    // Default options. An S96 file has one column and gives a single lobe +1.
    ASSERT_EQ(ConvertLiftTextFiles({src}, {}, ctx), 1);
    const Converted c = ReadBack(dir.Path("lobe.LBF"), 1);
    ASSERT_EQ(c.flag, kLbfOk);
    EXPECT_EQ(c.lobe.MeasuredCL, 0.0f);
    EXPECT_EQ(c.lobe.OLFShift, 0.0f);
    EXPECT_EQ(GetMeasurementSetup(c.lobe.Header.Def).Name.substr(0, 18), "Converted from S96");
    EXPECT_EQ(c.lobe.Notes().substr(0, 15 + src.size()), "Converted from " + src);
    // Raw is indexed from the peak at 37, so Raw()[j] is the source lift at 37 + j.
    for (int j = -60; j <= 60; ++j) ASSERT_NEAR(c.lobe.Raw()[j], IntakeLift(37 + j), 1e-7) << j;
    // No exhaust lobe is written, so asking for -1 fails.
    EXPECT_EQ(ReadBack(dir.Path("lobe.LBF"), -1).flag, kLbfFailed);
}

TEST(DrDrConvert, AsksBeforeOverwritingAndThenReplacesTheWholeFile) {
    ScratchFolder dir;
    const std::string src = dir.Path("cam.C3");
    const std::string dest = dir.Path("cam.LBF");
    WriteText(src, TwoColumnFile());
    WriteText(dest, "keep me");
    ScriptedUi ui;
    ConversionContext ctx{ui, nullptr, {}};

    // Declining counts no file, beeps once, and leaves the existing file's bytes untouched.
    ui.answers = {Answer::No};
    EXPECT_EQ(ConvertLiftTextFiles({src}, {}, ctx), 0);
    EXPECT_EQ(ui.questions, std::vector<std::string>{"Over-write existing file?"});
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(ReadText(dest), "keep me");

    ui.answers = {Answer::Yes};
    EXPECT_EQ(ConvertLiftTextFiles({src}, {}, ctx), 1);
    LbfImage image;
    ASSERT_EQ(C2HeadRead(dest, image), kLbfOk);
    EXPECT_EQ(image.Entries.size(), 2u);

    // A second conversion into the same file replaces it whole: still the two lobes.
    ui.answers = {Answer::Yes};
    EXPECT_EQ(ConvertLiftTextFiles({src}, {}, ctx), 1);
    ASSERT_EQ(C2HeadRead(dest, image), kLbfOk);
    EXPECT_EQ(image.Entries.size(), 2u);
}

TEST(DrDrConvert, ReportsEachFailingFileAndGoesOn) {
    ScratchFolder dir;
    const std::string shortFile = dir.Path("short.C1");
    const std::string bigFile = dir.Path("big.C2");
    const std::string good = dir.Path("good.C1");
    WriteText(shortFile, Lines(359, [](int) { return std::string("0,0"); }));
    WriteText(bigFile, std::string(150001, ' '));
    WriteText(good, TwoColumnFile());
    ScriptedUi ui;
    ConversionContext ctx{ui, nullptr, {}};
    // There are five inputs and three messages. The name without a dot is skipped silently, and
    // only the good file counts.
    EXPECT_EQ(ConvertLiftTextFiles({shortFile, dir.Path("nodot"), bigFile, dir.Path("gone.C1"), good}, {}, ctx), 1);
    // Messages name the file without its folder.
    const std::vector<std::string> want = {"short.C1 does not have enough data.\r\nIt needs 360 lines of lift data.",
                                           "big.C2 is too large to be a valid file.", "gone.C1 not found"};
    EXPECT_EQ(ui.messages, want);
    // A failed read leaves no lobe data file behind.
    EXPECT_FALSE(FileExists(dir.Path("short.LBF")));
    EXPECT_TRUE(FileExists(dir.Path("good.LBF")));
}

TEST(ConvertNames, DestinationIsTheNameUpToItsFirstDotWithLbf) {
    // The cut is at the first dot of the file name, not of the folder, and backslash paths are
    // handled too. With no dot in the name the result is empty.
    EXPECT_EQ(LbfBesideSource("C:\\DrDr\\cam.b.C1"), "C:\\DrDr\\cam.LBF");
    EXPECT_EQ(LbfBesideSource("/data/x.S96"), "/data/x.LBF");
    EXPECT_EQ(LbfBesideSource("/data.d/nodot"), "");
    // Kind detection ignores case in the extension.
    EXPECT_EQ(LiftTextKindOf("/a/B.s96"), LiftTextKind::S96);
    EXPECT_EQ(LiftTextKindOf("/a/B.C1"), LiftTextKind::DrDr);
}

}  // namespace
}  // namespace ridgeline
