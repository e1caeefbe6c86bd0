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

enum class InspectionVerdict { Pass, Fail, NoMaster };

// "pass", "fail", "no master".
std::string_view VerdictText(InspectionVerdict verdict);

// The items of a verdict, in the order they are checked; the first that fails is named.
inline constexpr std::string_view kPhaseItem = "phase error";
inline constexpr std::string_view kLiftItem = "lift error";
inline constexpr std::string_view kVelocityItem = "velocity error";
inline constexpr std::string_view kRunoutItem = "runout";

struct InspectionResult {
    InspectionVerdict Verdict = InspectionVerdict::NoMaster;
    std::string Failed;  // the first failing item, empty when none failed

    // Best-fit phase: how far the lobe lies after its master in true cam degrees (the grids' whole
    // degree turns and their fractions both counted).
    double PhaseError = 0;
    double PhaseErrorCrank() const { return 2 * PhaseError; }

    // Lobe lift minus the master's lift after alignment, and the band's limits at each degree (NaN
    // where no zone holds the point).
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

    std::vector<Harmonic> Harmonics;            // of the lift error, orders 1..90
    std::vector<Harmonic> BaseCircleHarmonics;  // of the base circle alone, orders 1..90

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

    // The master as seen by the follower of `lobe`.
    struct Seen {
        CamLobe Lobe;
        std::unique_ptr<LiftSpline> Spline;
        double MaxLift = 0;
        double CenterlineCam = 0;  // true cam degrees
    };
    const Seen& SeenBy(const CamLobe& lobe);

  private:
    CamLobe m_master;
    AnalysisSettings m_settings;
    std::map<double, std::unique_ptr<Seen>> m_seen;  // by follower radius
};

// Inspects `lobe` against `master` (null: no master, verdict NoMaster and nothing else filled).
InspectionResult InspectLobe(const CamLobe& lobe, InspectionMaster* master, const ToleranceBand& band);

// The limits, checks and verdict again for another band, without fitting or transforming anew
// (the verdict column follows the tolerance dialog as the user types). Nothing for NoMaster.
void ApplyBand(InspectionResult& result, const ToleranceBand& band);

}  // namespace ridgeline
