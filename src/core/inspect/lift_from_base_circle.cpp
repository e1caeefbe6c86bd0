/*
 * Re-bases a lobe's follower lift on its own base circle and interpolates such one-turn arrays at
 * fractional angles. LiftFromOwnBaseCircle copies one turn of C LIFT or RUNOUT, finds the
 * base-circle level and subtracts it. TurnValueAt reads any such array cyclically with a cubic
 * through four neighbouring points, wrapping indexes through ValueAtIndex.
 */
#include "inspect/lift_from_base_circle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lobe/cam_lobe.h"
#include "lobe/follower_geometry.h"

namespace ridgeline {
namespace {

constexpr double kBaseShareOfRange = 0.01;

double ValueAtIndex(const TurnValues& values, long long index) {
    const long long n = static_cast<long long>(values.size());
    // The double modulo maps any index, negative too, into 0..n-1: with n = 360, -1 gives 359 and
    // 361 gives 1.
    return values[static_cast<std::size_t>(((index % n) + n) % n)];
}

}  // namespace

TurnValues LiftFromOwnBaseCircle(const CamLobe& lobe) {
    // Where the lobe converts to the engine's follower, C LIFT is that follower's lift and is not
    // clipped; elsewhere the RUNOUT curve is the turned raw lift before the runout offset.
    const bool converted = lobe.LinearLoc == 0 && ConvertsFollower(AdjustTypeOf(lobe));
    const CurveGrid& source = converted ? lobe.Curves[kCLift] : lobe.Curves[kRunout];
    TurnValues u{};
    for (int j = 0; j < 360; ++j) u[static_cast<std::size_t>(j)] = source[kGridMin + j];
    const auto [lo, hi] = std::minmax_element(u.begin(), u.end());
    // With a lowest value of 0 and a highest of 0.4 the limit is 0.004. The lowest value always
    // passes, so base is never empty.
    const double limit = *lo + kBaseShareOfRange * (*hi - *lo);
    std::vector<double> base;
    for (double v : u)
        if (v <= limit) base.push_back(v);
    // For an even count this takes the upper of the two middle values rather than their mean.
    const auto middle = base.begin() + static_cast<std::ptrdiff_t>(base.size() / 2);
    std::nth_element(base.begin(), middle, base.end());
    const double level = *middle;
    for (double& v : u) v -= level;
    return u;
}

double TurnValueAt(const TurnValues& values, double deg) {
    // Example: deg = kGridMin + 2.25 gives i = 2 and t = 0.25, blending indexes 1 to 4. Near
    // either end the neighbours wrap round the turn.
    const double x = deg - kGridMin;
    const double b = std::floor(x);
    const double t = x - b;
    const auto i = static_cast<long long>(b);
    const double p0 = ValueAtIndex(values, i - 1), p1 = ValueAtIndex(values, i);
    const double p2 = ValueAtIndex(values, i + 1), p3 = ValueAtIndex(values, i + 2);
    return p1 + 0.5 * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
}

}  // namespace ridgeline
