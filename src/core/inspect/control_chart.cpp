/*
 * Builds paired Shewhart charts from a series of values. ComputeControlCharts checks the input,
 * then hands it to SubgroupCharts or IndividualsCharts. Each builder fills the points, takes
 * centre lines from the mean of its own points and takes limit factors from ChartConstants.
 * SetLimits stores centre and limits before it calls FlagChartPoints, because the flags depend on
 * them.
 */
#include "inspect/control_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "inspect/control_chart_constants.h"

namespace ridgeline {
namespace {

// One table serves both directions: ChartKindKey and ChartKindFromKey.
constexpr std::array<std::pair<ChartKind, std::string_view>, 3> kKeys = {
    {{ChartKind::XbarS, "xbar-s"}, {ChartKind::XbarR, "xbar-r"}, {ChartKind::IndividualsMovingRange, "imr"}}};

double Mean(const double* first, int count) {
    double sum = 0;
    for (int i = 0; i < count; ++i) sum += first[i];
    return sum / count;
}

double SampleSd(const double* first, int count) {
    const double mean = Mean(first, count);
    double sq = 0;
    for (int i = 0; i < count; ++i) sq += (first[i] - mean) * (first[i] - mean);
    // Divides by count - 1, so it needs at least two values; the subgroup size check guarantees
    // this.
    return std::sqrt(sq / (count - 1));
}

double Range(const double* first, int count) {
    const auto [lo, hi] = std::minmax_element(first, first + count);
    return *hi - *lo;
}

// Callers always have at least two points here, as ComputeControlCharts checks before building.
double MeanOfPoints(const ControlChart& chart) {
    double sum = 0;
    for (const ChartPoint& p : chart.Points) sum += p.Value;
    return sum / static_cast<double>(chart.Points.size());
}

void SetLimits(ControlChart& chart, double center, double lower, double upper) {
    chart.Center = center;
    chart.Lower = lower;
    chart.Upper = upper;
    FlagChartPoints(chart);
}

ControlChartPair SubgroupCharts(const std::vector<double>& values, ChartKind kind, int n) {
    const ControlChartConstants& k = ChartConstants(n);
    ControlChartPair pair;
    pair.Kind = kind;
    pair.SubgroupSize = n;
    pair.Location.Name = "xbar";
    pair.Spread.Name = kind == ChartKind::XbarS ? "s" : "r";
    // Integer division drops the trailing partial subgroup. For example, 23 values with n = 5 give
    // 4 groups, the last 3 values unused, with FirstValue 0, 5, 10 and 15.
    const int groups = static_cast<int>(values.size()) / n;
    for (int g = 0; g < groups; ++g) {
        const double* first = values.data() + static_cast<std::ptrdiff_t>(g) * n;
        pair.Location.Points.push_back({Mean(first, n), g * n});
        const double spread = kind == ChartKind::XbarS ? SampleSd(first, n) : Range(first, n);
        pair.Spread.Points.push_back({spread, g * n});
    }
    const double grandMean = MeanOfPoints(pair.Location);
    const double meanSpread = MeanOfPoints(pair.Spread);
    // The x-bar half width uses A3 times the mean s, or A2 times the mean R.
    const double halfWidth = (kind == ChartKind::XbarS ? k.A3 : k.A2) * meanSpread;
    SetLimits(pair.Location, grandMean, grandMean - halfWidth, grandMean + halfWidth);
    if (kind == ChartKind::XbarS)
        SetLimits(pair.Spread, meanSpread, k.B3 * meanSpread, k.B4 * meanSpread);
    else
        SetLimits(pair.Spread, meanSpread, k.D3 * meanSpread, k.D4 * meanSpread);
    return pair;
}

// Individuals: sigma estimated as the mean moving range of two over d2(2); the moving range
// chart has the limits of an R chart of subgroups of two.
ControlChartPair IndividualsCharts(const std::vector<double>& values) {
    const ControlChartConstants& k = ChartConstants(2);
    ControlChartPair pair;
    pair.Kind = ChartKind::IndividualsMovingRange;
    pair.SubgroupSize = 1;
    pair.Location.Name = "x";
    pair.Spread.Name = "mr";
    for (std::size_t i = 0; i < values.size(); ++i) {
        pair.Location.Points.push_back({values[i], static_cast<int>(i)});
        // Each moving range is tagged with the first index of its pair, so the mr chart has one
        // point fewer than x.
        if (i > 0) pair.Spread.Points.push_back({std::fabs(values[i] - values[i - 1]), static_cast<int>(i - 1)});
    }
    const double mean = MeanOfPoints(pair.Location);
    const double meanRange = MeanOfPoints(pair.Spread);
    // For n = 2, RangeMean is d2, so sigma is estimated as the mean moving range divided by d2.
    const double halfWidth = 3 * meanRange / k.RangeMean;
    SetLimits(pair.Location, mean, mean - halfWidth, mean + halfWidth);
    SetLimits(pair.Spread, meanRange, k.D3 * meanRange, k.D4 * meanRange);
    return pair;
}

}  // namespace

std::string_view ChartKindKey(ChartKind kind) {
    for (const auto& [k, key] : kKeys)
        if (k == kind) return key;
    return "";
}

std::optional<ChartKind> ChartKindFromKey(std::string_view key) {
    for (const auto& [k, name] : kKeys)
        if (name == key) return k;
    return std::nullopt;
}

// A run counts consecutive points on the same side of the centre. For example, above, above, on
// centre, above give runs of 1, 2, 0, 1.
void FlagChartPoints(ControlChart& chart) {
    int side = 0, run = 0;
    for (ChartPoint& p : chart.Points) {
        p.Beyond = p.Value > chart.Upper || p.Value < chart.Lower;
        const int s = p.Value > chart.Center ? 1 : (p.Value < chart.Center ? -1 : 0);
        run = (s != 0 && s == side) ? run + 1 : (s != 0 ? 1 : 0);
        side = s;
        // Only the eighth and later points of a run are flagged, not the earlier seven.
        p.Run = run >= kRunLength;
    }
}

std::optional<ControlChartPair> ComputeControlCharts(const std::vector<double>& values, ChartKind kind,
                                                     int subgroupSize, std::string& error) {
    if (kind == ChartKind::IndividualsMovingRange) {
        // A single value gives no moving range, so at least two values are required.
        if (values.size() < 2) {
            error = "an individuals chart needs at least 2 values, there are " + std::to_string(values.size());
            return std::nullopt;
        }
        return IndividualsCharts(values);
    }
    if (subgroupSize < kMinSubgroupSize || subgroupSize > kMaxSubgroupSize) {
        error = "the subgroup size must lie in " + std::to_string(kMinSubgroupSize) + ".." +
                std::to_string(kMaxSubgroupSize);
        return std::nullopt;
    }
    const std::size_t groups = values.size() / static_cast<std::size_t>(subgroupSize);
    // For example, 9 values with n = 5 give one complete group and are refused.
    if (groups < 2) {
        error = "at least 2 complete subgroups of " + std::to_string(subgroupSize) + " are needed, there are " +
                std::to_string(groups);
        return std::nullopt;
    }
    return SubgroupCharts(values, kind, subgroupSize);
}

}  // namespace ridgeline
