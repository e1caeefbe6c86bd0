// Timing figures and peaks of a lobe.

#include "lobe/lobe_timing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "lobe/lobe_peaks.h"
#include "support/lobe_fixtures.h"
#include "setup/measurement_setup.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

using testing::CosineBump;
using testing::PlainLobe;

// C LIFT in straight flanks: up 0.01 per degree from index 20 to the nose 0.4 at 60, down 0.005 per
// degree to 0 at 140. A height h is crossed at 20 + 100 h and 140 - 200 h (grid units).
CamLobe TriangleLobe(float fraction = 0) {
    // Only C LIFT is filled and DataCalc is not run, so the timing reads exactly these straight
    // flanks. The fraction goes to FractionalAngShift, which moves each found angle by the same
    // amount.
    CamLobe lobe;
    lobe.FractionalAngShift = fraction;
    lobe.CamCenterLine = 120;
    for (int k = kGridMin; k <= kGridMax; ++k) {
        // At k = 25 the rising flank gives 0.4 + 0.01 (25 - 60) = 0.05, and at k = 130 the falling
        // one gives 0.4 - 0.005 (130 - 60) = 0.05. max clips both flanks to zero beyond 20 and
        // 140.
        double v = k < 60 ? 0.4 + 0.01 * (k - 60) : 0.4 - 0.005 * (k - 60);
        lobe.Curves[kCLift][k] = static_cast<float>(std::max(0.0, v));
    }
    return lobe;
}

TEST(TimingDuration, CrossingsAtCheckingHeights) {
    struct Case {
        float fraction;
        float height;
        double open, close;
    } cases[] = {
        {0, 0.05f, 25, 130},
        {0, 0.2f, 40, 100},
        {0.25f, 0.05f, 25.25, 130.25},
        {0, 0.4f, 60, 60},  // exactly the peak
    };
    for (const auto& c : cases) {
        CamLobe lobe = TriangleLobe(c.fraction);
        float open = 0, close = 0;
        DurationTiming(lobe, c.height, c.height, true, false, open, close, kCLift);
        EXPECT_NEAR(open, c.open, 1e-4) << c.height;
        EXPECT_NEAR(close, c.close, 1e-4) << c.height;
    }
}

// The nose of 0.4 is never reached at 0.41, so close becomes kHeightNotReached while open keeps
// the 12.5 set beforehand, which shows it is not written.
TEST(TimingDuration, HeightNotReached) {
    CamLobe lobe = TriangleLobe();
    float open = 12.5f, close = 0;
    DurationTiming(lobe, 0.41f, 0.05f, true, false, open, close, kCLift);
    EXPECT_EQ(close, kHeightNotReached);
    EXPECT_EQ(open, 12.5f);
    DurationTiming(lobe, 0.05f, 0.5f, true, false, open, close, kCLift);
    EXPECT_EQ(close, kHeightNotReached);
    // Below the whole curve there is no crossing either.
    DurationTiming(lobe, -0.1f, -0.1f, true, false, open, close, kCLift);
    EXPECT_EQ(close, kHeightNotReached);
    EXPECT_EQ(open, 12.5f);
}

TEST(TimingDuration, EventAcrossTheGridEnd) {
    // An exhaust lobe whose event crosses -180/180: the closing angle lies one turn on.
    CamLobe lobe = PlainLobe(CosineBump(0.4, 60, 170));
    // Copying the raw lift into C LIFT skips DataCalc. The bump has half-width 60 about 170, so
    // half height 0.2 falls 30 degrees either side: 140, and 200, which is -160 read one turn on.
    lobe.Curves[kCLift] = lobe.Raw();
    float open = 0, close = 0;
    DurationTiming(lobe, 0.2f, 0.2f, true, false, open, close, kCLift);
    EXPECT_NEAR(open, 140, 0.05);
    EXPECT_NEAR(close, 200, 0.05);
}

// The cases follow half the centerline plus the raw degree: 108 - 61 = 47 and 108 + 61 = 169; -110
// - 61 = -171; and 100 + 90 = 190 is wrapped to -170.
TEST(TimingPoints, OpenAndCloseDegrees) {
    CamLobe lobe;
    struct Case {
        int rawOpen, rawClose;
        float camCenterLine;
        float open, close;
    } cases[] = {{-61, 61, 216, 47, 169}, {-61, 61, -220, -171, -49}, {-30, 90, 200, 70, -170}};
    for (const auto& c : cases) {
        lobe.RawOpenDeg = static_cast<std::int16_t>(c.rawOpen);
        lobe.RawCloseDeg = static_cast<std::int16_t>(c.rawClose);
        lobe.CamCenterLine = c.camCenterLine;
        EXPECT_FLOAT_EQ(OpenDeg(lobe), c.open);
        EXPECT_FLOAT_EQ(CloseDeg(lobe), c.close);
    }
}

// The ramp from 10 to 20 is a trapezoid, (20 * 20 - 10 * 10) / 200 = 1.5. A shift of 0.25 leaves
// the flat lobe's area at the width.
TEST(TimingArea, TrapezoidOnTheGrid) {
    CamLobe flat;
    flat.Curves[kCLift].Fill(1);
    CamLobe ramp;  // C LIFT(k) = k / 100 for k >= 0, mirrored below
    for (int k = kGridMin; k <= kGridMax; ++k) ramp.Curves[kCLift][k] = std::abs(k) / 100.0f;
    struct Case {
        const CamLobe* lobe;
        float fraction;
        double left, right, area;
    } cases[] = {
        {&flat, 0, 10, 20, 10},
        {&flat, 0.25f, 10, 20, 10},
        {&flat, 0, 170, 200, 30},    // runs on across 180
        {&flat, 0, 5.2, 5.7, 0.5},   // narrower than a degree: width times the value at the middle
        {&ramp, 0, 10, 20, 1.5},
        // The end piece takes the whole interval's two values: 0.5 (v(10) + v(11)) / 2.
        {&ramp, 0, 10.5, 20, (20 * 20 - 11 * 11) / 200.0 + 0.5 * 0.21 / 2},
    };
    for (const auto& c : cases) {
        CamLobe lobe = *c.lobe;
        lobe.FractionalAngShift = c.fraction;
        EXPECT_NEAR(AreaUnderCurve(lobe, c.left, c.right, kCLift), c.area, 1e-5) << c.left << ".." << c.right;
    }
    // A NaN bound, or bounds of plus and minus 1e30, give an area of 0, not NaN or infinity.
    EXPECT_EQ(AreaUnderCurve(flat, 0, NAN, kCLift), 0);
    EXPECT_EQ(AreaUnderCurve(flat, -1e30, 1e30, kCLift), 0);
}

// A default lobe's curves give peaks of 0. The outputs are preset to 1 so the checks show they are
// written.
TEST(TimingPeaks, ZeroCurves) {
    CamLobe lobe;
    lobe.CamCenterLine = 216;
    float a = 1, b = 1, c = 1;
    VelPeaks(lobe, a, b, kCVel);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    AccPeaks(lobe, a, b, c, kCAcc);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    JerkPeaks(lobe, a, b, kVJerk);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

TEST(TimingPeaks, PeaksOfADerivedLobe) {
    CamLobe lobe = PlainLobe(CosineBump(0.4, 60), 216);
    DataCalc(lobe);
    float open = 0, close = 0, nose = 0;
    // Velocity of peak * (1 + cos(pi x / 60)) / 2: largest peak * pi / 120 * sin, per degree.
    VelPeaks(lobe, open, close, kCVel);
    // 0.4 pi / 120 is about 0.01047 inch per degree, reached on the opening flank; the closing
    // flank has the same size with a minus sign.
    EXPECT_NEAR(open, 0.4 * testing::kPiExact / 120, 1e-4);
    EXPECT_NEAR(close, -0.4 * testing::kPiExact / 120, 1e-4);
    // Acceleration: nose -0.2 (pi / 60)^2, flanks +0.2 (pi / 60)^2 at the ends of the event.
    AccPeaks(lobe, open, nose, close, kCAcc);
    // 0.2 (pi / 60)^2 is about 5.48e-4. The flank peaks only have to reach 90 percent of it.
    const double acc = 0.2 * std::pow(testing::kPiExact / 60, 2);
    EXPECT_NEAR(nose, -acc, 2e-5);
    EXPECT_GT(open, acc * 0.9);
    EXPECT_GT(close, acc * 0.9);
    // Jerk: opening side positive first, closing side negative last; equal sizes.
    JerkPeaks(lobe, open, close, kCJerk);
    EXPECT_NEAR(std::abs(open), std::abs(close), 1e-6);
    EXPECT_GT(std::abs(open), 0);
}

// Flag 2 appends ATDC or BTDC after the unsigned size, and flag 0 appends only AT. Flag 2 pads to
// six characters ("  7.25"), while flag 1 pads to seven with room for the sign.
TEST(TimingText, CenterlineStr) {
    CamLobe lobe;
    struct Case {
        int lobeNumber;
        float centerline;
        int flag;
        const char* text;
    } cases[] = {
        {3, 108, 2, "108.00 ATDC"}, {3, 108, 0, "108.00 AT"},   {-3, -112.5f, 2, "112.50 BTDC"},
        {3, 108, 1, " 108.00"},     {-3, -112.5f, 1, "-112.50"}, {5, 7.25f, 2, "  7.25 ATDC"},
    };
    for (const auto& c : cases) {
        lobe.LobeNumber = static_cast<std::int16_t>(c.lobeNumber);
        lobe.CamCenterLine = c.centerline;
        EXPECT_EQ(CenterlineStr(lobe, c.flag), c.text);
    }
}

TEST(TimingText, Description) {
    CamLobe lobe;
    // The name is cut to its first eight characters, SMALLBLO, in every format that shows it.
    lobe.PathFile = "/data/LBF/SMALLBLOCK.LBF";
    lobe.LobeNumber = -203;
    lobe.BCRunout = 0.0012f;
    lobe.Lash = 0.016f;
    lobe.RockerRatio = 1.5f;
    lobe.CamCenterLine = -112.5f;
    lobe.Curves[kCLift][0] = 0.25f;
    EXPECT_EQ(Description(lobe, 0), "E3b  SMALLBLO");
    EXPECT_EQ(Description(lobe, 2), "E3b   SMALLBLO  0.0012  0.016  1.50112.50 BTDC");
    EXPECT_EQ(Description(lobe, 4),
              "E3b  SMALLBLO  RUNOUT 0.0012   LASH 0.016  ROCKER RATIO 1.50  C/L112.50 BTDC");
    EXPECT_EQ(Description(lobe, 7), "E3b   SMALLBLO  0.0012  0.016  1.50 112.50 BTDC  0.2500");
    EXPECT_EQ(Description(lobe, 3), "");
    lobe.LinearLoc = 1;  // measured on the valve: runout, lash and ratio are blanked in place
    EXPECT_EQ(Description(lobe, 2), "E3b   SMALLBLO                     112.50 BTDC");
    lobe.LinearLoc = 0;
    // The metric setting is global. 0.0012 inch becomes 0.03048 mm, printed 0.030, and 0.016 inch
    // becomes 0.4064 mm, printed 0.41. It is turned off again so later tests see inches.
    SetMetricDisplay(true);
    // Millimetres: one integer place more, one decimal fewer.
    EXPECT_EQ(Description(lobe, 2), "E3b   SMALLBLO   0.030   0.41  1.50112.50 BTDC");
    SetMetricDisplay(false);
}

// Each expected value starts at minus half the crank angle of the slot's cylinder (180 for 2, 360
// for 3, 540 for 4), and a journal slot gives 0.
TEST(TimingSetup, MeasuredAdjForCL) {
    MeasurementSetup setup;
    setup.CylinderCount = 4;
    setup.CylinderMap = {1, 2, 3, 4};
    setup.CrankAngles = {0, 180, 360, 540};
    setup.BoreAngles = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    setup.PistonAngle = 90;
    setup.CamAdvance = 4;
    auto slot = [](SlotKind kind, int cylinder, int letter) {
        LobeSlot s;
        s.Kind = static_cast<std::int16_t>(kind);
        s.Cylinder = static_cast<std::int16_t>(cylinder);
        s.ValveLetter = static_cast<std::int16_t>(letter);
        return s;
    };
    struct Case {
        const char* name;
        std::int16_t location;
        bool vBlock;
        std::int16_t motion;
        LobeSlot slot;
        double expected;
    } cases[] = {
        {"journal", 0, false, 0, slot(SlotKind::Journal, 3, 0), 0},
        {"stand, intake 3", 0, false, 0, slot(SlotKind::Intake, 3, 0), -180 + 1},
        {"stand, exhaust 2b", 0, false, 0, slot(SlotKind::Exhaust, 2, 2), -90 + 7},
        {"V stand, intake 2 other bank", 0, true, 0, slot(SlotKind::Intake, 2, 0), -90 + 90 + 1},
        {"V stand, reverse rotation", 0, true, 0x100, slot(SlotKind::Intake, 2, 0), -90 - 90 + 1},
        {"V stand, odd bank intake", 0, true, 0, slot(SlotKind::Intake, 3, 1), -180 + 2},
        {"engine", 1, false, 0, slot(SlotKind::Intake, 3, 0), -180},
        {"engine, TDC offset", 4, false, 0, slot(SlotKind::Intake, 3, 0), -180 + 4},
        {"stand, TDC offset", 5, false, 0, slot(SlotKind::Exhaust, 4, 3), -270 + 11 + 4},
    };
    // On a V block the piston angle of 90 is added for the other bank and subtracted with reverse
    // rotation (MotionFlags 0x100). Stand locations add a per-valve term (1, 7, 2, 11 here),
    // location 1 drops it, and locations 4 and 5 add CamAdvance 4.
    for (const auto& c : cases) {
        setup.TestLocation = c.location;
        setup.VBlock = c.vBlock;
        setup.MotionFlags = c.motion;
        EXPECT_DOUBLE_EQ(MeasuredAdjForCL(setup, c.slot), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace ridgeline
