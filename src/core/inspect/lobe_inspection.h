#pragma once
// The inspection of a lobe against its master: best-fit phase, lift error at every degree against
// the tolerance band, velocity error, base-circle runout, harmonic orders and the verdict.
//
// Lengths are inches; angles cam degrees on the lobe's grid (the axis of its DEVIATION curve).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/harmonics.h"
#include "inspect/tolerance_band.h"
#include "lobe/analysis_settings.h"
#include "lobe/cam_lobe.h"
#include "lobe/curve_grid.h"

namespace ridgeline {

class LiftSpline;

// Unreadable: the lobe or its master holds lift that is not a number (see FindNonFiniteLift);
// nothing is judged.
enum class InspectionVerdict { Pass, Fail, NoMaster, Unreadable };

// "pass", "fail", "no master", "unreadable".
std::string_view VerdictText(InspectionVerdict verdict);

// The items of a verdict, in the order they are checked; the first that fails is named.
inline constexpr std::string_view kPhaseItem = "phase error";
inline constexpr std::string_view kLiftItem = "lift error";
inline constexpr std::string_view kVelocityItem = "velocity error";
inline constexpr std::string_view kRunoutItem = "runout";

struct InspectionResult {
    InspectionVerdict Verdict = InspectionVerdict::NoMaster;
    std::string Failed;  // the first failing item, empty when none failed
    std::string Refusal;  // why an unreadable lobe was not judged (names the lobe and the degree)

    // Pass or Fail: the lobe was judged and the figures below are filled.
    bool Judged() const { return Verdict == InspectionVerdict::Pass || Verdict == InspectionVerdict::Fail; }

    // Best-fit phase: how far the lobe lies after its master in true cam degrees (the grids' whole
    // degree turns and their fractions both counted).
    double PhaseError = 0;
    double PhaseErrorCrank() const { return 2 * PhaseError; }

    // Lobe lift minus the master's lift after alignment, each lift unclipped and measured from its
    // own base circle, and the band's limits at each degree (NaN where no zone holds the point).
    // The base circle's level is the median of the lift where the master rests on its base circle,
    // so where the operator set the linear zero does not matter, and a flat or a bump on part of
    // the base circle reads its full depth.
    CurveGrid LiftError;
    CurveGrid UpperLimit;
    CurveGrid LowerLimit;
    std::vector<int> OutOfBand;  // degrees (-180..179) where the lift error leaves the band
    // Where each degree meets the master: cam degrees from the master's centerline, and the
    // master's lift there in percent of its largest lift. The zones are looked up by these.
    CurveGrid ZoneAngle;
    CurveGrid ZoneLiftPercent;

    double LiftErrorMax = 0;
    int LiftErrorMaxDeg = 0;
    double LiftErrorMin = 0;
    int LiftErrorMinDeg = 0;
    // Slope of the lift error, inches per cam degree: the largest either way, with its sign.
    double VelocityErrorMax = 0;
    int VelocityErrorMaxDeg = 0;
    // Total indicator reading of the lobe's base circle: its RUNOUT curve less the master's lift,
    // where the master rests on its base circle.
    double Runout = 0;
    // The lobe's base-circle level above the master's, both read from their linear zeros: a base
    // circle ground larger or smaller. Reported, not part of the lift error.
    double BaseCircleOffset = 0;

    std::vector<Harmonic> Harmonics;            // of the lift error, orders 1..90
    // Of the base circle alone (its runout form over the points where the master rests on its base
    // circle), orders 1..90 fitted over those points (HarmonicsOfArc).
    std::vector<Harmonic> BaseCircleHarmonics;

    bool PhaseOk = false, LiftOk = false, VelocityOk = false, RunoutOk = false;
};

// A master ready to inspect many lobes: converted once to each follower it meets, with the spline
// of its lift prepared once per follower.
class InspectionMaster {
  public:
    explicit InspectionMaster(CamLobe master, const AnalysisSettings& settings = AnalysisSettings{});
    ~InspectionMaster();
    InspectionMaster(InspectionMaster&&) noexcept;
    InspectionMaster& operator=(InspectionMaster&&) noexcept;

    const CamLobe& Lobe() const { return m_master; }

    // Why the master cannot serve (lift that is not a number), or empty.
    const std::string& Refusal() const { return m_refusal; }

    // The master as seen by the follower of `lobe`, its C LIFT unclipped and measured from its own
    // base-circle level.
    struct Seen {
        CamLobe Lobe;
        double Level = 0;  // the base-circle level taken off, as read from the linear zero
        int EventFrom = 0, EventTo = 0;  // grid indexes where the master is off its base circle (To may pass 180)
        std::unique_ptr<LiftSpline> Spline;
        double MaxLift = 0;
        double CenterlineCam = 0;  // true cam degrees
    };
    const Seen& SeenBy(const CamLobe& lobe);

  private:
    CamLobe m_master;
    AnalysisSettings m_settings;
    std::string m_refusal;
    std::map<double, std::unique_ptr<Seen>> m_seen;  // by follower radius
};

// Inspects `lobe` against `master` (null: no master, verdict NoMaster and nothing else filled). A lobe
// or master with lift that is not a number is Unreadable, with the reason in Refusal.
InspectionResult InspectLobe(const CamLobe& lobe, InspectionMaster* master, const ToleranceBand& band);

// The limits, checks and verdict again for another band, without fitting or transforming anew
// (the verdict column follows the tolerance dialog as the user types). Nothing unless judged.
void ApplyBand(InspectionResult& result, const ToleranceBand& band);

}  // namespace ridgeline
