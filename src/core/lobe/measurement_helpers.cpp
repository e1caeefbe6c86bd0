/*
 * Helpers over a lobe's lift grid and sample ring: 1-based wrapping, the ends of the lift event,
 * the base-circle runout and rounding to 0.0001.
 */
#include "lobe/measurement_helpers.h"

#include <algorithm>

#include "util/numbers.h"

namespace ridgeline {

int WrapIndex(int i, int n) {
    if (n <= 0) return i;
    // Example with n = 10: i = 0 gives 10, i = 11 gives 1.
    int r = (i - 1) % n;
    if (r < 0) r += n;
    return r + 1;
}

int EventExtent(const CurveGrid& table, int limit, int step) {
    if (step == 0) return 0;
    limit = std::clamp(limit, kGridMin, kGridMax);
    int i = 0;
    float before = table[0];
    // A limit on the wrong side of 0 stops at once.
    while ((limit - i) * step > 0) {
        i += step;
        const float lift = table[i];
        // A low lift that is still falling keeps the walk going, so the stop lands just past the
        // flank's lowest point.
        if (lift <= kEventEndLift && lift >= before) break;
        before = lift;
    }
    // Reaching the limit without a stop returns limit - step; a limit on the wrong side of 0
    // returns -step.
    return i - step;
}

float BaseCircleRunout(const CurveGrid& table, int open, int close, int method) {
    if (method == 2) return 0;
    open = std::clamp(open, kGridMin, kGridMax);
    close = std::clamp(close, kGridMin, kGridMax);
    bool any = false;
    double largest = 0;
    auto take = [&](int from, int to) {
        for (int k = from; k <= to; ++k) {
            if (!any || table[k] > largest) largest = table[k];
            any = true;
        }
    };
    // Reads the lifts from closing to 179 and from -180 to opening, skipping the event between
    // them.
    take(close, 179);
    take(kGridMin, open);
    if (method == 0) largest /= 2;
    return static_cast<float>(RoundTo4Decimals(largest));
}

double RoundTo4Decimals(double value) { return ClampToSingle(RoundHalfEven(value * 10000.0) / 10000.0); }

}  // namespace ridgeline
