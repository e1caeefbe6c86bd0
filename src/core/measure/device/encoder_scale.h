#pragma once
// Counts to degrees and inches, and how readings are shown.
//
// F is the number of rotary counts per 0.1 degree (0.4, 1, 4 or 5). An angle in degrees is
// counts x 0.1 / F; a revolution has round(F x 3600) counts, or round(F x 7200) when the device
// counts two crank turns as one cycle (DualRev). Linear counts are 1 micron (3.937e-5 inch) or
// 0.1 micron (3.937e-6 inch).

#include <cstdint>
#include <string>
#include <string_view>

namespace ridgeline {

// A reading that failed; shown as "------".
inline constexpr double kFailedReading = -9999;
inline constexpr std::string_view kFailedReadingText = "------";

inline constexpr double kLinScaleMicron = 3.937e-5;
inline constexpr double kLinScaleTenthMicron = 3.937e-6;

int CountsPerRevFor(double f, bool dualRev);

struct EncoderScale {
    double F = 1;
    bool DualRev = false;
    std::int32_t CountsPerRev = 3600;
    double LinScale = kLinScaleMicron;

    static EncoderScale Make(double f, bool dualRev, double linScale) {
        return EncoderScale{f, dualRev, CountsPerRevFor(f, dualRev), linScale};
    }
    // counts x 0.1 / F.
    double Degrees(double counts) const { return counts / (F * 10.0); }
    // round(degrees x F / 0.1), halves to even.
    std::int32_t IndexOf(double degrees) const;
    double Inches(double counts) const { return counts * LinScale; }
    // Into 0..CountsPerRev-1.
    std::int32_t Wrap(std::int64_t index) const;
    // 360, or 720 with DualRev: the rotary range of a reading.
    double RangeDegrees() const { return DualRev ? 720.0 : 360.0; }
    bool operator==(const EncoderScale&) const = default;
};

// LinScale by the linear encoder choice: 0 = standard (1 micron), non-zero = optional (0.1 micron).
double LinScaleForEncoder(int linearEncoder);

// Display format of lift: 1 micron "#0.00000" (inch) or "#0.000" (mm); 0.1 micron "#0.000000"
// (inch) or "#0.0000" (mm).
std::string LiftFormat(double linScale, bool metric);
int LiftDecimals(double linScale, bool metric);
// Lift in inches shown in the display unit with LiftFormat; a failed reading shows "------".
std::string FormatLift(double inches, double linScale, bool metric);

// Display format of the rotary reading: "##0.0" when F = 1, "##0.00" when F = 0.4, else "##0.000".
std::string RotaryFormat(double f);
int RotaryDecimals(double f);
std::string FormatAngle(double degrees, double f);
// "DEG" when F = 4, "ANGLE" otherwise.
std::string_view RotaryCaption(double f);

// Resolution factor F for each front end.
double CardResolutionFactor(int cardRotaryRes);
// Serial board by its version (0..4) and the RotaryEncoder code (0..4).
double BoardResolutionFactor(int boardVersion, int rotaryEncoder);
// USB box by the encoder type it reports (0 -> 0.4, 1 and 2 -> 1, 3 -> 4); other types keep `current`.
double BoxResolutionFactor(int boxEncoderType, double current);

}  // namespace ridgeline
