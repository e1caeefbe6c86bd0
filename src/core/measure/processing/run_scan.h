#pragma once
// The first step of processing a measuring run: the samples of one revolution (rotary index and
// lift) are put on the regular grid of FixedLift, gaps filled by linear interpolation, the data
// checked, and the lift referred to the base circle.

#include <cstdint>
#include <span>
#include <string>

#include "measure/processing/fixed_lift.h"

namespace ridgeline {

// BadData bits.
inline constexpr int kBadInsufficientData = 1;
inline constexpr int kBadLargeGap = 2;
inline constexpr int kBadNumerousGaps = 4;

struct ScanInput {
    std::span<const std::int32_t> AngleIdx;  // rotary index of each sample, 0..CountsPerRev-1
    std::span<const double> Lift;            // lift of each sample, inches
    int N = 3600;                            // samples per revolution of the camshaft
    int CountsPerRev = 3600;
    bool CounterCard = false;    // the card's walk goes on over large and numerous gaps
    bool ReverseLinear = false;  // the linear encoder counts down as the follower rises
    bool RotaryOnCrank = false;
};

struct ScanResult {
    FixedLift Lift;
    int ZeroIdx = 0;     // entry at rotary index 0
    int AltZeroIdx = 0;  // ZeroIdx half a cycle on (rotary encoder on the crankshaft), else 0
    double BaseLift = 0; // the reading taken as zero lift, inches
    int BadData = 0;
    bool Reverse = false;
};

// Serial board and counter card: the direction comes from the first 150 index steps.
ScanResult ScanForMissing(const ScanInput& in);
// USB box: forward only, and the walk ends at the first problem.
ScanResult ScanForMissingG(const ScanInput& in);

// "Large Gap in Data", "Numerous Gaps in Data" or "Large Gap and Numerous Gaps in Data" for bits 2
// and 4; empty when neither is set.
std::string BadDataReason(int badData);

}  // namespace ridgeline
