/*
 * Derives a lobe's timing figures from its sampled curves on request. DurationTiming takes the
 * peak index from PeakOf, then Crossing walks to each checking height and interpolates, and both
 * results gain FractionalAngShift; AreaUnderCurve takes that shift off again to integrate on the
 * grid. The text functions format the centerline and settings for lists and reports, and
 * MeasuredAdjForCL turns the measurement setup into a centerline correction for one lobe slot.
 */
#include "lobe/lobe_timing.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "lobe/cam_lobe.h"
#include "lobe/centerline.h"
#include "lobe/grid_math.h"
#include "setup/measurement_setup.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "util/text.h"

namespace ridgeline {
namespace {

// Edges beyond this (cam degrees) are not angles of a lobe; they get no area rather than a walk
// around the grid millions of times.
constexpr double kLargestEdge = 100000;

// The crossing of `height` on one side of the peak P: walking from P - 359 s towards P by s, the
// first index at or below the height, interpolated towards the index before it.
std::optional<double> Crossing(const CamLobe& lobe, int curve, int peak, float height, bool onLeft) {
    const int s = onLeft ? -1 : 1;
    for (int n = 0; n <= 359; ++n) {
        // For onLeft s is -1: n = 0 reads index peak + 359 and n = 359 reads the peak itself.
        const int i = peak - 359 * s + n * s;
        const float d = lobe.CamDataValue(curve, i);
        if (!(d <= height)) continue;
        const float g = lobe.CamDataValue(curve, i - s);
        // Example: onLeft, i = 10 with d = 0.01, g (index 11) = 0.03, height 0.02: the fraction is
        // 0.5, so x = 10 - (0.5 - 1) = 10.5. A NaN sample fails d <= height and is passed over;
        // equal g and d return i itself, with no division.
        const double x = g == d ? i : i + s * ((double(g) - height) / (double(g) - d) - 1);
        return WrapAngle180(x);
    }
    // No index at or below the height in the 360 reads.
    return std::nullopt;
}

float PeakOf(const CamLobe& lobe, int curve, int& index) {
    float value = 0;
    HiCenter(lobe, curve, index, value);
    // For curves other than the two lifts the value becomes the grid maximum, while the index
    // stays the one HiCenter gave.
    if (curve == kCLift || curve == kVLift) return value;
    value = lobe.CamDataValue(curve, kGridMin);
    for (int k = kGridMin + 1; k <= kGridMax; ++k) value = std::max(value, lobe.CamDataValue(curve, k));
    return value;
}

std::string Blanked(const std::string& text, bool blank) { return blank ? std::string(text.size(), ' ') : text; }

}  // namespace

float MaxLift(const CamLobe& lobe, int curve) {
    int index = 0;
    float value = 0;
    HiCenter(lobe, curve, index, value);
    return value;
}

void DurationTiming(const CamLobe& lobe, float left, float right, bool leftOnLeft, bool rightOnLeft,
                    float& leftLoc, float& rightLoc, int curve) {
    int peakIndex = 0;
    const float peak = PeakOf(lobe, curve, peakIndex);
    // Either height above the peak ends here; only rightLoc is written, leftLoc keeps what the
    // caller passed in.
    if (left > peak || right > peak) {
        rightLoc = kHeightNotReached;
        return;
    }
    auto l = Crossing(lobe, curve, peakIndex, left, leftOnLeft);
    auto r = Crossing(lobe, curve, peakIndex, right, rightOnLeft);
    if (!l || !r) {
        rightLoc = kHeightNotReached;
        return;
    }
    const double lLoc = *l + lobe.FractionalAngShift;
    double rLoc = *r + lobe.FractionalAngShift;
    // Example: a left crossing at 170 and a right one at -175 give rightLoc 185, a duration of 15.
    if (rLoc < lLoc) rLoc += 360;
    leftLoc = static_cast<float>(lLoc);
    rightLoc = static_cast<float>(rLoc);
}

float OpenDeg(const CamLobe& lobe) {
    return static_cast<float>(OneTurnInto180(lobe.RawOpenDeg + lobe.CamCenterLine / 2.0));
}

float CloseDeg(const CamLobe& lobe) {
    return static_cast<float>(OneTurnInto180(lobe.RawCloseDeg + lobe.CamCenterLine / 2.0));
}

double AreaUnderCurve(const CamLobe& lobe, double leftEdge, double rightEdge, int curve) {
    // Non-finite edges, or edges beyond kLargestEdge, give an area of 0.
    if (!std::isfinite(leftEdge) || !std::isfinite(rightEdge) || std::abs(leftEdge) > kLargestEdge ||
        std::abs(rightEdge) > kLargestEdge)
        return 0;
    const double width = rightEdge - leftEdge;
    // Under one degree wide: the width times the curve sampled at the middle angle.
    if (width > 0 && width < 1) return width * lobe.CamDataSValue(curve, (leftEdge + rightEdge) / 2);
    // k % 360 keeps the sign of k, so negative positions read indices -359..-1.
    auto value = [&](long k) { return double(lobe.CamDataValue(curve, static_cast<int>(k % 360))); };
    // The edges come back to grid positions by taking off the shift DurationTiming added.
    const double left = leftEdge - lobe.FractionalAngShift;
    const double right = rightEdge - lobe.FractionalAngShift;
    const long l = static_cast<long>(std::ceil(left));
    const long r = static_cast<long>(std::floor(right));
    double sum = 0;
    // Each whole-degree interval adds both of its end values; the final division by 2 makes each a
    // trapezoid.
    for (long k = l; k < r; ++k) sum += value(k) + value(k + 1);
    // End pieces: the part of a degree outside the whole-degree span times the sum of its two grid
    // values. Left 10.25 gives l = 11 and, after halving, 0.75 times the average of values 10 and
    // 11.
    sum += (l - left) * (value(l) + value(l - 1));
    sum += (right - r) * (value(r) + value(r + 1));
    return sum / 2;
}

std::string CenterlineStr(const CamLobe& lobe, int formatFlag) {
    if (formatFlag == 1) return FixedText(lobe.Centerline(), 4, 2);
    // A positive LobeNumber counts as intake; any other lobe shows its centerline negated and BT.
    const bool intake = lobe.LobeNumber > 0;
    std::string text = FixedText(intake ? lobe.Centerline() : -lobe.Centerline(), 3, 2);
    text += intake ? " AT" : " BT";
    if (formatFlag == 2) text += "DC";
    return text;
}

std::string Description(const CamLobe& lobe, int act) {
    const bool onValve = lobe.MeasuredOnValve();
    // Measured on the valve, runout, lash and rocker ratio become spaces of the same width, so the
    // columns stay aligned.
    const std::string runout = Blanked(DisplayText(lobe.BCRunout, 1, 4), onValve);
    const std::string lash = Blanked(DisplayText(lobe.Lash, 1, 3), onValve);
    const std::string rocker = Blanked(FixedText(lobe.RockerRatio, 1, 2), onValve);
    const std::string cl = CenterlineStr(lobe, 2);
    const std::string id = PadRight(CNo2LobeIDString(lobe.LobeNumber), 5);
    // The file name without folder or extension, padded to 8 characters.
    const std::string name = PadRight(SplitOffFileExt(SplitPathFromFileName(lobe.PathFile).Name).Base, 8);
    switch (act) {
        case 0: return id + name;
        case 2: return id + " " + name + "  " + runout + "  " + lash + "  " + rocker + cl;
        case 4:
            return id + name + "  RUNOUT " + runout + "   LASH " + lash + "  ROCKER RATIO " + rocker + "  C/L" + cl;
        // Act 7 also appends the C LIFT value at angle 0.
        case 7:
            return id + " " + name + "  " + runout + "  " + lash + "  " + rocker + " " + cl +
                   DisplayText(lobe.CamDataSValue(kCLift, 0), 3, 4);
        default: return {};
    }
}

double MeasuredAdjForCL(const MeasurementSetup& setup, const LobeSlot& slot) {
    // A journal slot needs no correction.
    if (slot.Kind == static_cast<std::int16_t>(SlotKind::Journal)) return 0;
    // Clamping the count keeps every position inside CylinderMap.
    const int cylinders = std::clamp<int>(setup.CylinderCount, 0, static_cast<int>(setup.CylinderMap.size()));
    double b = 0;
    int lobePos = 0, firstPos = 0;  // 1-based positions in the cylinder map, 0 when not found
    for (int pos = 1; pos <= cylinders; ++pos) {
        const int cylinder = setup.CylinderMap[static_cast<std::size_t>(pos - 1)];
        // Only the first map position holding the slot's cylinder counts; b starts at minus half
        // the crank angle at that position.
        if (cylinder == slot.Cylinder && lobePos == 0) {
            lobePos = pos;
            b = -setup.CrankAngles[static_cast<std::size_t>(pos - 1)] / 2.0;
        }
        if (cylinder == 1 && firstPos == 0) firstPos = pos;
    }
    // A cylinder not found keeps position 0, which counts as even.
    const bool lobeOdd = lobePos % 2 == 1;
    const bool firstOdd = firstPos % 2 == 1;
    const int location = setup.TestLocation;
    if (location == kTestStand || location == kStandTdcOffset) {
        // On a V block, when the lobe's position parity differs from cylinder 1's, the piston
        // angle is added, negated when cylinder 1 sits at an even position and negated again when
        // bit 0x100 of MotionFlags is set.
        if (setup.VBlock && lobeOdd != firstOdd) {
            double piston = setup.PistonAngle;
            if (!firstOdd) piston = -piston;
            if (setup.MotionFlags & 0x100) piston = -piston;
            b += piston;
        }
        // Letter 0 counts as 1; other letters are clamped to 1..3.
        const int letter = std::clamp<int>(slot.ValveLetter == 0 ? 1 : slot.ValveLetter, 1, 3);
        const int c = (setup.VBlock && lobeOdd) ? 2 : 1;
        const bool exhaust = slot.Kind == static_cast<std::int16_t>(SlotKind::Exhaust);
        const int column = exhaust ? c + 2 : c;
        // BoreAngles holds four columns per valve letter: 1 and 2 intake, 3 and 4 exhaust, the
        // second of each pair for an odd position on a V block. Letter 2, exhaust, column 3 gives
        // 8 + 3 - 5 = 6; indices span 0..11.
        b += setup.BoreAngles[static_cast<std::size_t>(letter * 4 + column - 5)];
    }
    // Both TDC-offset locations, engine and stand, add CamAdvance.
    if (location == kEngineTdcOffset || location == kStandTdcOffset) b += setup.CamAdvance;
    return b;
}

}  // namespace ridgeline
