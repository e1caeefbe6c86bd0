/*
 * Pins the text trimming, fixed-width number formatting, unit display, forgiving parsing and angle
 * helpers to exact outputs, case by case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "util/numbers.h"
#include "util/text.h"

namespace ridgeline {
namespace {

TEST(UtilText, Trims) {
    using namespace std::string_literals;
    EXPECT_EQ(QPTrim("  a b\0\0"s), "a b");
    EXPECT_EQ(QPHTrim("   "), " ");
    EXPECT_EQ(QPHTrim(""), "");
    // Byte 0xFF is trimmed like a blank and trailing NULs are dropped; a text made only of blanks
    // or 0xFF bytes shrinks to one space, while an empty text stays empty.
    EXPECT_EQ(QPHTrim("\xff x \xff\0"s), "x");
    EXPECT_EQ(QPHTrim("\xff"), " ");
    EXPECT_EQ(CharCode(""), "-1");
    EXPECT_EQ(CharCode("A"), "65");
    // Codes are read as unsigned bytes, so the high byte gives 233, and an empty text gives -1.
    EXPECT_EQ(CharCode("\xe9"), "233");
}

TEST(UtilNumbers, FixedText) {
    struct Case {
        double v;
        int w, d;
        const char* out;
    } cases[] = {
        {3.14159, 1, 2, "3.14"}, {108.5, 3, 2, "108.50"}, {5, 3, 2, "  5.00"},  {0.25, 0, 3, ".250"},
        {-0.25, 0, 2, "-.25"},   {0.25, 1, 3, "0.250"},   {12.6, 4, 0, "  13"}, {1234.5, 2, 1, "1234.5"},
        {-1.5, 3, 1, " -1.5"},   {7, -1, 0, "7"},
    };
    // w is the number of integer places, padded with blanks, and d is the number of decimals. For
    // example, 5 with w=3 and d=2 gives two blanks and then 5.00. With w=0 the leading zero is
    // dropped (.250), a number wider than w such as 1234.5 is not cut, and 12.6 with d=0 rounds to
    // 13.
    for (const auto& c : cases)
        EXPECT_EQ(FixedText(c.v, c.w, c.d), c.out) << c.v << " w=" << c.w << " d=" << c.d;
}

TEST(UtilNumbers, DisplayUnit) {
    SetMetricDisplay(true);
    EXPECT_DOUBLE_EQ(ToDisplay(1.0), 25.4);
    EXPECT_DOUBLE_EQ(FromDisplay(25.4), 1.0);
    // One more integer place and one decimal fewer in millimetres.
    EXPECT_EQ(DisplayText(0.01, 1, 4), " 0.254");
    SetMetricDisplay(false);
    EXPECT_EQ(DisplayText(0.5, 1, 4), "0.5000");
}

TEST(UtilNumbers, SafeParsing) {
    EXPECT_FLOAT_EQ(SafeSingle(" 2.5x"), 2.5f);
    EXPECT_FLOAT_EQ(SafeSingle("abc"), 0.0f);
    EXPECT_FLOAT_EQ(SafeSingle(""), 0.0f);
    EXPECT_FLOAT_EQ(SafeSingle("1e999"), 0.0f);
    EXPECT_EQ(SafeLong("-12"), -12);
    // A value outside the type's range parses as 0 rather than being clipped to the limit.
    EXPECT_EQ(SafeLong("99999999999"), 0);
    EXPECT_EQ(SafeShort("40000"), 0);
    EXPECT_EQ(SafeShort("2.5"), 2);  // halves to even
    EXPECT_EQ(SafeShort("3.5"), 4);
}

TEST(UtilNumbers, Angles) {
    struct Case {
        int in, out;
    } ints[] = {{181, -179}, {-181, 179}, {180, 180}, {-180, -180}, {540, 180}, {720, 0}, {-539, -179}};
    // Both 180 and -180 are kept as given, while 181 and -181 wrap across the boundary and change
    // sign.
    for (auto c : ints) EXPECT_EQ(NormAngle(c.in), c.out) << c.in;
    EXPECT_DOUBLE_EQ(WrapAngle180(190.5), -169.5);
    EXPECT_DOUBLE_EQ(WrapAngle180(-190.5), 169.5);
    EXPECT_DOUBLE_EQ(WrapAngle360(370), -350);
    EXPECT_DOUBLE_EQ(WrapAngle360(-730), -10);
    // An argument outside -1..1 is clamped, so ArcSin(2) equals half of the truncated pi constant
    // used in these checks.
    EXPECT_DOUBLE_EQ(ArcSin(2), 3.14159265 / 2);
    EXPECT_DOUBLE_EQ(ArcSin(-1), -3.14159265 / 2);
    EXPECT_NEAR(ArcSin(0.5), std::asin(0.5), 1e-15);
    EXPECT_NEAR(ArcCos(1), 1.570796325 - 3.14159265 / 2, 1e-15);
    // Values beyond the float range are held at the float maximum and keep their sign.
    EXPECT_DOUBLE_EQ(ClampToSingle(1e300), 3.402823e38);
    EXPECT_DOUBLE_EQ(ClampToSingle(-1e300), -3.402823e38);
}

}  // namespace
}  // namespace ridgeline
