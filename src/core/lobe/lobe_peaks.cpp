/*
 * Finds the peak values of a lobe's sampled curves: velocity extremes over the whole grid, the two
 * positive acceleration peaks either side of the centre with the most negative value between them,
 * and the largest-magnitude jerk on each side of the centre. Results go out through reference
 * parameters, each reset to 0 before its scan.
 */
#include "lobe/lobe_peaks.h"

#include <algorithm>
#include <cmath>

#include "lobe/cam_lobe.h"
#include "lobe/grid_math.h"

namespace ridgeline {

void VelPeaks(const CamLobe& lobe, float& openPeak, float& closePeak, int curve) {
    openPeak = 0;
    closePeak = 0;
    for (int k = kGridMin; k <= kGridMax; ++k) {
        const float v = lobe.CamDataValue(curve, k);
        if (v > openPeak) openPeak = v;
        if (v < closePeak) closePeak = v;
    }
}

void AccPeaks(const CamLobe& lobe, float& openPeak, float& nosePeak, float& closePeak, int curve) {
    // Curve indices below kVLift take CamCenterLine, the others Centerline.
    const double centre = curve < kVLift ? lobe.CamCenterLine / 2.0 : lobe.Centerline() / 2.0;
    const int c = RoundToGridIndex(centre);
    openPeak = nosePeak = closePeak = 0;
    // Without a positive value on a side, the nose is looked for out to that side's end.
    int a = c - 180, b = c + 180;
    for (int k = c - 180; k <= c; ++k) {
        const float v = lobe.CamDataValue(curve, k);
        if (v > openPeak) {
            openPeak = v;
            a = k;
        }
    }
    for (int k = c; k <= c + 180; ++k) {
        const float v = lobe.CamDataValue(curve, k);
        if (v > closePeak) {
            closePeak = v;
            b = k;
        }
    }
    // Runs from the opening peak's index to the closing one's; nosePeak starts at 0, so a span
    // with no negative value reports 0.
    for (int k = a; k <= b; ++k) nosePeak = std::min(nosePeak, lobe.CamDataValue(curve, k));
}

void JerkPeaks(const CamLobe& lobe, float& openPeak, float& closePeak, int curve) {
    const double centre = lobe.Centerline() / 2.0;
    auto largest = [&](int from, int to) {
        float peak = 0;
        for (int i = from; i <= to; ++i) {
            // Each step is a whole degree from the unrounded centre, rounded to a grid index only
            // when read; a tie in magnitude keeps the earlier value.
            const float v = lobe.CamDataValue(curve, RoundToGridIndex(centre + i));
            if (std::abs(v) > std::abs(peak)) peak = v;
        }
        return peak;
    };
    // The centre itself is left out of both sides.
    openPeak = largest(-180, -1);
    closePeak = largest(1, 180);
}

}  // namespace ridgeline
