#pragma once
// Shewhart control charts of one figure over a run of parts in production order: x-bar and s or
// x-bar and R over subgroups of n consecutive values, or individuals and moving range. Centre lines
// and limits come from the process itself (the grand mean and the mean spread) and the factors of
// control_chart_constants.h.
//
// A trailing subgroup with fewer than n values is left off: a short subgroup has other limits, and
// the next part completes it.
//
// Flags (the first two run rules): a point beyond a control limit, and a run of eight or more
// points in a row on one side of the centre line (every point from the eighth on is flagged; a
// point on the centre line breaks the run).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ridgeline {

enum class ChartKind { XbarS, XbarR, IndividualsMovingRange };

// "xbar-s", "xbar-r", "imr".
std::string_view ChartKindKey(ChartKind kind);
std::optional<ChartKind> ChartKindFromKey(std::string_view key);

inline constexpr int kRunLength = 8;

struct ChartPoint {
    double Value = 0;
    int FirstValue = 0;  // 0-based index of the first value of its subgroup in the series
    bool Beyond = false;  // outside the control limits
    bool Run = false;     // eighth or later of a run on one side of the centre line
};

struct ControlChart {
    std::string Name;  // "xbar", "s", "r", "x", "mr"
    double Center = 0, Upper = 0, Lower = 0;
    std::vector<ChartPoint> Points;
};

struct ControlChartPair {
    ChartKind Kind = ChartKind::XbarS;
    int SubgroupSize = 0;  // 1 for individuals (the moving range spans 2)
    ControlChart Location;  // x-bar or individuals
    ControlChart Spread;    // s, R or moving range
};

// Charts of `values` (production order). Nothing, with the reason in `error`, when the subgroup
// size lies outside 2..25 (for x-bar charts) or fewer than two subgroups (two values for
// individuals) are complete.
std::optional<ControlChartPair> ComputeControlCharts(const std::vector<double>& values, ChartKind kind,
                                                     int subgroupSize, std::string& error);

// Sets Beyond and Run of every point of a chart whose centre and limits are set.
void FlagChartPoints(ControlChart& chart);

}  // namespace ridgeline
