/*
 * Builds the per-lobe figures of a ResultSet from measured lobes. FillResultLobes takes each
 * lobe's own statistics, with the separation from its partner in the same file, and inspects the
 * lobe against the intake or exhaust master. When a master was used, it adds the master's figures
 * as nominals. It then adds the inspection errors with limits from the tolerance band, overridden
 * where the batch limits give their own.
 */
#include "results/result_recording.h"

#include <algorithm>
#include <cmath>

#include "inspect/phasing.h"
#include "setup/cam_def_conversion.h"
#include "setup/lobe_id.h"
#include "util/numbers.h"
#include "util/text.h"

namespace ridgeline {
namespace {

// The lobe in `lobes` that shares a cylinder with lobe i on the other side, from the same file.
std::optional<double> Separation(const std::vector<CamLobe>& lobes, std::size_t i) {
    // Only lobes from lobe i's file are offered to SeparationPartner; at maps each entry back to
    // its index in lobes, since p indexes entries.
    std::vector<ContentsEntry> entries;
    std::vector<std::size_t> at;
    for (std::size_t k = 0; k < lobes.size(); ++k) {
        if (lobes[k].PathFile != lobes[i].PathFile) continue;
        ContentsEntry e;
        e.ShaftNumber = lobes[k].ShaftNumber;
        e.LobeNumber = lobes[k].LobeNumber;
        entries.push_back(e);
        at.push_back(k);
    }
    const int p = SeparationPartner(entries, lobes[i].ShaftNumber, lobes[i].LobeNumber);
    if (p < 0) return std::nullopt;
    const CamLobe& self = lobes[i];
    const CamLobe& mate = lobes[at[static_cast<std::size_t>(p)]];
    // A positive lobe number marks the intake side of the pair. Example: intake centerline 100,
    // exhaust -120 gives (100 - -120) / 2 = 110 before WrapAngle180.
    const double intakeCl = self.LobeNumber > 0 ? self.Centerline() : mate.Centerline();
    const double exhaustCl = self.LobeNumber > 0 ? mate.Centerline() : self.Centerline();
    return WrapAngle180((intakeCl - exhaustCl) / 2);
}

// Only limits that are present overwrite, so a limit file silent on a figure keeps the limit
// already there.
void SetLimits(ResultValue& v, const StatLimits& limits) {
    if (limits.Lower) v.Lower = limits.Lower;
    if (limits.Upper) v.Upper = limits.Upper;
}

// The band's widest lift-error limits: what the largest and smallest lift error are held to.
std::pair<std::optional<double>, std::optional<double>> BandLiftLimits(const ToleranceBand& band) {
    // Example: zones (-0.002, 0.002) and (-0.004, 0.001) give (-0.004, 0.002); with no zones both
    // stay empty.
    if (band.Zones.empty()) return {};
    double lower = band.Zones.front().Lower, upper = band.Zones.front().Upper;
    for (const ToleranceZone& z : band.Zones) {
        lower = std::min(lower, z.Lower);
        upper = std::max(upper, z.Upper);
    }
    return {lower, upper};
}

}  // namespace

void FillResultLobes(ResultSet& set, const std::vector<CamLobe>& lobes, InspectionMaster* master,
                     InspectionMaster* exhaustMaster, const ResultRecordingOptions& options) {
    BatchStatsOptions own;
    own.Heights = options.Heights;
    set.Height1 = options.Heights[0];
    set.Height2 = options.Heights[1];
    // Lobes are cleared so a refill replaces rather than appends.
    set.Lobes.clear();
    // The name is a fixed-width field of the file, blank-padded.
    if (!lobes.empty()) set.SetupName = TrimRight(GetMeasurementSetup(lobes.front().Header.Def).Name);
    const auto [bandLower, bandUpper] = BandLiftLimits(options.Band);
    const auto limit = [&](StatParameter p) { return options.Limits[static_cast<std::size_t>(p)]; };

    for (std::size_t i = 0; i < lobes.size(); ++i) {
        const CamLobe& lobe = lobes[i];
        ResultLobe& out = set.Lobes.emplace_back();
        out.File = lobe.PathFile;
        out.Shaft = lobe.ShaftNumber;
        out.Lobe = lobe.LobeNumber;
        out.LobeId = CNo2LobeIDString(lobe.LobeNumber);

        const auto values = LobeStatValues(lobe, own, Separation(lobes, i));
        constexpr std::array<std::pair<ResultFigure, StatParameter>, 5> kOwn = {{
            {ResultFigure::MaxLift, StatParameter::MaxLift},
            {ResultFigure::Duration1, StatParameter::Duration1},
            {ResultFigure::Duration2, StatParameter::Duration2},
            {ResultFigure::Centerline, StatParameter::Centerline},
            {ResultFigure::Lsa, StatParameter::Lsa},
        }};
        for (auto [figure, parameter] : kOwn) {
            out.Figure(figure).Value = values[static_cast<std::size_t>(parameter)];
            SetLimits(out.Figure(figure), limit(parameter));
        }

        // Lobes with a negative number take the exhaust master when one is given; all other cases
        // use master.
        InspectionMaster* m = exhaustMaster && lobe.LobeNumber < 0 ? exhaustMaster : master;
        const InspectionResult r = InspectLobe(lobe, m, options.Band);
        out.Verdict = std::string(VerdictText(r.Verdict));
        out.Failed = r.Failed;
        // Without a master the lobe keeps only its own figures and limits, with no nominals and no
        // error figures.
        if (r.Verdict == InspectionVerdict::NoMaster) continue;

        // The master's own figures are the nominals of the lobe's.
        const CamLobe& masterLobe = m->Lobe();
        const auto nominal = LobeStatValues(masterLobe, own, std::nullopt);
        for (auto [figure, parameter] : kOwn)
            if (figure != ResultFigure::Lsa) out.Figure(figure).Nominal = nominal[static_cast<std::size_t>(parameter)];

        // Errors are measured against the master, so their nominal is 0 and the band supplies
        // limits; lift error max gets only an upper limit and lift error min only a lower one.
        const auto error = [&](ResultFigure f, double value, std::optional<double> lower, std::optional<double> upper) {
            ResultValue& v = out.Figure(f);
            v.Value = value;
            v.Nominal = 0.0;
            v.Lower = lower;
            v.Upper = upper;
        };
        error(ResultFigure::PhaseError, r.PhaseError, -options.Band.PhaseLimit, options.Band.PhaseLimit);
        error(ResultFigure::LiftErrorMax, r.LiftErrorMax, std::nullopt, bandUpper);
        error(ResultFigure::LiftErrorMin, r.LiftErrorMin, bandLower, std::nullopt);
        error(ResultFigure::VelocityError, r.VelocityErrorMax, -options.Band.VelocityLimit, options.Band.VelocityLimit);
        error(ResultFigure::Runout, r.Runout, std::nullopt, options.Band.RunoutLimit);
        SetLimits(out.Figure(ResultFigure::Runout), limit(StatParameter::Runout));
        // Batch lift-error limits replace the band's when either side is given; both sides are
        // assigned, so a side the batch leaves empty clears the band's value there.
        if (const StatLimits& le = limit(StatParameter::LiftError); le.Lower || le.Upper) {
            out.Figure(ResultFigure::LiftErrorMax).Upper = le.Upper;
            out.Figure(ResultFigure::LiftErrorMin).Lower = le.Lower;
        }
    }
}

}  // namespace ridgeline
