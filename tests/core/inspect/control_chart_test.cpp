// Control chart factors against their closed forms and the printed tables, the charts of a
// textbook example, and the run rules on series built to trip them.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "inspect/control_chart.h"
#include "inspect/control_chart_constants.h"

namespace ridgeline {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The factors as the usual statistical quality control tables print them (3 decimals, c4 with 4).
struct PrintedFactors {
    int N;
    double A2, A3, C4, B3, B4, D2, D3Small, D3, D4;
};
constexpr PrintedFactors kPrinted[] = {
    {2, 1.880, 2.659, 0.7979, 0, 3.267, 1.128, 0.853, 0, 3.267},
    {3, 1.023, 1.954, 0.8862, 0, 2.568, 1.693, 0.888, 0, 2.574},
    {4, 0.729, 1.628, 0.9213, 0, 2.266, 2.059, 0.880, 0, 2.282},
    {5, 0.577, 1.427, 0.9400, 0, 2.089, 2.326, 0.864, 0, 2.114},
    {6, 0.483, 1.287, 0.9515, 0.030, 1.970, 2.534, 0.848, 0, 2.004},
    {7, 0.419, 1.182, 0.9594, 0.118, 1.882, 2.704, 0.833, 0.076, 1.924},
    {8, 0.373, 1.099, 0.9650, 0.185, 1.815, 2.847, 0.820, 0.136, 1.864},
    {9, 0.337, 1.032, 0.9693, 0.239, 1.761, 2.970, 0.808, 0.184, 1.816},
    {10, 0.308, 0.975, 0.9727, 0.284, 1.716, 3.078, 0.797, 0.223, 1.777},
    {11, 0.285, 0.927, 0.9754, 0.321, 1.679, 3.173, 0.787, 0.256, 1.744},
    {12, 0.266, 0.886, 0.9776, 0.354, 1.646, 3.258, 0.778, 0.283, 1.717},
    {13, 0.249, 0.850, 0.9794, 0.382, 1.618, 3.336, 0.770, 0.307, 1.693},
    {14, 0.235, 0.817, 0.9810, 0.406, 1.594, 3.407, 0.763, 0.328, 1.672},
    {15, 0.223, 0.789, 0.9823, 0.428, 1.572, 3.472, 0.756, 0.347, 1.653},
    {16, 0.212, 0.763, 0.9835, 0.448, 1.552, 3.532, 0.750, 0.363, 1.637},
    {17, 0.203, 0.739, 0.9845, 0.466, 1.534, 3.588, 0.744, 0.378, 1.622},
    {18, 0.194, 0.718, 0.9854, 0.482, 1.518, 3.640, 0.739, 0.391, 1.608},
    {19, 0.187, 0.698, 0.9862, 0.497, 1.503, 3.689, 0.733, 0.403, 1.597},
    {20, 0.180, 0.680, 0.9869, 0.510, 1.490, 3.735, 0.729, 0.415, 1.585},
    {21, 0.173, 0.663, 0.9876, 0.523, 1.477, 3.778, 0.724, 0.425, 1.575},
    {22, 0.167, 0.647, 0.9882, 0.534, 1.466, 3.819, 0.720, 0.434, 1.566},
    {23, 0.162, 0.633, 0.9887, 0.545, 1.455, 3.858, 0.716, 0.443, 1.557},
    {24, 0.157, 0.619, 0.9892, 0.555, 1.445, 3.895, 0.712, 0.451, 1.548},
    {25, 0.153, 0.606, 0.9896, 0.565, 1.435, 3.931, 0.708, 0.459, 1.541},
};

TEST(ControlChartConstants, AgreeWithThePrintedTablesForEverySubgroupSize) {
    // Half a unit of the last printed digit, and a little more: a few printed D4 values were
    // derived from already rounded d2 and d3.
    constexpr double k3 = 0.0005 + 1e-9, k4 = 0.00005 + 1e-9, kDerived = 0.0011;
    for (const PrintedFactors& p : kPrinted) {
        SCOPED_TRACE("n = " + std::to_string(p.N));
        const ControlChartConstants& c = ChartConstants(p.N);
        ASSERT_EQ(c.N, p.N);
        EXPECT_NEAR(c.C4, p.C4, k4);
        EXPECT_NEAR(c.RangeMean, p.D2, k3);
        EXPECT_NEAR(c.RangeSd, p.D3Small, k3);
        EXPECT_NEAR(c.A2, p.A2, k3);
        EXPECT_NEAR(c.A3, p.A3, k3);
        EXPECT_NEAR(c.B3, p.B3, k3);
        EXPECT_NEAR(c.B4, p.B4, k3);
        EXPECT_NEAR(c.D3, p.D3, kDerived);
        EXPECT_NEAR(c.D4, p.D4, kDerived);
    }
    EXPECT_EQ(ChartConstants(1).N, 0);
    EXPECT_EQ(ChartConstants(26).N, 0);
}

TEST(ControlChartConstants, MatchTheClosedForms) {
    // c4(n) = sqrt(2 / (n - 1)) g(n) with g(n) = Gamma(n/2) / Gamma((n-1)/2), g(2) = 1 / sqrt(pi),
    // g(3) = sqrt(pi) / 2 and g(n + 2) = n / (n - 1) g(n).
    double g[kMaxSubgroupSize + 1] = {};
    g[2] = 1 / std::sqrt(kPi);
    g[3] = std::sqrt(kPi) / 2;
    for (int n = 2; n + 2 <= kMaxSubgroupSize; ++n) g[n + 2] = n / (n - 1.0) * g[n];
    for (int n = kMinSubgroupSize; n <= kMaxSubgroupSize; ++n) {
        const ControlChartConstants& c = ChartConstants(n);
        const double c4 = std::sqrt(2 / (n - 1.0)) * g[n];
        EXPECT_NEAR(c.C4, c4, 1e-12) << n;
        EXPECT_NEAR(c.A3, 3 / (c4 * std::sqrt(n)), 1e-11) << n;
        EXPECT_NEAR(c.B4, 1 + 3 * std::sqrt(1 - c4 * c4) / c4, 1e-11) << n;
        EXPECT_NEAR(c.B3, std::max(0.0, 1 - 3 * std::sqrt(1 - c4 * c4) / c4), 1e-11) << n;
    }
    // The range of two normals is |X1 - X2| with X1 - X2 ~ N(0, 2): mean 2 / sqrt(pi), variance
    // 2 - 4 / pi. Of three: mean 3 / sqrt(pi).
    // The range moments are integrated numerically: agreement to 1e-7 is what the step gives.
    EXPECT_NEAR(ChartConstants(2).RangeMean, 2 / std::sqrt(kPi), 1e-7);
    EXPECT_NEAR(ChartConstants(2).RangeSd, std::sqrt(2 - 4 / kPi), 1e-7);
    EXPECT_NEAR(ChartConstants(3).RangeMean, 3 / std::sqrt(kPi), 1e-7);
    EXPECT_NEAR(ChartConstants(2).D4, 1 + 3 * std::sqrt(2 - 4 / kPi) / (2 / std::sqrt(kPi)), 1e-7);
}

// Inside diameters (mm) of automobile engine piston rings, 25 subgroups of 5, from the x-bar and s
// chart example of the standard statistical quality control textbook. It prints x-bar-bar 74.001,
// s-bar 0.0094, x-bar limits 73.988 and 74.014, s chart limits 0 and 0.0196; with ranges R-bar
// 0.023, x-bar limits 73.988 and 74.014 and an R chart UCL of 0.049.
const std::vector<double>& PistonRings() {
    static const std::vector<double> v = {
        74.030, 74.002, 74.019, 73.992, 74.008, 73.995, 73.992, 74.001, 74.011, 74.004,
        73.988, 74.024, 74.021, 74.005, 74.002, 74.002, 73.996, 73.993, 74.015, 74.009,
        73.992, 74.007, 74.015, 73.989, 74.014, 74.009, 73.994, 73.997, 73.985, 73.993,
        73.995, 74.006, 73.994, 74.000, 74.005, 73.985, 74.003, 73.993, 74.015, 73.988,
        74.008, 73.995, 74.009, 74.005, 74.004, 73.998, 74.000, 73.990, 74.007, 73.995,
        73.994, 73.998, 73.994, 73.995, 73.990, 74.004, 74.000, 74.007, 74.000, 73.996,
        73.983, 74.002, 73.998, 73.997, 74.012, 74.006, 73.967, 73.994, 74.000, 73.984,
        74.012, 74.014, 73.998, 73.999, 74.007, 74.000, 73.984, 74.005, 73.998, 73.996,
        73.994, 74.012, 73.986, 74.005, 74.007, 74.006, 74.010, 74.018, 74.003, 74.000,
        73.984, 74.002, 74.003, 74.005, 73.997, 74.000, 74.010, 74.013, 74.020, 74.003,
        73.982, 74.001, 74.015, 74.005, 73.996, 74.004, 73.999, 73.990, 74.006, 74.009,
        74.010, 73.989, 73.990, 74.009, 74.014, 74.015, 74.008, 73.993, 74.000, 74.010,
        73.982, 73.984, 73.995, 74.017, 74.013};
    return v;
}

double Rounded(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(v * scale) / scale;
}

TEST(ControlChart, PistonRingXbarAndSChartReproducesTheTextbookLimits) {
    std::string error;
    const auto charts = ComputeControlCharts(PistonRings(), ChartKind::XbarS, 5, error);
    ASSERT_TRUE(charts) << error;
    ASSERT_EQ(charts->Location.Points.size(), 25u);
    // The sum of all 125 diameters is 9250.147.
    EXPECT_NEAR(charts->Location.Center, 9250.147 / 125, 1e-9);
    EXPECT_DOUBLE_EQ(Rounded(charts->Location.Center, 3), 74.001);
    EXPECT_DOUBLE_EQ(Rounded(charts->Spread.Center, 4), 0.0094);
    EXPECT_DOUBLE_EQ(Rounded(charts->Location.Lower, 3), 73.988);
    // The book adds 1.427 x 0.0094 to the rounded grand mean 74.001, which puts its 74.014 two
    // ten-thousandths below the limit from the unrounded mean (74.01459).
    EXPECT_NEAR(charts->Location.Upper, 74.014, 0.0006);
    EXPECT_DOUBLE_EQ(Rounded(74.001 + 1.427 * Rounded(charts->Spread.Center, 4), 3), 74.014);
    EXPECT_DOUBLE_EQ(Rounded(charts->Spread.Upper, 4), 0.0196);
    EXPECT_EQ(charts->Spread.Lower, 0);
    // The first subgroup's mean and standard deviation, by hand.
    EXPECT_NEAR(charts->Location.Points[0].Value, 370.051 / 5, 1e-9);
    for (const ControlChart* c : {&charts->Location, &charts->Spread})
        for (const ChartPoint& p : c->Points) EXPECT_FALSE(p.Beyond || p.Run) << c->Name;
}

TEST(ControlChart, PistonRingXbarAndRChartReproducesTheTextbookLimits) {
    std::string error;
    const auto charts = ComputeControlCharts(PistonRings(), ChartKind::XbarR, 5, error);
    ASSERT_TRUE(charts) << error;
    // The 25 ranges add up to 0.581.
    EXPECT_NEAR(charts->Spread.Center, 0.581 / 25, 1e-9);
    EXPECT_DOUBLE_EQ(Rounded(charts->Spread.Center, 3), 0.023);
    EXPECT_DOUBLE_EQ(Rounded(charts->Location.Lower, 3), 73.988);
    EXPECT_NEAR(charts->Location.Upper, 74.014, 0.0006);
    EXPECT_DOUBLE_EQ(Rounded(charts->Spread.Upper, 3), 0.049);
    EXPECT_EQ(charts->Spread.Lower, 0);
    EXPECT_EQ(charts->Spread.Name, "r");
}

TEST(ControlChart, IndividualsChartFlagsTheOutlierOnBothCharts) {
    // Mean 13 / 10 = 1.3; moving ranges eight of 1 and one of 9: mean 17 / 9. Limits
    // 1.3 +- 3 (17 / 9) / (2 / sqrt(pi)); the moving range's UCL (1 + 3 sqrt(pi / 2 - 1)) 17 / 9.
    const std::vector<double> values = {0, 1, 0, 1, 0, 1, 0, 1, 0, 9};
    std::string error;
    const auto charts = ComputeControlCharts(values, ChartKind::IndividualsMovingRange, 5, error);
    ASSERT_TRUE(charts) << error;
    const double mr = 17.0 / 9;
    EXPECT_NEAR(charts->Location.Center, 1.3, 1e-12);
    EXPECT_NEAR(charts->Location.Upper, 1.3 + 3 * mr * std::sqrt(kPi) / 2, 1e-6);
    EXPECT_NEAR(charts->Location.Lower, 1.3 - 3 * mr * std::sqrt(kPi) / 2, 1e-6);
    EXPECT_NEAR(charts->Spread.Upper, (1 + 3 * std::sqrt(kPi / 2 - 1)) * mr, 1e-6);
    EXPECT_EQ(charts->Spread.Lower, 0);
    ASSERT_EQ(charts->Location.Points.size(), 10u);
    ASSERT_EQ(charts->Spread.Points.size(), 9u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(charts->Location.Points[i].Beyond, i == 9) << i;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(charts->Spread.Points[i].Beyond, i == 8) << i;
}

TEST(ControlChart, RunRuleFlagsFromTheEighthPointOnOneSide) {
    // Seven above, one on the centre line (breaks the run), nine above, two below.
    ControlChart chart;
    chart.Center = 0;
    chart.Upper = 10;
    chart.Lower = -10;
    std::vector<double> values(7, 1.0);
    values.push_back(0);
    values.insert(values.end(), 9, 2.0);
    values.insert(values.end(), {-1.0, -11.0});
    for (double v : values) chart.Points.push_back({v, 0});
    FlagChartPoints(chart);
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(chart.Points[i].Run, i == 15 || i == 16) << i;
        EXPECT_EQ(chart.Points[i].Beyond, i == 18) << i;
    }
}

TEST(ControlChart, RefusesWhatCannotMakeAChart) {
    struct Case {
        std::vector<double> Values;
        ChartKind Kind;
        int N;
        const char* Why;
    };
    const std::vector<double> nine(9, 1.0);
    const Case cases[] = {
        {nine, ChartKind::XbarS, 1, "subgroup size"},
        {nine, ChartKind::XbarR, 26, "subgroup size"},
        {nine, ChartKind::XbarS, 5, "at least 2 complete subgroups"},
        {{4.0}, ChartKind::IndividualsMovingRange, 1, "at least 2 values"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ComputeControlCharts(c.Values, c.Kind, c.N, error));
        EXPECT_NE(error.find(c.Why), std::string::npos) << error;
    }
    // A trailing short subgroup is left off: 11 values in subgroups of 5 make two points.
    std::string error;
    std::vector<double> eleven = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1000};
    const auto charts = ComputeControlCharts(eleven, ChartKind::XbarR, 5, error);
    ASSERT_TRUE(charts);
    ASSERT_EQ(charts->Location.Points.size(), 2u);
    EXPECT_DOUBLE_EQ(charts->Location.Center, 5.5);
    EXPECT_EQ(charts->Location.Points[1].FirstValue, 5);
}

}  // namespace
}  // namespace ridgeline
