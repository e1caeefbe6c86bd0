/*
 * Computes how far the rotary zero moves from two wrapped piston-stop counts. Without the camshaft
 * case it returns their midpoint. If the readings lie more than half a revolution apart, it uses
 * the midpoint across the wrap. In the camshaft case it adds a quarter revolution.
 */
#include "measure/device/piston_stop.h"

#include <cmath>
#include <cstdlib>

namespace ridgeline {
namespace {

std::int64_t Round(double x) { return static_cast<std::int64_t>(std::nearbyint(x)); }

}  // namespace

std::int64_t PistonStopZeroShift(std::int64_t a, std::int64_t b, std::int32_t countsPerRev, bool camshaftInEngine) {
    const double rev = countsPerRev;
    if (!camshaftInEngine) {
        if (std::llabs(a - b) <= rev / 2) return Round((a + b) / 2.0);
        return Round((a + b + rev) / 2.0);
    }
    // Example with rev 3600, a = 100 and b = 300: d = 100, q = 900, diff = 200 < 1800, so the
    // result is 300 + 900 - 100 = 1100, the midpoint 200 plus a quarter revolution.
    const double d = std::nearbyint((b - a) / 2.0);
    const double q = rev / 4;
    const double diff = static_cast<double>(b - a);
    if (diff < -rev / 2) return Round(b - q - d);
    if (diff < 0) return Round(a + q + d);
    if (diff < rev / 2) return Round(b + q - d);
    return Round(a - q + d);
}

}  // namespace ridgeline
