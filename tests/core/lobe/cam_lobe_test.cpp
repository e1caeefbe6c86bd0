/*
 * Unit tests of the lobe record and the helpers around it. They cover identity texts from a lobe
 * number or slot, the display name built from a file path, and the notes layout of twelve lines of
 * 80 characters. They also cover curve lookup with angle wrapping and fractional shift, the rules
 * for which curves a lobe can offer, the centerline property and the plot colour cycle. Each test
 * starts from a default CamLobe and sets only the fields it checks.
 */
#include "lobe/cam_lobe.h"

#include <gtest/gtest.h>

namespace ridgeline {
namespace {

TEST(LobeRecord, IdentityTexts) {
    // The expected texts fix the mapping case by case: 205 reads I5b, -303 reads E3c and -212
    // reads E12b, while 100 and 400 both read I0. LobeName is the same text padded with blanks to
    // four characters.
    struct Case {
        int number;
        const char* id;
        const char* name;
    } cases[] = {
        {3, "I3", "I3  "},     {-12, "E12", "E12 "}, {205, "I5b", "I5b "}, {2002, "F2", "F2  "},
        {0, "I0", "I0  "},     {100, "I0", "I0  "},  {-303, "E3c", "E3c "}, {400, "I0", "I0  "},
        {-212, "E12b", "E12b"}, {1003, "I3", "I3  "}, {-2012, "E12", "E12 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CNo2LobeIDString(c.number), c.id) << c.number;
        EXPECT_EQ(LobeName(c.number), c.name) << c.number;
    }
    // The first slot value picks the fixed ids here: 1 gives JRNL, and 4 and 5 give KEY whatever
    // follows. A slot of all zeros gives an empty id.
    struct SlotCase {
        LobeSlot slot;
        const char* id;
    } slots[] = {
        {{1, false, 2, 0, 0}, "JRNL"}, {{2, false, 1, 0, 0}, "I1"}, {{3, false, 3, 2, 0}, "E3b"},
        {{4, false, 1, 0, 0}, "KEY"},  {{5, false, 1, 1, 0}, "KEY"}, {{6, false, 2, 0, 0}, "F2"},
        {{0, false, 0, 0, 0}, ""},
    };
    for (const auto& s : slots) EXPECT_EQ(LobeIDString(s.slot), s.id);

    // DisplayName joins the file name, without folder or extension, to the lobe id: SB CHEVY.LBF
    // with number -203 gives SB CHEVY E3b.
    CamLobe lobe;
    lobe.PathFile = "/data/LBF/SB CHEVY.LBF";
    lobe.LobeNumber = -203;
    EXPECT_EQ(lobe.DisplayName(), "SB CHEVY E3b");
    EXPECT_FALSE(lobe.IsCsvLobe());
    // A backslash path is split the same way, and the .csv extension is what marks a CSV lobe.
    lobe.PathFile = "C:\\Spintron\\run1.csv";
    EXPECT_TRUE(lobe.IsCsvLobe());
    EXPECT_EQ(lobe.DisplayName(), "run1 E3b");
}

TEST(LobeRecord, NotesLayout) {
    // One 200-character word is cut into 80, 80 and 40 characters.
    std::string word(200, 'x');
    std::string laid = FormatNotes(word);
    // The laid-out notes are twelve lines of 80 characters, 960 in all, with each line padded with
    // blanks.
    ASSERT_EQ(laid.size(), 960u);
    EXPECT_EQ(laid.substr(0, 80), std::string(80, 'x'));
    EXPECT_EQ(laid.substr(80, 80), std::string(80, 'x'));
    EXPECT_EQ(laid.substr(160, 80), std::string(40, 'x') + std::string(40, ' '));
    // Three lines fit in twelve, so nothing is reported lost.
    EXPECT_FALSE(TestNoteTruncation(word));

    // Thirteen lines: the thirteenth is lost and reported.
    std::string thirteen;
    for (int i = 1; i <= 13; ++i) thirteen += "line " + std::to_string(i) + "\r\n";
    EXPECT_TRUE(TestNoteTruncation(thirteen));
    CamLobe lobe;
    // SetNotes keeps twelve lines. Notes gives them back with padding trimmed and each line ended
    // by CRLF.
    lobe.SetNotes(thirteen);
    std::string expected;
    for (int i = 1; i <= 12; ++i) expected += "line " + std::to_string(i) + "\r\n";
    EXPECT_EQ(lobe.Notes(), expected);
    // Twelve lines followed by blank lines lose nothing that matters.
    EXPECT_FALSE(TestNoteTruncation(expected + "\r\n  \r\n"));

    // Word wrap: a blank just after 80 characters is dropped, else the line breaks after its last blank.
    std::string a(80, 'a');
    laid = FormatNotes(a + " next");
    EXPECT_EQ(laid.substr(0, 80), a);
    EXPECT_EQ(laid.substr(80, 5), "next ");
    std::string words = std::string(75, 'w') + " tail-of-a-long-word";
    laid = FormatNotes(words);
    // The 75 characters, the blank and the 19-character word exceed 80. The line therefore ends at
    // the blank and is padded to 80, and the next line starts with the long word.
    EXPECT_EQ(laid.substr(0, 80), std::string(75, 'w') + std::string(5, ' '));
    EXPECT_EQ(laid.substr(80, 18), "tail-of-a-long-wor");
    // A short last line is not wrapped; LF alone also ends a line; empty lines stay.
    lobe.SetNotes("first line\n\nthird line");
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += "\r\n";
    // The three given lines plus nine empty ones fill the twelve, each ended by CRLF.
    EXPECT_EQ(lobe.Notes(), "first line\r\n\r\nthird line\r\n" + nine);
    EXPECT_EQ(lobe.FullLineNotes().size(), 960u);
}

TEST(LobeRecord, CurveValues) {
    CamLobe lobe;
    // Each lift entry holds its own angle, so a lookup shows which index was read.
    for (int k = -180; k <= 180; ++k) lobe.Curves[kCLift][k] = static_cast<float>(k);
    lobe.Curves[kCLift][180] = -180;  // same angle as -180
    // Angles outside -180..180 wrap by 360: 190 reads index -170 and -190 reads index 170.
    EXPECT_EQ(lobe.CamDataValue(kCLift, 190), -170);
    EXPECT_EQ(lobe.CamDataValue(kCLift, -190), 170);
    // Curve numbers outside the table read 0 instead of failing.
    EXPECT_EQ(lobe.CamDataValue(13, 0), 0);
    EXPECT_EQ(lobe.CamDataValue(-1, 0), 0);
    lobe.FractionalAngShift = 0.25f;
    // The value is taken at the asked angle minus the fractional shift and interpolated. For
    // example, 10.75 - 0.25 = 10.5 lies halfway between entries 10 and 11.
    EXPECT_FLOAT_EQ(lobe.CamDataSValue(kCLift, 10.25), 10.0f);
    EXPECT_FLOAT_EQ(lobe.CamDataSValue(kCLift, 10.75), 10.5f);
    EXPECT_FLOAT_EQ(lobe.CamDataSValue(kCLift, -0.25), -0.5f);

    // Pressure angle reads 0 for a flat measurement follower.
    lobe.Curves[kPressAng].Fill(5.0f);
    lobe.MeasurementFollowerRadius = -0.375;
    EXPECT_EQ(lobe.CamDataValue(kPressAng, 3), 0);
    lobe.MeasurementFollowerRadius = 0.375;
    EXPECT_EQ(lobe.CamDataValue(kPressAng, 3), 5.0f);

    // A null lobe and curve numbers 0 and 13 are never available.
    EXPECT_FALSE(CurveAvailable(nullptr, 1));
    EXPECT_FALSE(CurveAvailable(&lobe, 0));
    EXPECT_FALSE(CurveAvailable(&lobe, 13));
    EXPECT_TRUE(CurveAvailable(&lobe, 4));
    for (std::int16_t loc : {1, -1}) {  // -1: the header's boolean as stored
        lobe.LinearLoc = loc;
        // A valve-measured lobe offers none of curves 1 to 4 or 10, but keeps 5, 9, 11 and 12.
        for (int c : {1, 2, 3, 4, 10}) EXPECT_FALSE(CurveAvailable(&lobe, c)) << c;
        for (int c : {5, 9, 11, 12}) EXPECT_TRUE(CurveAvailable(&lobe, c)) << c;
    }
    lobe.LinearLoc = 95;  // Spintron valve lift: cam lift is derived from it
    EXPECT_TRUE(CurveAvailable(&lobe, 1));
    // Pressure angle and radius of curvature need a base circle (lift tables come without one).
    lobe.MeasurementBaseCircleRadius = 0;
    for (int c : {kPressAng, kRadCurve}) EXPECT_FALSE(CurveAvailable(&lobe, c)) << c;
    for (int c : {kCLift, kVLift, kRunout}) EXPECT_TRUE(CurveAvailable(&lobe, c)) << c;
    lobe.MeasurementBaseCircleRadius = 0.75;
    for (int c : {kPressAng, kRadCurve}) EXPECT_TRUE(CurveAvailable(&lobe, c)) << c;
}

TEST(LobeRecord, CentrelineProperty) {
    CamLobe lobe;
    lobe.CamCenterLine = 216;
    lobe.CenterlineAdjust = 1.5f;
    // Centerline adds twice CenterlineAdjust: 216 + 2 × 1.5 = 219. SetCenterline subtracts it
    // again: 100 - 3 = 97.
    EXPECT_FLOAT_EQ(lobe.Centerline(), 219);
    lobe.SetCenterline(100);
    EXPECT_FLOAT_EQ(lobe.CamCenterLine, 97);
    // A new lobe has no plot colour yet, a flat measurement follower (negative radius) and a base
    // circle radius of 0.5.
    EXPECT_EQ(lobe.PlotColor, -1);
    EXPECT_DOUBLE_EQ(lobe.MeasurementFollowerRadius, -0.375);
    EXPECT_DOUBLE_EQ(lobe.MeasurementBaseCircleRadius, 0.5);
}

TEST(LobeRecord, ColourCycleSkipsStepSeven) {
    // The cycle is global, so it is reset first. The 17 calls run through 15 values and then start
    // again from the first.
    ResetPlotColorCycle();
    std::vector<std::int32_t> got;
    for (int i = 0; i < 17; ++i) got.push_back(NextPlotColor());
    std::vector<std::int32_t> expected = {0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x606060,
                                          0x808080, 0xFF0000, 0x0080FF, 0xC080FF, 0xA346FF, 0x55975B,
                                          0xAA6CA6, 0xC86624, 0x000000, 0x800000, 0x008000};
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace ridgeline
