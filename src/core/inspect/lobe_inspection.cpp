#include "inspect/lobe_inspection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "inspect/master_follower.h"
#include "lobe/deviation.h"
#include "lobe/lobe_timing.h"
#include "lobe/spline_fit.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

// Above its lowest lift by no more than this, the master is on its base circle. Low enough to
// leave the ramps out, high enough for a measured master's own noise.
constexpr double kBaseCircleBand = 0.0005;

// Harmonics of the base circle alone: its form (see BaseCircleForm) about its mean on the base
// circle, zero over the event. A wave that runs only over the base circle's share of the turn shows with
// that share of its amplitude, so the amplitudes are scaled back by the share.
std::vector<Harmonic> BaseCircleHarmonics(const CurveGrid& form, const std::vector<bool>& onBase, int count) {
    std::array<double, 360> x{};
    if (count == 0) return HarmonicsOf(std::span<const double, 360>(x));
    double mean = 0;
    for (int j = 0; j < 360; ++j)
        if (onBase[static_cast<std::size_t>(j)]) mean += form[kGridMin + j];
    mean /= count;
    for (int j = 0; j < 360; ++j)
        if (onBase[static_cast<std::size_t>(j)]) x[static_cast<std::size_t>(j)] = form[kGridMin + j] - mean;
    auto spectrum = HarmonicsOf(std::span<const double, 360>(x));
    for (Harmonic& h : spectrum) h.Amplitude *= 360.0 / count;
    return spectrum;
}

}  // namespace

std::string_view VerdictText(InspectionVerdict verdict) {
    switch (verdict) {
        case InspectionVerdict::Pass:
            return "pass";
        case InspectionVerdict::Fail:
            return "fail";
        case InspectionVerdict::NoMaster:
            break;
    }
    return "no master";
}

InspectionMaster::InspectionMaster(CamLobe master, const AnalysisSettings& settings)
    : m_master(std::move(master)), m_settings(settings) {}
InspectionMaster::~InspectionMaster() = default;
InspectionMaster::InspectionMaster(InspectionMaster&&) noexcept = default;
InspectionMaster& InspectionMaster::operator=(InspectionMaster&&) noexcept = default;

const InspectionMaster::Seen& InspectionMaster::SeenBy(const CamLobe& lobe) {
    const double radius = CamLiftFollowerRadius(lobe);
    auto& slot = m_seen[radius];
    if (!slot) {
        slot = std::make_unique<Seen>();
        slot->Lobe = MasterForFollower(m_master, radius, m_settings);
        slot->Spline = std::make_unique<LiftSpline>(slot->Lobe);
        slot->MaxLift = MaxLift(slot->Lobe, kCLift);
        slot->CenterlineCam = slot->Lobe.Centerline() / 2.0;
    }
    return *slot;
}

InspectionResult InspectLobe(const CamLobe& lobe, InspectionMaster* master, const ToleranceBand& band) {
    InspectionResult r;
    if (master == nullptr) return r;
    const InspectionMaster::Seen& m = master->SeenBy(lobe);
    const double slide = DeviationSlide(lobe, m.Lobe, *m.Spline, SlideFit::SumOfSquares);
    // Grid index k of a lobe stands for the true angle k + FractionalAngShift, and the grids are
    // turned by whole degrees only: two lobes a quarter degree apart can share one grid, or sit a
    // whole degree apart on it. The phase is therefore taken between true angles.
    const double masterFraction = m.Lobe.FractionalAngShift;
    r.PhaseError = lobe.FractionalAngShift - masterFraction - slide;

    CurveGrid masterLift;
    double lowest = std::numeric_limits<double>::infinity();
    for (int k = kGridMin; k <= kGridMax; ++k) {
        const double at = m.Spline->At(k + slide);
        masterLift[k] = static_cast<float>(at);
        r.LiftError[k] = static_cast<float>(lobe.Curves[kCLift][k] - at);
        r.ZoneAngle[k] = static_cast<float>(WrapAngle180(k + slide + masterFraction - m.CenterlineCam));
        r.ZoneLiftPercent[k] = m.MaxLift > 0 ? static_cast<float>(std::max(0.0, at) / m.MaxLift * 100) : 0.0f;
        lowest = std::min(lowest, at);
    }

    r.LiftErrorMax = -std::numeric_limits<double>::infinity();
    r.LiftErrorMin = std::numeric_limits<double>::infinity();
    // The base circle's form: the lobe's lift before the runout correction (its RUNOUT curve) less
    // the master's lift, so that the master's ramps where they reach into the base circle do not
    // count as runout.
    CurveGrid form;
    std::vector<bool> onBase(360);
    int baseCount = 0;
    double runoutHigh = -std::numeric_limits<double>::infinity(), runoutLow = -runoutHigh;
    for (int k = kGridMin; k < kGridMax; ++k) {
        const double e = r.LiftError[k];
        if (e > r.LiftErrorMax) r.LiftErrorMax = e, r.LiftErrorMaxDeg = k;
        if (e < r.LiftErrorMin) r.LiftErrorMin = e, r.LiftErrorMinDeg = k;
        const double v = (r.LiftError.At(k + 1) - r.LiftError.At(k - 1)) / 2.0;
        if (std::abs(v) > std::abs(r.VelocityErrorMax)) r.VelocityErrorMax = v, r.VelocityErrorMaxDeg = k;
        if (masterLift[k] <= lowest + kBaseCircleBand) {
            onBase[static_cast<std::size_t>(k - kGridMin)] = true;
            ++baseCount;
            form[k] = lobe.Curves[kRunout][k] - masterLift[k];
            runoutHigh = std::max(runoutHigh, static_cast<double>(form[k]));
            runoutLow = std::min(runoutLow, static_cast<double>(form[k]));
        }
    }
    r.Runout = baseCount > 0 ? runoutHigh - runoutLow : 0;
    r.Harmonics = HarmonicsOf(r.LiftError);
    r.BaseCircleHarmonics = BaseCircleHarmonics(form, onBase, baseCount);
    r.Verdict = InspectionVerdict::Pass;
    ApplyBand(r, band);
    return r;
}

void ApplyBand(InspectionResult& r, const ToleranceBand& band) {
    if (r.Verdict == InspectionVerdict::NoMaster) return;
    r.OutOfBand.clear();
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    for (int k = kGridMin; k <= kGridMax; ++k) {
        const auto zone = ZoneAt(band, r.ZoneAngle[k], r.ZoneLiftPercent[k]);
        r.UpperLimit[k] = zone ? static_cast<float>(zone->Upper) : kNone;
        r.LowerLimit[k] = zone ? static_cast<float>(zone->Lower) : kNone;
        if (k < kGridMax && zone && (r.LiftError[k] > zone->Upper || r.LiftError[k] < zone->Lower))
            r.OutOfBand.push_back(k);
    }
    r.PhaseOk = std::abs(r.PhaseError) <= band.PhaseLimit;
    r.LiftOk = r.OutOfBand.empty();
    r.VelocityOk = std::abs(r.VelocityErrorMax) <= band.VelocityLimit;
    r.RunoutOk = r.Runout <= band.RunoutLimit;
    r.Failed.clear();
    if (!r.PhaseOk)
        r.Failed = kPhaseItem;
    else if (!r.LiftOk)
        r.Failed = kLiftItem;
    else if (!r.VelocityOk)
        r.Failed = kVelocityItem;
    else if (!r.RunoutOk)
        r.Failed = kRunoutItem;
    r.Verdict = r.Failed.empty() ? InspectionVerdict::Pass : InspectionVerdict::Fail;
}

}  // namespace ridgeline
