// Exports to Doctor Doctor, S96 and 4stHEAD files, and the round trips through the importers.

#include <gtest/gtest.h>

#include <sstream>

#include "convert/drdr_s96_import.h"
#include "convert/text_export.h"
#include "support/convert_test_support.h"
#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "storage/lobe_data_file.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

using namespace convert_testing;

// Splits text at each CR LF; the check fails if anything follows the last pair, so every line must
// end with CR LF, and no empty line is added after the last.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    EXPECT_EQ(start, text.size()) << "every line, the last included, ends with CR LF";
    return lines;
}

// A lobe on the follower whose raw lift is `lift(raw angle)`, placed with its raw 0 at `centerline`.
CamLobe MakeLobe(const std::function<double(int)>& lift, float centerline, int lobeNumber = 1) {
    // Raw lift is filled from kGridMin up to kGridMax - 1 and CloseLoop sets the last point; the
    // cam centerline is twice the given one, so 53 gives 106, and DataCalc derives the other
    // curves.
    CamLobe lobe;
    lobe.PathFile = "/data/LBF/CAM7.LBF";
    lobe.ShaftNumber = 1;
    lobe.LobeNumber = static_cast<std::int16_t>(lobeNumber);
    lobe.RockerRatio = 1;
    lobe.MeasuredCL = centerline;
    lobe.CamCenterLine = 2 * centerline;
    for (int d = kGridMin; d < kGridMax; ++d) lobe.Raw()[d] = static_cast<float>(lift(d));
    lobe.Raw().CloseLoop();
    DataCalc(lobe);
    return lobe;
}

struct LiftTextCase {
    float value;
    const char* text;
};

TEST(ExportFormat, LiftsHaveEightDecimalsInElevenCharacters) {
    const LiftTextCase cases[] = {
        {0.4123f, "  .41230000"}, {0.0f, "  .00000000"},  {1.5f, " 1.50000000"},
        {-0.0012f, " -.00120000"}, {12.25f, "12.25000000"}, {0.123456789f, "  .12345680"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExportLiftText(c.value), c.text) << c.value;
}

TEST(ExportDrDr, ChoosesIntakeAndExhaustByCenterline) {
    CamLobe a = MakeLobe([](int) { return 0.0; }, 53);    // Centerline 106
    CamLobe b = MakeLobe([](int) { return 0.0; }, -55);   // Centerline -110
    CamLobe c = MakeLobe([](int) { return 0.0; }, -54);   // Centerline -108

    // A positive centerline is taken as intake and a negative one as exhaust; b at -110 is chosen
    // over c at -108, and Intake and Exhaust hold positions in the list given.
    DrDrChoice two = ChooseDrDrLobes({&b, &a, &c});
    EXPECT_EQ(two.Intake, 1);
    EXPECT_EQ(two.Exhaust, 0);
    EXPECT_EQ(two.Kind(), DrDrFileKind::Both);
    DrDrChoice one = ChooseDrDrLobes({&c});
    EXPECT_EQ(one.Exhaust, 0);
    EXPECT_EQ(one.Kind(), DrDrFileKind::Exhaust);
    EXPECT_EQ(ChooseDrDrLobes({&a}).Kind(), DrDrFileKind::Intake);
    // One exhaust gives an exhaust-only kind, one intake an intake-only kind, and no lobes an
    // empty choice.
    EXPECT_TRUE(ChooseDrDrLobes({}).Empty());
}

TEST(ExportDrDr, WritesHeaderAndCamLiftWithoutRunoutIntakeFirst) {
    auto intakeLift = [](int d) { return LobeLift(d, 0, 0.4123, 60, 60, 0.002); };
    auto exhaustLift = [](int d) { return LobeLift(d, 0, 0.3, 50, 50); };
    CamLobe intake = MakeLobe(intakeLift, 53);
    intake.BCRunout = 0.002f;
    DataCalc(intake);
    const CamLobe exhaust = MakeLobe(exhaustLift, -55, -1);

    const auto one = SplitCrLf(DrDrExportText(nullptr, &exhaust, {}));
    ASSERT_EQ(one.size(), 361u);
    EXPECT_EQ(one[0], "  \"EXC\" FILE CREATED BY  RIDGELINE");
    EXPECT_EQ(one[1 + 180 - 55], "  .30000000");  // cam degree -55 holds the peak

    const auto both = SplitCrLf(DrDrExportText(&intake, &exhaust, {}));
    ASSERT_EQ(both.size(), 361u);
    EXPECT_EQ(both[0], "  \"C1\" FILE CREATED BY  RIDGELINE");
    // Line of cam degree 53: the intake peak, as measured (runout not removed), then the exhaust.
    EXPECT_EQ(both[1 + 180 + 53], "  .41430000," + ExportLiftText(static_cast<float>(exhaustLift(53 + 55))));
    // At cam -55 the intake column reads raw -55 - 53 = -108.
    EXPECT_EQ(both[1 + 180 - 55], ExportLiftText(static_cast<float>(intakeLift(-108))) + ",  .30000000");
    EXPECT_EQ(intake.BCRunout, 0.002f);  // the lobe itself is left as it was
    // The cam lift curve has the runout taken off, while the export kept it.
    EXPECT_EQ(intake.CamDataValue(kCLift, 53), intake.Raw()[0] - 0.002f);
}

TEST(ExportS96, PeakStandsOnLine180OrLine198) {
    // The small ramp makes every degree differ, so a shift of one line would show.
    auto lift = [](int d) { return LobeLift(d, 10, 0.5, 70, 70) + (d + 180) * 1e-5; };
    const CamLobe lobe = MakeLobe(lift, 0);
    const auto plain = SplitCrLf(S96ExportText(lobe, false));
    ASSERT_EQ(plain.size(), 396u);
    EXPECT_EQ(plain[0], ExportLiftText(static_cast<float>(lift(-169))));
    EXPECT_EQ(plain[179], ExportLiftText(lobe.Raw()[10]));
    EXPECT_EQ(plain[359], ExportLiftText(lobe.Raw()[-170]));  // reference + 180
    for (int i = 360; i < 396; ++i) EXPECT_EQ(plain[static_cast<std::size_t>(i)], plain[static_cast<std::size_t>(i - 360)]);

    const auto at198 = SplitCrLf(S96ExportText(lobe, true));
    EXPECT_EQ(at198[0], ExportLiftText(static_cast<float>(lift(173))));
    EXPECT_EQ(at198[197], ExportLiftText(lobe.Raw()[10]));

    SetMetricDisplay(true);
    const auto metric = SplitCrLf(S96ExportText(lobe, false));
    SetMetricDisplay(false);
    // In metric display lifts are written in millimetres, raw × 25.4.
    EXPECT_EQ(metric[179], ExportLiftText(static_cast<float>(lobe.Raw()[10] * 25.4)));
}

TEST(Export4stHead, ValveMotionSkipsLeadingZerosAndStopsAtTheFirstZero) {
    CamLobe lobe = MakeLobe([](int d) { return LobeLift(d, 0, 0.4, 60, 60); }, 0);
    lobe.Curves[kVLift].Fill(0);
    // Valve lift is nonzero from -57 to 50, 108 values, then zero again up to 55.
    for (int d = -57; d <= 50; ++d) lobe.Curves[kVLift][d] = 0.001f * static_cast<float>(d + 58);
    lobe.Curves[kVLift][55] = 0.5f;  // after the first zero: not written
    lobe.ValveOpenDeg = -60.4f;
    lobe.ValveCloseDeg = 59.6f;
    const auto lines = SplitCrLf(ValveMotionText(lobe));
    const std::vector<std::string> header = {"\"xx\"", "\"xx\"", "\"xx\"", "\"CAMANGLE\"", "\"xx\"", "\"xx\"",
                                             "\"INCH\"", "\"xx\"", "\"1\"", "\"xx\"", "\"xx\"", "\"xx\""};
    // Twelve header lines, a leading "0.0", the 108 nonzero values and a closing "0.0".
    ASSERT_EQ(lines.size(), 12u + 1 + 108 + 1);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 12), header);
    EXPECT_EQ(lines[12], "0.0");
    EXPECT_EQ(lines[13], "0.00100000");  // degree -57, three degrees after the opening at -60
    EXPECT_EQ(lines[13 + 107], "0.10800000");
    EXPECT_EQ(lines.back(), "0.0");

    const auto cam = SplitCrLf(CamMotionText(lobe));
    EXPECT_EQ(cam.front(), "0.0");
    EXPECT_EQ(cam.back(), "0.0");
    EXPECT_GT(cam.size(), 100u);
    EXPECT_EQ(cam[1].substr(0, 2), "0.");
}

TEST(Export4stHead, ProposedNamesCarryFileLobeUnitAndFollower) {
    CamLobe lobe = MakeLobe([](int) { return 0.0; }, 0, -303);
    // Names join the folder with one slash whether or not it ends in one, an empty folder leaves
    // the bare name, and lobe -303 is shown as E3c.
    EXPECT_EQ(ValveMotionFileName(lobe, "/out"), "/out/CAM7-E3c.measured valve lift data.mvl");
    lobe.MeasurementFollowerRadius = -0.375;
    // The cam motion label is padded to four characters; imperial display gives .cmf, metric .cmr.
    EXPECT_EQ(CamMotionFileName(lobe, "/out/"), "/out/CAM7-E3c .imperial cam profile.cmf");
    lobe.MeasurementFollowerRadius = 0.5;
    lobe.LobeNumber = 2;
    SetMetricDisplay(true);
    EXPECT_EQ(CamMotionFileName(lobe, ""), "CAM7-I2  .metric cam profile.cmr");
    SetMetricDisplay(false);
}

// ---- round trips through the importers -------------------------------------------------------

double AsymmetricIntake(int d) { return LobeLift(d, 41, 0.47, 100, 62); }
double Exhaust(int d) { return LobeLift(d, -108, 0.43, 66, 74, 0.0015); }

TEST(ExportRoundTrip, DrDrFileImportedAndExportedGivesBackItsLiftsAtTheSameAngles) {
    ScratchFolder dir;
    // Intake in column 1 (as our C1 files are written), so the import swaps.
    const std::string source = "  \"C1\" SOURCE\r\n" +
                               Lines(360, [](int i) { return Lift8(AsymmetricIntake(i - 180)) + "," + Lift8(Exhaust(i - 180)); });
    WriteText(dir.Path("src.C1"), source);
    ScriptedUi ui;
    ConversionContext ctx{ui, nullptr, {}};
    LiftTextOptions options;
    options.Swap = true;
    // Swap reads column 1 as the intake, matching how C1 files are exported, so exporting the
    // imported lobes should give back each line's two lifts within 1e-7.
    ASSERT_EQ(ConvertLiftTextFile(dir.Path("src.C1"), dir.Path("src.LBF"), options, ctx), kConvertOk);
    CamLobe intake, exhaust;
    ASSERT_EQ(C2DataRead(intake, dir.Path("src.LBF"), 1, 1), kLbfOk);
    ASSERT_EQ(C2DataRead(exhaust, dir.Path("src.LBF"), 1, -1), kLbfOk);

    const auto in = SplitCrLf(source);
    const auto out = SplitCrLf(DrDrExportText(&intake, &exhaust, {}));
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t i = 1; i < in.size(); ++i) {
        const std::size_t ci = in[i].find(','), co = out[i].find(',');
        ASSERT_NEAR(std::stod(out[i].substr(0, co)), std::stod(in[i].substr(0, ci)), 1e-7) << i;
        ASSERT_NEAR(std::stod(out[i].substr(co + 1)), std::stod(in[i].substr(ci + 1)), 1e-7) << i;
    }
}

TEST(ExportRoundTrip, S96KeepsLiftCenterlineAndEnds) {
    ScratchFolder dir;
    // An asymmetric lobe with its peak at raw 0 and centerline 0.
    const CamLobe lobe = MakeLobe([](int d) { return AsymmetricIntake(d + 41); }, 0);
    // Either peak position must import back to the same raw lift, open and close degrees and
    // centerline.
    for (bool at198 : {false, true}) {
        WriteText(dir.Path("rt.S96"), S96ExportText(lobe, at198));
        ScriptedUi ui;
        ConversionContext ctx{ui, nullptr, {}};
        ASSERT_EQ(ConvertLiftTextFile(dir.Path("rt.S96"), dir.Path("rt.LBF"), {}, ctx), kConvertOk);
        CamLobe back;
        ASSERT_EQ(C2DataRead(back, dir.Path("rt.LBF"), 1, 1), kLbfOk);
        for (int d = kGridMin; d <= kGridMax; ++d) ASSERT_NEAR(back.Raw()[d], lobe.Raw()[d], 1e-7) << d;
        EXPECT_EQ(back.RawOpenDeg, lobe.RawOpenDeg);
        EXPECT_EQ(back.RawCloseDeg, lobe.RawCloseDeg);
        EXPECT_NEAR(back.Centerline(), lobe.Centerline(), 1e-4);
    }
}

}  // namespace
}  // namespace ridgeline
