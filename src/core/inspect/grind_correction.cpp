/*
 * Turns lobes measured after grinding into a corrected grinding profile. CorrectGrindingMaster
 * first checks the options, the measured list and the sent profile's kind. It then runs ErrorOf on
 * each measured lobe against one InspectionMaster built from the master. A lobe of another kind,
 * one with no comparable lift event, one whose phase fit is out of range, or one whose lift error
 * exceeds the sanity limit goes to Refused with its reason. The remaining lift errors are averaged
 * per grid point, band-limited under a ramp taper and scaled by the gain, and CorrectedProfile
 * takes the result off the sent profile's raw lift before deriving every curve again.
 */
#include "inspect/grind_correction.h"

#include <algorithm>
#include <cmath>

#include "inspect/harmonics.h"
#include "inspect/lobe_inspection.h"
#include "lobe/data_calc.h"
#include "lobe/deviation.h"
#include "lobe/lobe_timing.h"
#include "lobe/spline_fit.h"
#include "setup/lobe_id.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

// A lobe whose largest lift is below this share of the master's has no lift event to fit.
constexpr double kLeastLiftShare = 0.5;

std::string InchText(double inches) {
    return DecimalText(inches, 4) + " in";
}

// The first letter of the lobe ID picks the kind: 'E' is exhaust, 'F' is an F lobe, and anything
// else is intake. A nonzero LinearLoc means the lobe was measured on the valve. KindMismatch
// compares these whole strings, so both parts must agree.
std::string KindName(const CamLobe& lobe) {
    const char letter = CNo2LobeIDString(lobe.LobeNumber).front();
    std::string kind = letter == 'E' ? "an exhaust lobe" : letter == 'F' ? "an F lobe" : "an intake lobe";
    return kind + (lobe.LinearLoc != 0 ? " measured on the valve" : " measured on the follower");
}

// An empty or all-zero curve gives 0. The sanity limit and the reported maxima use this peak
// magnitude.
double MaxAbs(const TurnValues& v) {
    double m = 0;
    for (double x : v) m = std::max(m, std::abs(x));
    return m;
}

// Phase and lift error of one measured lobe after its best-fit phase, on the master's grid.
// Nullopt with `reason` when the fit fails.
std::optional<LobeCorrectionInput> ErrorOf(const CamLobe& lobe, InspectionMaster& master,
                                           std::string& reason) {
    const InspectionMaster::Seen& seen = master.SeenBy(lobe);
    // With a master whose largest lift is 0.400 in, a lobe must reach at least 0.200 in to be
    // fitted.
    if (MaxLift(lobe, kCLift) < kLeastLiftShare * seen.MaxLift) {
        reason = "phase fit failed: the lobe has no lift event like the master's";
        return std::nullopt;
    }
    const double slide = DeviationSlide(lobe, seen.Lobe, *seen.Spline, SlideFit::SumOfSquares);
    LobeCorrectionInput in;
    in.PhaseError = lobe.FractionalAngShift - seen.Lobe.FractionalAngShift - slide;
    // The isfinite test is needed because a NaN slide makes PhaseError NaN, and NaN compares false
    // against kPhaseFitLimit, so the size test alone would let it through.
    if (!std::isfinite(slide) || std::abs(in.PhaseError) > kPhaseFitLimit) {
        reason = "phase fit failed: best-fit phase " + DecimalText(in.PhaseError, 2) +
                 " cam degrees is beyond " + DecimalText(kPhaseFitLimit, 0);
        return std::nullopt;
    }
    // Grid index k of the lobe meets the master at k + slide, so master index j meets the lobe at
    // j - slide.
    const TurnValues lobeLift = LiftFromOwnBaseCircle(lobe);
    const TurnValues masterLift = LiftFromOwnBaseCircle(seen.Lobe);
    for (std::size_t j = 0; j < in.LiftError.size(); ++j) {
        const double deg = static_cast<double>(j) + kGridMin;
        // With slide 0.5, master point j = 0 (grid angle -180) is compared with the lobe's lift
        // read at -180.5.
        in.LiftError[j] = TurnValueAt(lobeLift, deg - slide) - masterLift[j];
    }
    return in;
}

// The sent profile less the correction: the correction is given on the master's grid and is read
// at the sent profile's true angles, then taken off the raw lift that grid point came from.
CamLobe CorrectedProfile(const CamLobe& master, const CamLobe& sent, const TurnValues& correction,
                         const GrindCorrectionOptions& options, std::size_t used) {
    CamLobe out = sent;
    // The correction lives on the master's grid, so the sent profile's grid point k is matched to
    // correction angle k plus the difference of their fractional shifts.
    const double offset = static_cast<double>(sent.FractionalAngShift) - master.FractionalAngShift;
    CurveGrid& raw = out.Raw();
    for (int k = kGridMin; k < kGridMax; ++k) {
        // WholeAngShift maps grid angle k to its raw entry. An index that wraps onto the closing
        // point kGridMax is folded to kGridMin, and CloseLoop then rebuilds the closing point from
        // it.
        int r = WrapGridIndex(k + sent.WholeAngShift);
        if (r == kGridMax) r = kGridMin;
        raw[r] = static_cast<float>(raw[r] - TurnValueAt(correction, k + offset));
    }
    raw.CloseLoop();
    out.Dirty = 1;
    // The note goes first: the notes hold twelve lines, and the last of the sent profile's is dropped.
    out.SetNotes("Corrected for grinding from " + std::to_string(used) + " measured lobes, gain " +
                 DecimalText(options.Gain, 2) + ", orders up to " + std::to_string(options.MaxOrder) +
                 "\r\n" + sent.Notes());
    // DataCalc derives every other curve again from the changed raw lift, so the returned lobe is
    // consistent with its new table.
    DataCalc(out, options.Settings);
    return out;
}

}  // namespace

// The conditions are written as negated comparisons so that a NaN gain, NaN sanity limit or NaN
// wheel radius is rejected rather than passing.
std::string CheckCorrectionOptions(const GrindCorrectionOptions& options) {
    if (!(options.Gain > 0 && options.Gain <= 1))
        return "the gain must lie above 0 and at most 1, not " + DecimalText(options.Gain, 3);
    if (options.MaxOrder < 1 || options.MaxOrder > kHarmonicOrders)
        return "the highest order kept must lie between 1 and " + std::to_string(kHarmonicOrders) + ", not " +
               std::to_string(options.MaxOrder);
    if (!(options.SanityLimit > 0)) return "the sanity limit must be above 0";
    if (options.WheelRadius && !(*options.WheelRadius > 0))
        return "the wheel radius must be above 0, not " + DecimalText(*options.WheelRadius, 4);
    return {};
}

std::string KindMismatch(const CamLobe& master, const CamLobe& lobe) {
    const std::string want = KindName(master), have = KindName(lobe);
    if (want == have) return {};
    return have + ", the master is " + want;
}

GrindCorrection CorrectGrindingMaster(const CamLobe& master, const CamLobe& sent,
                                      std::span<const CamLobe> measured,
                                      const GrindCorrectionOptions& options) {
    GrindCorrection r;
    r.Problem = CheckCorrectionOptions(options);
    if (!r.Ok()) return r;
    if (measured.empty()) {
        r.Problem = "no measured lobes were given";
        return r;
    }
    // The sent profile must be the same kind as the master, or the correction would be taken off
    // the wrong sort of table.
    if (const std::string m = KindMismatch(master, sent); !m.empty()) {
        r.Problem = "the profile ground from is " + m;
        return r;
    }

    // Built once and shared by every ErrorOf call, so the master's lift and spline are prepared
    // only once.
    InspectionMaster inspection(master, options.Settings);
    std::vector<TurnValues> errors;
    for (std::size_t i = 0; i < measured.size(); ++i) {
        std::string reason = KindMismatch(master, measured[i]);
        std::optional<LobeCorrectionInput> in;
        // ErrorOf runs only for a lobe of the right kind, and it fills `reason` when its fit
        // fails.
        if (reason.empty()) in = ErrorOf(measured[i], inspection, reason);
        if (in && MaxAbs(in->LiftError) > options.SanityLimit)
            reason = "lift error " + InchText(MaxAbs(in->LiftError)) + " is above the sanity limit " +
                     InchText(options.SanityLimit);
        if (!reason.empty()) {
            // Index is the lobe's position in `measured`, so the caller can name the lobe that was
            // refused.
            r.Refused.push_back({i, reason});
            continue;
        }
        r.PhaseError += in->PhaseError;
        errors.push_back(in->LiftError);
    }
    r.Used = errors.size();
    if (errors.empty()) {
        r.Problem = "every measured lobe was refused";
        // The reasons are joined as "every measured lobe was refused: first; second".
        for (const RefusedLobe& refused : r.Refused)
            r.Problem += (&refused == &r.Refused.front() ? ": " : "; ") + refused.Reason;
        return r;
    }
    r.PhaseError /= static_cast<double>(r.Used);

    const double n = static_cast<double>(r.Used);
    for (std::size_t j = 0; j < r.MeanError.size(); ++j) {
        double sum = 0;
        for (const TurnValues& e : errors) sum += e[j];
        r.MeanError[j] = sum / n;
        double squares = 0;
        for (const TurnValues& e : errors) squares += (e[j] - r.MeanError[j]) * (e[j] - r.MeanError[j]);
        // Sample standard deviation over n - 1. For errors 0.001 and 0.003 the mean is 0.002 and
        // the scatter is sqrt(2e-6 / 1) ≈ 0.0014. With a single lobe it is set to 0, avoiding a
        // division by zero.
        r.Scatter[j] = r.Used > 1 ? std::sqrt(squares / (n - 1)) : 0.0;
    }
    // The taper is built from the master's own lift and the ramp heights, so the correction is
    // shaped by the master's ramps.
    const TurnValues taper = RampTaper(LiftFromOwnBaseCircle(master), options.Ramps);
    r.Correction = TaperedBandLimited(r.MeanError, taper, options.MaxOrder);
    for (std::size_t j = 0; j < r.Correction.size(); ++j) {
        r.Correction[j] *= options.Gain;
        // With a mean error of 0.002, an order filter that keeps it whole and a gain of 0.5, the
        // correction is 0.001 and the predicted error after grinding is 0.001.
        r.PredictedAfter[j] = r.MeanError[j] - r.Correction[j];
    }
    r.ErrorBeforeMax = MaxAbs(r.MeanError);
    r.ScatterMax = MaxAbs(r.Scatter);
    r.CorrectionMax = MaxAbs(r.Correction);
    r.PredictedAfterMax = MaxAbs(r.PredictedAfter);
    r.Corrected = CorrectedProfile(master, sent, r.Correction, options, r.Used);
    // The checks run on the finished table against the master, with the wheel radius only when one
    // was given.
    r.Checks = CheckCorrectedTable(r.Corrected, master, options.WheelRadius);
    return r;
}

}  // namespace ridgeline
