// Centerline by the nine methods, and the lobe's peak.

#include "lobe/centerline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lobe/cam_lobe.h"
#include "support/lobe_fixtures.h"

namespace ridgeline {
namespace {

using testing::CosineBump;

// A lobe curve on the grid -180..180 from a function of the index.
std::vector<float> GridOf(const std::function<double(double)>& f) {
    std::vector<float> v;
    for (int k = kGridMin; k <= kGridMax; ++k) v.push_back(static_cast<float>(f(k)));
    v.back() = v.front();
    return v;
}

double Centerline(const std::vector<float>& lift, int method, CustomCenterlineValues custom = kDefaultCustomCenterlineValues) {
    return CenterlineByMethod(lift, method, 360, custom, kGridMin);
}

TEST(CenterlineMethods, SymmetricLobeGivesItsAxisByEveryMethod) {
    struct Case {
        const char* name;
        double axis;
        bool halfDegree;  // axis between two grid points: the highest point is not on it
    } cases[] = {{"axis 20", 20, false}, {"axis 20.5", 20.5, true}, {"axis near the end", 175, false},
                 {"axis -170.5", -170.5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto lift = GridOf(CosineBump(0.45, 65, c.axis));
        for (int method = 0; method <= 10; ++method) {
            if (method == kClHighestPoint && c.halfDegree) continue;
            // Crossings are not wrapped back, so a lobe near the end keeps its axis as it is.
            // (Custom values 1 and 2 are equal so that method 6 looks at the same height on both sides.)
            EXPECT_NEAR(Centerline(lift, method, {0.04f, 0.04f, 0.08f}), c.axis, 1e-4) << "method " << method;
        }
    }
}

TEST(CenterlineMethods, LevelsOfEachMethod) {
    // Flanks in straight lines: up 0.01 inch per degree from 0 at index -40 to 0.4 at the nose (0),
    // down 0.005 per degree to 0 at index 80; so a height h is crossed at -40 + 100 h and 80 - 200 h.
    auto lift = GridOf([](double k) { return k < 0 ? std::max(0.0, 0.4 + 0.01 * k) : std::max(0.0, 0.4 - 0.005 * k); });
    auto mid = [](double h) { return ((-40 + 100 * h) + (80 - 200 * h)) / 2; };
    const float mm = static_cast<float>(1 / 25.4);
    struct Case {
        int method;
        double expected;
    } cases[] = {
        {kClFiftyFromMax, mid(0.35)},
        {kClFiftyFromBase, mid(0.05)},
        {kClMmFromMax, mid(0.4 - mm)},
        {kClMmFromBase, mid(mm)},
        {kClTenthFromMax, mid(0.3)},
        {kClHighestPoint, 0},
        {kClCustomFromMax, (mid(0.39) + mid(0.38) + mid(0.37)) / 3},
        {42, (mid(0.39) + mid(0.38) + mid(0.37)) / 3},
        {-3, (mid(0.39) + mid(0.38) + mid(0.37)) / 3},
        // The standard method: midpoints 19.85, 19.7, 19.55 are equally spaced, so M1 and M2 count.
        {kClRidgelineStandard, (mid(0.397) + mid(0.394)) / 2},
        // Custom from base circle: "Open Side" (value 1) on the opening flank, "Close Side" (value 2)
        // on the closing flank.
        {kClCustomFromBase, ((-40 + 100 * 0.01) + (80 - 200 * 0.02)) / 2},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Centerline(lift, c.method, {0.01f, 0.02f, 0.03f}), c.expected, 2e-4) << c.method;
}

TEST(CenterlineMethods, StandardKeepsTheTwoMidpointsThatAgree) {
    // A kink 0.0045 below the peak on the closing flank moves the first level's midpoint away.
    auto lift = GridOf([](double k) {
        if (k < 0) return std::max(0.0, 0.4 + 0.001 * k);
        if (k <= 3) return 0.4 - 0.0015 * k;
        return std::max(0.0, 0.3955 - 0.001 * (k - 3));
    });
    // Closing crossings: 0.003 at 2, 0.006 at 3 + 1.5, 0.009 at 3 + 4.5; opening at -3, -6, -9.
    const double m1 = (-3 + 2) / 2.0, m2 = (-6 + 4.5) / 2.0, m3 = (-9 + 7.5) / 2.0;
    EXPECT_NEAR(Centerline(lift, kClRidgelineStandard), (m2 + m3) / 2, 1e-4);
    EXPECT_NE(m1, m2);
}

TEST(CenterlineMethods, LobeBelowFiftyThousandthsGivesThePeak) {
    auto lift = GridOf(CosineBump(0.03, 50, 33));
    EXPECT_DOUBLE_EQ(Centerline(lift, kClFiftyFromBase), 33);
}

TEST(CenterlineMethods, AnyIndexRange) {
    // A measuring array 0..N-1 with period N, its lobe across the end.
    std::vector<float> samples(720);
    for (int i = 0; i < 720; ++i) {
        double x = std::remainder(i - 700.0, 720.0);
        samples[static_cast<std::size_t>(i)] = std::abs(x) < 100 ? static_cast<float>(0.3 * (1 + std::cos(x * testing::kPiExact / 100))) : 0.0f;
    }
    double c = CenterlineByMethod(samples, kClFiftyFromMax, 720, kDefaultCustomCenterlineValues, 0);
    EXPECT_NEAR(c, 700, 1e-3);
}

TEST(CenterlinePeak, HiCenterAndOtherCurves) {
    CamLobe lobe;
    lobe.CamCenterLine = 217;
    lobe.Curves[kCLift][40] = 0.3f;
    lobe.Curves[kCLift][50] = 0.3f;
    lobe.Curves[kVLift][-60] = 0.45f;
    int index = 0;
    float value = 0;
    HiCenter(lobe, kCLift, index, value);
    EXPECT_EQ(index, 40);  // the first of equal maxima
    EXPECT_FLOAT_EQ(value, 0.3f);
    HiCenter(lobe, kVLift, index, value);
    EXPECT_EQ(index, -60);
    HiCenter(lobe, kCVel, index, value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(index, 108);  // 108.5 rounded, halves to even
}

}  // namespace
}  // namespace ridgeline
