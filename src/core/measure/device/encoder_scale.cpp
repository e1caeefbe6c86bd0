/*
 * Converts rotary counts to degrees and angle indices, wraps indices into one revolution, and
 * picks the decimals and format strings used to show lift and angle. The resolution factor F set
 * by each front end's encoder codes drives both the count arithmetic and the number of angle
 * decimals shown.
 */
#include "measure/device/encoder_scale.h"

#include <cmath>

#include "util/numbers.h"

namespace ridgeline {
namespace {

// F values are compared within 1e-9 so that a factor equal to 1, 0.4 or 4 up to rounding error
// still picks its display case.
bool Near(double a, double b) { return std::fabs(a - b) < 1e-9; }

// A tiny negative value rounds to all zeros; show it without the sign.
std::string FixedDecimals(double value, int decimals) { return UnsignedZeroText(value, decimals); }

// For example 3 decimals gives "#0.000".
std::string FormatWithDecimals(int decimals) {
    return "#0." + std::string(static_cast<std::size_t>(decimals), '0');
}

}  // namespace

// F = 1 gives 3600 counts per revolution, F = 0.4 gives 1440, and F = 0.4 with dualRev gives 2880.
int CountsPerRevFor(double f, bool dualRev) {
    return static_cast<int>(std::nearbyint(f * (dualRev ? 7200.0 : 3600.0)));
}

// Multiplies by F x 10, the counts per degree; for example 90 degrees at F = 4 gives index 3600.
std::int32_t EncoderScale::IndexOf(double degrees) const {
    return static_cast<std::int32_t>(std::nearbyint(degrees * F * 10.0));
}

std::int32_t EncoderScale::Wrap(std::int64_t index) const {
    // A scale with no counts per revolution maps every index to 0 instead of dividing by zero.
    if (CountsPerRev <= 0) return 0;
    std::int64_t r = index % CountsPerRev;
    // The C++ remainder takes the dividend's sign, so -1 gives -1 and then 3599 for 3600 counts.
    if (r < 0) r += CountsPerRev;
    return static_cast<std::int32_t>(r);
}

double LinScaleForEncoder(int linearEncoder) { return linearEncoder != 0 ? kLinScaleTenthMicron : kLinScaleMicron; }

int LiftDecimals(double linScale, bool metric) {
    // Halfway between the two scales marks the 0.1 micron encoder without comparing doubles for
    // equality.
    const bool fine = linScale < kLinScaleMicron / 2;
    if (metric) return fine ? 4 : 3;
    return fine ? 6 : 5;
}

std::string LiftFormat(double linScale, bool metric) { return FormatWithDecimals(LiftDecimals(linScale, metric)); }

std::string FormatLift(double inches, double linScale, bool metric) {
    // The failed-reading sentinel is matched exactly before any unit conversion, so it never shows
    // as a scaled number.
    if (inches == kFailedReading) return std::string(kFailedReadingText);
    return FixedDecimals(metric ? inches * 25.4 : inches, LiftDecimals(linScale, metric));
}

int RotaryDecimals(double f) {
    // F of 4, 5 or any other value falls through to three decimals.
    if (Near(f, 1)) return 1;
    if (Near(f, 0.4)) return 2;
    return 3;
}

// For example F = 1 gives "##0.0".
std::string RotaryFormat(double f) { return "#" + FormatWithDecimals(RotaryDecimals(f)); }

std::string FormatAngle(double degrees, double f) {
    if (degrees == kFailedReading) return std::string(kFailedReadingText);
    return FixedDecimals(degrees, RotaryDecimals(f));
}

std::string_view RotaryCaption(double f) { return Near(f, 4) ? "DEG" : "ANGLE"; }

// Any code other than 1 means the factor 4.
double CardResolutionFactor(int cardRotaryRes) { return cardRotaryRes == 1 ? 1.0 : 4.0; }

double BoardResolutionFactor(int boardVersion, int rotaryEncoder) {
    switch (rotaryEncoder) {
        case 1:
            // The "optional" encoder differs by board generation; version 4 has a fast standard one.
            if (boardVersion == 2) return 4;
            if (boardVersion == 3) return 5;
            return 1;
        case 2: return 0.4;
        case 3: return 4;
        default: return 1;  // 0, 4 and unknown codes
    }
}

double BoxResolutionFactor(int boxEncoderType, double current) {
    switch (boxEncoderType) {
        case 0: return 0.4;
        case 1:
        case 2: return 1;
        case 3: return 4;
        // An unknown encoder type leaves F as it was.
        default: return current;
    }
}

}  // namespace ridgeline
