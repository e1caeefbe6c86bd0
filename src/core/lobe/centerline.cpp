#include "lobe/centerline.h"

#include <cstddef>
#include <vector>

#include "lobe/cam_lobe.h"
#include "lobe/grid_math.h"

namespace ridgeline {
namespace {

// One millimetre in inches, held as a 32-bit float.
constexpr float kOneMm = static_cast<float>(1.0 / 25.4);

struct Level {
    double left;   // target of the walk towards lower indexes (the opening flank)
    double right;  // target of the walk towards higher indexes (the closing flank)
};

// Walks the circular array; positions beyond either end wrap by whole periods.
class CircularWalk {
public:
    CircularWalk(std::span<const float> lift, int period) : m_lift(lift), m_period(period) {}

    float At(long pos) const {
        const long last = static_cast<long>(m_lift.size()) - 1;
        while (pos > last) pos -= m_period;
        while (pos < 0) pos += m_period;
        if (pos > last) pos = last;  // arrays shorter than a period
        return m_lift[static_cast<std::size_t>(pos)];
    }

    // Crossing of `target` walking up from `peak`: the first position at or below the target,
    // interpolated towards the point before it.
    double RightCrossing(long peak, double target) const {
        double before = At(peak);
        long j = peak + 1;
        const long end = peak + m_period / 2;
        for (; j <= end; ++j) {
            double c = At(j);
            if (c <= target) return before == c ? j : j - (target - c) / (before - c);
            before = c;
        }
        return static_cast<double>(end);
    }

    double LeftCrossing(long peak, double target) const {
        double after = At(peak);
        long o = peak - 1;
        const long end = peak - m_period / 2;
        for (; o >= end; --o) {
            double c = At(o);
            if (c <= target) return after == c ? o : o + (target - c) / (after - c);
            after = c;
        }
        return static_cast<double>(end);
    }

private:
    std::span<const float> m_lift;
    long m_period;
};

// The method's levels as crossing targets, given the peak value.
std::vector<Level> LevelsOf(int method, double peak, const CustomCenterlineValues& custom) {
    auto below = [peak](float d) { return Level{peak - d, peak - d}; };
    auto at = [](float h) { return Level{h, h}; };
    switch (method) {
        case kClRidgelineStandard: return {below(0.003f), below(0.006f), below(0.009f)};
        case kClFiftyFromMax: return {below(0.050f)};
        case kClFiftyFromBase: return {at(0.050f)};
        case kClMmFromMax: return {below(kOneMm)};
        case kClMmFromBase: return {at(kOneMm)};
        // "Open Side" (value 1) on the opening flank, "Close Side" (value 2) on the closing flank.
        case kClCustomFromBase: return {Level{custom[0], custom[1]}};
        case kClTenthFromMax: return {below(0.1f)};
        default: return {below(custom[0]), below(custom[1]), below(custom[2])};
    }
}

// The standard method keeps the two of its three midpoints that agree best.
double StandardPick(double m1, double m2, double m3) {
    double d12 = std::abs(m1 - m2), d23 = std::abs(m2 - m3), d13 = std::abs(m1 - m3);
    if (d12 > d23 && d12 > d13) return (m2 + m3) / 2;
    if (d12 > d23) return (m1 + m2) / 2;
    if (d23 > d13) return (m1 + m3) / 2;
    return (m1 + m2) / 2;
}

}  // namespace

double CenterlineByMethod(std::span<const float> lift, int method, int period,
                          const CustomCenterlineValues& custom, int firstIndex) {
    if (lift.empty()) return firstIndex;
    long peak = 0;
    float m = lift[0];
    for (std::size_t i = 1; i < lift.size(); ++i) {
        if (lift[i] > m) {
            m = lift[i];
            peak = static_cast<long>(i);
        }
    }
    if (method == kClHighestPoint || period < 2) return static_cast<double>(peak + firstIndex);

    CircularWalk walk(lift, period);
    std::vector<double> midpoints;
    for (const Level& level : LevelsOf(method, m, custom)) {
        double right = walk.RightCrossing(peak, level.right);
        double left = walk.LeftCrossing(peak, level.left);
        midpoints.push_back((left + right) / 2);
    }
    double result = 0;
    if (method == kClRidgelineStandard) {
        result = StandardPick(midpoints[0], midpoints[1], midpoints[2]);
    } else {
        for (double mid : midpoints) result += mid;
        result /= static_cast<double>(midpoints.size());
    }
    return result + firstIndex;
}

void HiCenter(const CamLobe& lobe, int curve, int& index, float& value) {
    if (curve != kCLift && curve != kVLift) {
        value = 0;
        index = RoundToGridIndex(lobe.CamCenterLine / 2.0);
        return;
    }
    const CurveGrid& c = lobe.Curves[static_cast<std::size_t>(curve)];
    index = kGridMin;
    value = c[kGridMin];
    for (int k = kGridMin + 1; k <= kGridMax; ++k) {
        if (c[k] > value) {
            value = c[k];
            index = k;
        }
    }
}

}  // namespace ridgeline
