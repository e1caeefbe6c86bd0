#include "inspect/control_chart_constants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ridgeline {
namespace {

double NormalCdf(double x) {
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

double NormalPdf(double x) {
    return std::exp(-0.5 * x * x) / std::sqrt(2 * 3.14159265358979323846);
}

// The range W of n standard normal values has P(W <= w) = n Int phi(x) (Phi(x + w) - Phi(x))^(n-1) dx.
// The x integral runs by the trapezoid rule, which converges faster than any power of the step for
// such smooth, quickly vanishing integrands; the w integrals of the tail 1 - F(w) by Simpson's rule.
// With x and w on the same step, Phi(x + w) is a grid value too.
constexpr double kStep = 0.05;
constexpr double kXLimit = 9;   // Phi beyond +-9 is 1 or 0 to double precision
constexpr double kWLimit = 14;  // P(W > 14) is below 1e-20 for n <= 25 (and any n that matters)

}  // namespace

double C4Factor(int n) {
    const double k = n;
    return std::sqrt(2 / (k - 1)) * std::exp(std::lgamma(k / 2) - std::lgamma((k - 1) / 2));
}

void RangeMoments(int n, double& mean, double& sd) {
    const int xCount = static_cast<int>(std::lround(2 * kXLimit / kStep)) + 1;
    const int wIntervals = static_cast<int>(std::lround(kWLimit / kStep));  // even, for Simpson
    std::vector<double> cdf(static_cast<std::size_t>(xCount + wIntervals));
    for (std::size_t i = 0; i < cdf.size(); ++i) cdf[i] = NormalCdf(-kXLimit + kStep * static_cast<double>(i));
    std::vector<double> weight(static_cast<std::size_t>(xCount));  // trapezoid weight x n x phi(x)
    for (int i = 0; i < xCount; ++i) {
        const double edge = (i == 0 || i == xCount - 1) ? 0.5 : 1.0;
        weight[static_cast<std::size_t>(i)] = edge * kStep * n * NormalPdf(-kXLimit + kStep * i);
    }
    double first = 0, second = 0;  // Int (1 - F) dw and Int w (1 - F) dw
    for (int j = 0; j <= wIntervals; ++j) {
        double cdfW = 0;
        for (int i = 0; i < xCount; ++i) {
            const double inside = cdf[static_cast<std::size_t>(i + j)] - cdf[static_cast<std::size_t>(i)];
            cdfW += weight[static_cast<std::size_t>(i)] * std::pow(inside, n - 1);
        }
        const double tail = std::max(0.0, 1 - cdfW);
        const double simpson = (j == 0 || j == wIntervals) ? 1.0 : (j % 2 ? 4.0 : 2.0);
        first += simpson * tail;
        second += simpson * (kStep * j) * tail;
    }
    mean = first * kStep / 3;
    const double meanSquare = 2 * second * kStep / 3;
    sd = std::sqrt(std::max(0.0, meanSquare - mean * mean));
}

const ControlChartConstants& ChartConstants(int n) {
    static const std::array<ControlChartConstants, kMaxSubgroupSize + 1> table = [] {
        std::array<ControlChartConstants, kMaxSubgroupSize + 1> t{};
        for (int k = kMinSubgroupSize; k <= kMaxSubgroupSize; ++k) {
            ControlChartConstants& c = t[static_cast<std::size_t>(k)];
            c.N = k;
            c.C4 = C4Factor(k);
            RangeMoments(k, c.RangeMean, c.RangeSd);
            const double root = std::sqrt(static_cast<double>(k));
            c.A2 = 3 / (c.RangeMean * root);
            c.A3 = 3 / (c.C4 * root);
            const double sSpread = 3 * std::sqrt(1 - c.C4 * c.C4) / c.C4;
            c.B3 = std::max(0.0, 1 - sSpread);
            c.B4 = 1 + sSpread;
            const double rSpread = 3 * c.RangeSd / c.RangeMean;
            c.D3 = std::max(0.0, 1 - rSpread);
            c.D4 = 1 + rSpread;
        }
        return t;
    }();
    static const ControlChartConstants none{};
    if (n < kMinSubgroupSize || n > kMaxSubgroupSize) return none;
    return table[static_cast<std::size_t>(n)];
}

}  // namespace ridgeline
