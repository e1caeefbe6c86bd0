// The smoothing filter, the clamped spline, the polynomial fit and the resampling onto the grid.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lobe/cam_lobe.h"
#include "lobe/smooth.h"
#include "lobe/spline_fit.h"
#include "support/lobe_fixtures.h"

namespace ridgeline {
namespace {

using testing::kPiExact;

TEST(LobeSmooth, WeightsOfOnePass) {
    // One pass over a single spike shows the weights: 0 on the point itself, 11/24, 4/24, -3/24
    // on its neighbours, wrapping round the period.
    std::vector<float> a(361, 0.0f);
    a[1] = 24;
    Smooth(a, 1);
    const float expected[] = {11, 0, 11, 4, -3, 0};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(a[static_cast<std::size_t>(i)], expected[i]) << i;
    EXPECT_FLOAT_EQ(a[359], 4);
    EXPECT_FLOAT_EQ(a[358], -3);
    EXPECT_FLOAT_EQ(a[360], a[0]);
}

TEST(LobeSmooth, HarmonicsScaleByTheFilterResponse) {
    // A harmonic of n cycles per turn is an eigenvector: each pass multiplies it by
    // (22 cos w + 8 cos 2w - 6 cos 3w) / 24 with w = 2 pi n / 360.
    for (int n : {1, 8, 40}) {
        for (int passes : {0, 3, 50}) {
            CurveGrid g;
            for (int k = kGridMin; k <= kGridMax; ++k) g[k] = static_cast<float>(std::sin(2 * kPiExact * n * k / 360));
            g.CloseLoop();
            CurveGrid original = g;
            Smooth(g, passes);
            const double w = 2 * kPiExact * n / 360;
            const double gain = std::pow((22 * std::cos(w) + 8 * std::cos(2 * w) - 6 * std::cos(3 * w)) / 24, passes);
            for (int k = kGridMin; k <= kGridMax; k += 7)
                ASSERT_NEAR(g[k], original[k] * gain, 1e-6) << n << " " << passes << " " << k;
            EXPECT_EQ(g[kGridMin], g[kGridMax]);
        }
    }
}

TEST(LobeSpline, ClampedSplineReproducesACubic) {
    auto f = [](double x) { return 0.5 - 0.2 * x + 0.03 * x * x - 0.004 * x * x * x; };
    auto df = [](double x) { return -0.2 + 0.06 * x - 0.012 * x * x; };
    std::vector<double> x{-3, -2, -0.5, 0, 1, 2.5, 3, 4}, y;
    for (double v : x) y.push_back(f(v));
    for (double at : {-3.0, -1.3, 0.0, 0.7, 2.9, 4.0}) {
        double result = 99;
        ASSERT_TRUE(ClampedSplineFit(x, y, df(-3), df(4), at, result));
        EXPECT_NEAR(result, f(at), 1e-12) << at;
    }
    double untouched = 7;
    std::vector<double> repeated{0, 1, 1, 2};
    EXPECT_FALSE(ClampedSplineFit(repeated, std::vector<double>{0, 1, 2, 3}, 0, 0, 0.5, untouched));
    EXPECT_EQ(untouched, 7);
}

TEST(LobeSpline, LiftSplineMatchesSplineFitLift) {
    CamLobe lobe;
    for (int k = kGridMin; k <= kGridMax; ++k) {
        lobe.Curves[kCLift][k] = static_cast<float>(testing::CosineBump(0.4, 70, 170)(k));
        lobe.Curves[kCVel][k] = static_cast<float>(0.001 * std::sin(k * 0.1));
    }
    LiftSpline spline(lobe);
    for (double deg : {-180.0, -179.5, -0.25, 0.0, 33.0, 100.7, 171.2, 179.9, 180.0, 400.3, -543.6}) {
        EXPECT_NEAR(spline.At(deg), SplineFitLift(lobe, deg), 1e-12) << deg;
        if (deg == std::floor(deg)) { EXPECT_EQ(SplineFitLift(lobe, deg), lobe.Curves[kCLift].At(static_cast<int>(deg))); }
    }
}

TEST(LobeSpline, PolyFit) {
    auto quartic = [](double x) { return 1 - 2 * x + 0.5 * x * x - 0.01 * x * x * x + 0.0003 * x * x * x * x; };
    // Unordered points far from 0 (angles near the end of the grid).
    std::vector<double> x{176.2, 171.5, 173.9, 175.1, 172.3, 177.8, 174.4}, y;
    for (double v : x) y.push_back(quartic(v));
    auto c = PolyFit(x, y, 5);
    ASSERT_EQ(c.size(), 5u);
    for (double at : {171.5, 174.0, 177.8}) {
        double v = c[0] + at * (c[1] + at * (c[2] + at * (c[3] + at * c[4])));
        EXPECT_NEAR(v, quartic(at), 1e-5 * std::abs(quartic(at))) << at;
    }
    // A straight line through three points, asked for two coefficients.
    auto line = PolyFit(std::vector<double>{0, 1, 2}, std::vector<double>{1, 3, 5}, 2);
    EXPECT_NEAR(line[0], 1, 1e-12);
    EXPECT_NEAR(line[1], 2, 1e-12);
    // Fewer distinct points than coefficients: the undetermined ones are 0, the fit still passes
    // through the points.
    auto few = PolyFit(std::vector<double>{1, 1, 2}, std::vector<double>{2, 2, 4}, 5);
    EXPECT_NEAR(few[0] + few[1] + few[2] + few[3] + few[4], 2, 1e-9);
}

TEST(LobeResample, ScatteredPairsOntoTheGrid) {
    auto f = [](double deg) { return 0.3 + 0.2 * std::cos(testing::Rad(deg)) + 0.05 * std::sin(testing::Rad(2 * deg)); };
    std::vector<AnglePair> pairs;
    for (int k = kGridMin; k <= kGridMax; ++k) {
        double angle = k + 0.37 + 0.3 * std::sin(testing::Rad(3 * k));  // uneven, across 180
        pairs.push_back({angle, f(angle)});
    }
    CurveGrid g = ResampleToGrid(pairs);
    for (int k = kGridMin; k <= kGridMax; ++k) ASSERT_NEAR(g[k], f(k), 2e-7) << k;
    EXPECT_EQ(g[kGridMin], g[kGridMax]);

    // Equal bracketing values are taken as they are, without a fit that would overshoot the step.
    std::vector<AnglePair> steps;
    for (int k = kGridMin; k <= kGridMax; ++k) steps.push_back({k + 0.5, k < 0 ? 1.0 : 2.0});
    CurveGrid s = ResampleToGrid(steps);
    EXPECT_EQ(s[-2], 1);
    EXPECT_EQ(s[1], 2);
}

TEST(LobeResample, LobeTargets) {
    CamLobe lobe;
    lobe.Lash = 0.02f;
    std::vector<AnglePair> pairs;
    for (int k = kGridMin; k <= kGridMax; ++k) pairs.push_back({k - 0.5, k > 0 ? 0.3 : 0.01});
    ResampleToGrid(lobe, pairs, ResampleTarget::ValveLift);
    EXPECT_FLOAT_EQ(lobe.Curves[kVLift][100], 0.28f);
    EXPECT_EQ(lobe.Curves[kVLift][-100], 0);  // never below 0
    ResampleToGrid(lobe, pairs, ResampleTarget::RadCurve);
    EXPECT_FLOAT_EQ(lobe.Curves[kRadCurve][100], 0.3f);
    ResampleToGrid(lobe, pairs, ResampleTarget::CamLift);
    EXPECT_FLOAT_EQ(lobe.Curves[kCLift][-100], 0.01f);
}

}  // namespace
}  // namespace ridgeline
