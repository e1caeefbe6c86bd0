#pragma once
// From measured error to a corrected grinding master. Lobes ground from one profile are measured;
// each one's lift error after its best-fit phase is taken against the master, the errors are
// averaged (what the grinder repeats), filtered (correction_filter.h), scaled by a gain and taken
// off the profile that was sent to the grinder. The phase error is the grinder's index setting: it
// is reported, never built into the table.
//
// Lengths are inches; angles cam degrees; index j of the curves is grid angle j - 180 on the
// master's grid.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "inspect/corrected_table_checks.h"
#include "inspect/correction_filter.h"
#include "lobe/analysis_settings.h"
#include "lobe/cam_lobe.h"

namespace ridgeline {

inline constexpr int kDefaultCorrectionOrders = 30;
inline constexpr double kDefaultSanityLimit = 0.010;
// A best-fit phase this far out is no index error of a grinder: the lobe is not a grind of this
// master, or the fit went astray.
inline constexpr double kPhaseFitLimit = 10;

struct GrindCorrectionOptions {
    double Gain = 1.0;                         // 0 < gain <= 1
    int MaxOrder = kDefaultCorrectionOrders;   // 1..kHarmonicOrders
    double SanityLimit = kDefaultSanityLimit;  // a lobe whose error exceeds this is refused
    std::optional<double> WheelRadius;         // the grinding wheel, checked as a roller
    RampTaperHeights Ramps;
    AnalysisSettings Settings;
};

// Empty when the options can be used, else what is wrong with them.
std::string CheckCorrectionOptions(const GrindCorrectionOptions& options);

struct RefusedLobe {
    std::size_t Index = 0;  // into the measured lobes
    std::string Reason;
};

struct LobeCorrectionInput {
    double PhaseError = 0;  // true cam degrees, as the inspection gives it
    TurnValues LiftError{};
};

struct GrindCorrection {
    // Empty when a corrected table was made; else why none could be (every lobe refused, an empty
    // list, a sent profile of another kind, options out of range).
    std::string Problem;
    std::vector<RefusedLobe> Refused;
    std::size_t Used = 0;

    double PhaseError = 0;  // mean over the lobes used
    TurnValues MeanError{};
    TurnValues Scatter{};         // standard deviation between the lobes used (0 with one lobe)
    TurnValues Correction{};      // what was taken off the sent profile
    TurnValues PredictedAfter{};  // MeanError - Correction: the error if the grinder repeats exactly

    double ErrorBeforeMax = 0, ScatterMax = 0, CorrectionMax = 0, PredictedAfterMax = 0;

    CamLobe Corrected;  // the sent profile less the correction, with every curve derived
    CorrectedTableChecks Checks;

    bool Ok() const { return Problem.empty(); }
};

// "" when the lobe is of the master's kind, else why not (intake, exhaust or F lobe; measured on
// the follower or the valve).
std::string KindMismatch(const CamLobe& master, const CamLobe& lobe);

GrindCorrection CorrectGrindingMaster(const CamLobe& master, const CamLobe& sent,
                                      std::span<const CamLobe> measured,
                                      const GrindCorrectionOptions& options = GrindCorrectionOptions{});

}  // namespace ridgeline
