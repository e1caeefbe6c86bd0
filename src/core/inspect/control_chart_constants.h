#pragma once
// The factors of Shewhart control charts for subgroups of n = 2..25 normal values, computed from
// their definitions rather than copied from a printed table:
//   c4 = E[s] / sigma = sqrt(2 / (n - 1)) Gamma(n / 2) / Gamma((n - 1) / 2)
//   d2 = E[R] / sigma and d3 = sd(R) / sigma, R the range of n standard normal values (numerical
//        integration of the range's distribution)
//   A2 = 3 / (d2 sqrt n), A3 = 3 / (c4 sqrt n)
//   B3, B4 = 1 -/+ 3 sqrt(1 - c4^2) / c4, D3, D4 = 1 -/+ 3 d3 / d2 (lower ones clipped at 0)

namespace ridgeline {

inline constexpr int kMinSubgroupSize = 2;
inline constexpr int kMaxSubgroupSize = 25;

struct ControlChartConstants {
    int N = 0;
    double C4 = 0;
    double RangeMean = 0;  // d2
    double RangeSd = 0;    // d3
    double A2 = 0, A3 = 0;
    double B3 = 0, B4 = 0;
    double D3 = 0, D4 = 0;
};

// The factors for subgroup size n (kMinSubgroupSize..kMaxSubgroupSize; other sizes give a record
// with N = 0). Computed once per process, on first use.
const ControlChartConstants& ChartConstants(int n);

// The pieces, for any n >= 2 (the range moments integrate numerically, about a million
// evaluations of the normal distribution per call).
double C4Factor(int n);
void RangeMoments(int n, double& mean, double& sd);

}  // namespace ridgeline
