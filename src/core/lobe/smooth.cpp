#include "lobe/smooth.h"

#include <algorithm>
#include <vector>

namespace ridgeline {

void Smooth(std::span<float> values, int passes) {
    if (passes <= 0 || values.size() < 2) return;
    const std::size_t period = values.size() - 1;
    constexpr std::size_t kPad = 3;
    // The period padded by three points each side, so the inner loop needs no wrap-around.
    std::vector<double> padded(period + 2 * kPad);
    std::vector<double> current(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(period));
    for (int pass = 0; pass < passes; ++pass) {
        // The ends wrap round: (i - kPad) mod period, for a period of any length (even shorter
        // than the pad); the middle is a plain copy.
        for (std::size_t i = 0; i < kPad; ++i) {
            padded[i] = current[(i + period * kPad - kPad) % period];
            padded[period + kPad + i] = current[(period + i) % period];
        }
        std::copy(current.begin(), current.end(), padded.begin() + kPad);
        const double* a = padded.data();
        for (std::size_t u = 0; u < period; ++u) {
            const std::size_t c = u + kPad;  // index of point u in the padded copy
            current[u] = (11.0 * (a[c - 1] + a[c + 1]) + 4.0 * (a[c - 2] + a[c + 2]) - 3.0 * (a[c - 3] + a[c + 3])) /
                         24.0;
        }
    }
    for (std::size_t u = 0; u < period; ++u) values[u] = static_cast<float>(current[u]);
    values[period] = values[0];
}

}  // namespace ridgeline
