#include "inspect/lobe_inspection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "inspect/master_follower.h"
#include "lobe/data_calc.h"
#include "lobe/deviation.h"
#include "lobe/finite_lift.h"
#include "lobe/lobe_timing.h"
#include "lobe/spline_fit.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

// Above its lowest lift by no more than this, the master is on its base circle. Low enough to
// leave the ramps out, high enough for a measured master's own noise.
constexpr double kBaseCircleBand = 0.0005;

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    if (values.size() % 2 == 1) return *mid;
    return (*mid + *std::max_element(values.begin(), mid)) / 2;
}

// The master's base-circle level: the median of its lift within kBaseCircleBand of its lowest.
double OwnBaseLevel(const CurveGrid& lift) {
    double lowest = std::numeric_limits<double>::infinity();
    for (int k = kGridMin; k < kGridMax; ++k) lowest = std::min(lowest, static_cast<double>(lift[k]));
    std::vector<double> base;
    for (int k = kGridMin; k < kGridMax; ++k)
        if (lift[k] <= lowest + kBaseCircleBand) base.push_back(lift[k]);
    return Median(std::move(base));
}

// The master's event: from its highest point outwards to where it comes down onto its base circle.
void FindEvent(const CurveGrid& lift, int& from, int& to) {
    int top = kGridMin;
    for (int k = kGridMin; k < kGridMax; ++k)
        if (lift[k] > lift[top]) top = k;
    from = top, to = top;
    while (to - from < 358 && lift.At(from - 1) > kBaseCircleBand) --from;
    while (to - from < 358 && lift.At(to + 1) > kBaseCircleBand) ++to;
    // One degree of base circle either side, where the ramps start.
    from -= 1, to += 1;
}

// The lobe's base-circle level as read from its linear zero, less the master's runout form: the
// median of the lobe's lift less the master's (whose own level is already off) at the points where
// the master, slid by `slide`, rests on its base circle (within kBaseCircleBand of `lowest`). The median leaves a flat or a bump
// over part of the base circle out of the level, so that it reads its full depth; taking the
// difference leaves out a form the master shares, such as its own runout.
double LevelWhereMasterRests(const CurveGrid& lift, const LiftSpline& master, double slide, double lowest) {
    std::vector<double> base;
    for (int k = kGridMin; k < kGridMax; ++k)
        if (const double m = master.At(k + slide); m <= lowest + kBaseCircleBand) base.push_back(lift[k] - m);
    return Median(std::move(base));
}

InspectionResult Unreadable(std::string why) {
    InspectionResult r;
    r.Verdict = InspectionVerdict::Unreadable;
    r.Refusal = std::move(why);
    return r;
}

}  // namespace

std::string_view VerdictText(InspectionVerdict verdict) {
    switch (verdict) {
        case InspectionVerdict::Pass:
            return "pass";
        case InspectionVerdict::Fail:
            return "fail";
        case InspectionVerdict::Unreadable:
            return "unreadable";
        case InspectionVerdict::NoMaster:
            break;
    }
    return "no master";
}

InspectionMaster::InspectionMaster(CamLobe master, const AnalysisSettings& settings)
    : m_master(std::move(master)), m_settings(settings) {
    if (std::string why = NonFiniteLiftMessage(m_master); !why.empty()) m_refusal = "master " + why;
}
InspectionMaster::~InspectionMaster() = default;
InspectionMaster::InspectionMaster(InspectionMaster&&) noexcept = default;
InspectionMaster& InspectionMaster::operator=(InspectionMaster&&) noexcept = default;

const InspectionMaster::Seen& InspectionMaster::SeenBy(const CamLobe& lobe) {
    const double radius = CamLiftFollowerRadius(lobe);
    auto& slot = m_seen[radius];
    if (!slot) {
        slot = std::make_unique<Seen>();
        slot->Lobe = MasterForFollower(m_master, radius, m_settings);
        // The master, too, from its own base circle, wherever its linear zero was set.
        CurveGrid lift = UnclippedCamLift(slot->Lobe);
        slot->Level = OwnBaseLevel(lift);
        for (int k = kGridMin; k <= kGridMax; ++k) lift[k] = static_cast<float>(lift[k] - slot->Level);
        slot->Lobe.Curves[kCLift] = lift;
        FindEvent(lift, slot->EventFrom, slot->EventTo);
        slot->Spline = std::make_unique<LiftSpline>(slot->Lobe);
        slot->MaxLift = MaxLift(slot->Lobe, kCLift);
        slot->CenterlineCam = slot->Lobe.Centerline() / 2.0;
    }
    return *slot;
}

InspectionResult InspectLobe(const CamLobe& lobe, InspectionMaster* master, const ToleranceBand& band) {
    if (master == nullptr) return InspectionResult{};
    if (!master->Refusal().empty()) return Unreadable(master->Refusal());
    if (std::string why = NonFiniteLiftMessage(lobe); !why.empty()) return Unreadable(std::move(why));
    InspectionResult r;
    const InspectionMaster::Seen& m = master->SeenBy(lobe);
    // The lift below the linear zero counts: C LIFT stops at zero, and a flat or a ripple's trough
    // on a base circle at the zero would vanish from the error.
    const CurveGrid lift = UnclippedCamLift(lobe);
    double lowestOnMaster = std::numeric_limits<double>::infinity();
    for (int k = kGridMin; k < kGridMax; ++k)
        lowestOnMaster = std::min(lowestOnMaster, static_cast<double>(m.Lobe.Curves[kCLift][k]));

    // Lobe grid index k meets the master at k + slide; the stored centerlines give the first guess,
    // and the base circle found there a first level, so that the fit does not depend on the zero.
    const double start = (static_cast<double>(m.Lobe.CamCenterLine) - lobe.CamCenterLine) / 2;
    const double firstLevel = LevelWhereMasterRests(lift, *m.Spline, start, lowestOnMaster);
    CurveGrid fromBase;
    for (int k = kGridMin; k <= kGridMax; ++k) fromBase[k] = static_cast<float>(lift[k] - firstLevel);
    const int from = static_cast<int>(std::lround(m.EventFrom - start));
    const int to = static_cast<int>(std::lround(m.EventTo - start));
    const double slide = DeviationSlide(fromBase, from, to, start, *m.Spline, SlideFit::SumOfSquares);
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
        r.ZoneAngle[k] = static_cast<float>(WrapAngle180(k + slide + masterFraction - m.CenterlineCam));
        r.ZoneLiftPercent[k] = m.MaxLift > 0 ? static_cast<float>(std::max(0.0, at) / m.MaxLift * 100) : 0.0f;
        lowest = std::min(lowest, at);
    }
    const double level = LevelWhereMasterRests(lift, *m.Spline, slide, lowest);
    r.BaseCircleOffset = level - m.Level;
    for (int k = kGridMin; k <= kGridMax; ++k) r.LiftError[k] = static_cast<float>(lift[k] - level - masterLift[k]);

    r.LiftErrorMax = -std::numeric_limits<double>::infinity();
    r.LiftErrorMin = std::numeric_limits<double>::infinity();
    // The base circle's form: the lobe's lift before the runout correction (its RUNOUT curve) less
    // the master's lift, so that the master's ramps where they reach into the base circle do not
    // count as runout.
    std::array<double, 360> form{};
    std::array<bool, 360> onBase{};
    bool anyBase = false;
    double runoutHigh = -std::numeric_limits<double>::infinity(), runoutLow = -runoutHigh;
    for (int k = kGridMin; k < kGridMax; ++k) {
        const double e = r.LiftError[k];
        if (e > r.LiftErrorMax) r.LiftErrorMax = e, r.LiftErrorMaxDeg = k;
        if (e < r.LiftErrorMin) r.LiftErrorMin = e, r.LiftErrorMinDeg = k;
        const double v = (r.LiftError.At(k + 1) - r.LiftError.At(k - 1)) / 2.0;
        if (std::abs(v) > std::abs(r.VelocityErrorMax)) r.VelocityErrorMax = v, r.VelocityErrorMaxDeg = k;
        if (masterLift[k] <= lowest + kBaseCircleBand) {
            const auto j = static_cast<std::size_t>(k - kGridMin);
            onBase[j] = anyBase = true;
            form[j] = static_cast<double>(lobe.Curves[kRunout][k]) - masterLift[k];
            runoutHigh = std::max(runoutHigh, form[j]);
            runoutLow = std::min(runoutLow, form[j]);
        }
    }
    r.Runout = anyBase ? runoutHigh - runoutLow : 0;
    r.Harmonics = HarmonicsOf(r.LiftError);
    r.BaseCircleHarmonics = HarmonicsOfArc(std::span<const double, 360>(form), onBase);
    r.Verdict = InspectionVerdict::Pass;
    ApplyBand(r, band);
    return r;
}

void ApplyBand(InspectionResult& r, const ToleranceBand& band) {
    if (!r.Judged()) return;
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
