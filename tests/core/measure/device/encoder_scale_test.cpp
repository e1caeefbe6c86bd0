// Conversions from counts to degrees and inches, display formats and the resolution factor of
// each front end.
#include <gtest/gtest.h>

#include "measure/device/encoder_scale.h"

namespace ridgeline {
namespace {

// Each row expects counts per revolution to be 3600 times F, doubled when dual revolution is on.
// For example, F = 0.4 gives 1440, or 2880 with dual revolution.
TEST(DeviceScale, CountsPerRevolutionByFactorAndDualRev) {
    struct Row {
        double f;
        bool dual;
        int counts;
    } rows[] = {{0.4, false, 1440}, {1, false, 3600}, {4, false, 14400}, {5, false, 18000},
                {0.4, true, 2880},  {1, true, 7200},  {4, true, 28800},  {5, true, 36000}};
    for (const auto& r : rows) EXPECT_EQ(CountsPerRevFor(r.f, r.dual), r.counts) << r.f << " " << r.dual;
}

TEST(DeviceScale, AnglesAndIndexes) {
    struct Row {
        double f;
        double counts;
        double degrees;
    } rows[] = {{1, 3599, 359.9}, {4, 1, 0.025}, {0.4, 3, 0.75}, {5, 1800, 36}, {1, -5, -0.5}};
    for (const auto& r : rows) {
        const auto s = EncoderScale::Make(r.f, false, kLinScaleMicron);
        EXPECT_NEAR(s.Degrees(r.counts), r.degrees, 1e-12) << r.f;
        // IndexOf must invert Degrees exactly, so each row is also a round trip back to whole
        // counts.
        EXPECT_EQ(s.IndexOf(r.degrees), r.counts) << r.f;
    }
    // A count index of an angle rounds halves to even: 0.05 degree at F = 1 is half a count.
    const auto s = EncoderScale::Make(1, false, kLinScaleMicron);
    // 0.25 degree is 2.5 counts and goes to the even neighbour 2; 0.35 degree is 3.5 counts and
    // goes to 4.
    EXPECT_EQ(s.IndexOf(0.25), 2);
    EXPECT_EQ(s.IndexOf(0.35), 4);
}

TEST(DeviceScale, WrapBringsAnyIndexIntoTheRevolution) {
    const auto s = EncoderScale::Make(1, false, kLinScaleMicron);
    // Wrap reduces modulo the 3600 counts of one revolution into 0..3599, from either side: -7201
    // is -3 × 3600 + 3599, and 7205 is 2 × 3600 + 5.
    EXPECT_EQ(s.Wrap(3600), 0);
    EXPECT_EQ(s.Wrap(-1), 3599);
    EXPECT_EQ(s.Wrap(-7201), 3599);
    EXPECT_EQ(s.Wrap(7205), 5);
}

TEST(DeviceScale, LiftFormatsByResolutionAndUnit) {
    struct Row {
        double scale;
        bool metric;
        const char* format;
        double inches;
        const char* shown;
    } rows[] = {
        {kLinScaleMicron, false, "#0.00000", 0.123456, "0.12346"},
        {kLinScaleMicron, true, "#0.000", 0.1, "2.540"},
        {kLinScaleTenthMicron, false, "#0.000000", 0.1234564, "0.123456"},
        {kLinScaleTenthMicron, true, "#0.0000", 1, "25.4000"},
        {kLinScaleMicron, false, "#0.00000", -0.0000001, "0.00000"},  // no "-0.00000"
        {kLinScaleMicron, false, "#0.00000", kFailedReading, "------"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(LiftFormat(r.scale, r.metric), r.format);
        EXPECT_EQ(FormatLift(r.inches, r.scale, r.metric), r.shown);
    }
}

TEST(DeviceScale, RotaryFormatsAndCaption) {
    struct Row {
        double f;
        const char* format;
        const char* caption;
        const char* shown;  // 123.4567 degrees
    } rows[] = {{1, "##0.0", "ANGLE", "123.5"},
                {0.4, "##0.00", "ANGLE", "123.46"},
                {4, "##0.000", "DEG", "123.457"},
                {5, "##0.000", "ANGLE", "123.457"}};
    for (const auto& r : rows) {
        EXPECT_EQ(RotaryFormat(r.f), r.format);
        EXPECT_EQ(RotaryCaption(r.f), r.caption);
        EXPECT_EQ(FormatAngle(123.4567, r.f), r.shown);
    }
    EXPECT_EQ(FormatAngle(kFailedReading, 1), "------");
}

TEST(DeviceScale, ResolutionFactorOfEachFrontEnd) {
    // Serial board: rows are RotaryEncoder codes 0..4, columns board versions 0..4.
    const double board[5][5] = {
        {1, 1, 1, 1, 1},          // standard
        {1, 1, 4, 5, 1},          // optional (fast on version 4)
        {0.4, 0.4, 0.4, 0.4, 0.4},  // economy
        {4, 4, 4, 4, 4},          // optional (versions 2 and 4)
        {1, 1, 1, 1, 1},          // standard (fast)
    };
    // BoardResolutionFactor takes the version first and the code second, while the table is
    // indexed [code][version].
    for (int code = 0; code < 5; ++code)
        for (int v = 0; v < 5; ++v) EXPECT_EQ(BoardResolutionFactor(v, code), board[code][v]) << code << " " << v;
    // The card maps code 1 to F = 1, and codes 0 and 2 to F = 4.
    EXPECT_EQ(CardResolutionFactor(1), 1);
    EXPECT_EQ(CardResolutionFactor(0), 4);
    EXPECT_EQ(CardResolutionFactor(2), 4);
    // The second argument is the F in force; rows 1 and 2 replace a given 4 with 1, and an unknown
    // type returns it as it is.
    EXPECT_EQ(BoxResolutionFactor(0, 1), 0.4);
    EXPECT_EQ(BoxResolutionFactor(1, 4), 1);
    EXPECT_EQ(BoxResolutionFactor(2, 4), 1);
    EXPECT_EQ(BoxResolutionFactor(3, 1), 4);
    EXPECT_EQ(BoxResolutionFactor(4, 5), 5);  // unknown type keeps F
    // Linear encoder code 0 is the micron scale and code 1 is the 0.1 micron scale.
    EXPECT_EQ(LinScaleForEncoder(0), kLinScaleMicron);
    EXPECT_EQ(LinScaleForEncoder(1), kLinScaleTenthMicron);
}

}  // namespace
}  // namespace ridgeline
