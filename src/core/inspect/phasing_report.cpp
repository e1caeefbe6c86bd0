/*
 * Builds three fixed-pitch text reports: lobe phasing from LobePhasing's results, batch
 * statistics, and valve-train checks. Each one makes a Report from the settings and stamp, opens
 * it through Open with its number, title and caption, adds its lines with PageBreak calls ahead of
 * blocks and rows, and calls Finish before returning it. Each report adds a single note line when
 * it has nothing to show.
 */
#include "inspect/phasing_report.h"

#include "reports/report_text.h"
#include "setup/lobe_id.h"
#include "storage/project_settings.h"

namespace ridgeline {
namespace {

// Shared opening: the caption and report number are set before Begin, the target's comment after
// it, and the heading is written last.
void Open(Report& r, int number, const char* title, std::string caption, const ReportTarget& target) {
    r.Caption = std::move(caption);
    r.ReportNo = number;
    r.Begin(number, title, target.device, target.page);
    r.Comment = target.comment;
    r.Heading();
}

}  // namespace

Report PhasingReport(const std::string& file, const std::vector<ShaftPhasing>& shafts,
                     const ReportSettings& settings, const ReportTarget& target, ReportStamp stamp) {
    Report r(settings, std::move(stamp));
    Open(r, kReportPhasing, kPhasingReportTitle, "Lobe Phasing Report", target);
    r.AddLine("  " + file);
    for (const ShaftPhasing& s : shafts) {
        r.PageBreak(6);
        r.AddLine("");
        // When a lobe is the datum, the label comes from DatumLobe through CNo2LobeIDString. It
        // therefore names the lobe actually used, which is the first listed lobe when the shaft
        // has no lobe 1.
        r.AddLine("  Shaft " + std::to_string(s.Shaft) + "   angles from the " +
                  (s.KeywayDatum ? std::string("keyway") : "lobe " + CNo2LobeIDString(s.DatumLobe)) +
                  ", cam degrees");
        r.AddLine("  " + LeftAlign("Lobe", 6) + RightAlign("Angle", 11) + RightAlign("Nominal", 11) +
                  RightAlign("Error", 11));
        for (const PhasingLobe& l : s.Lobes) {
            r.PageBreak(1);
            r.AddLine("  " + LeftAlign(CNo2LobeIDString(l.LobeNumber), 6) + NumberText(l.Angle, 7, 3) +
                      NumberText(l.Nominal, 7, 3) + NumberText(l.Error, 7, 3));
        }
        for (const PhasingSeparation& sep : s.Separations) {
            r.PageBreak(1);
            r.AddLine("  Cylinder " + RightAlign(std::to_string(sep.Cylinder), 2) + "   lobe separation " +
                      NumberText(sep.Lsa, 4, 3));
        }
        r.AddLine("  Spread of the errors " + NumberText(s.Spread, 3, 3));
    }
    // With no shafts, the report still carries the file line above this note.
    if (shafts.empty()) r.AddLine("No lobes to phase.");
    r.Finish();
    return r;
}

Report BatchStatsReport(const BatchStats& stats, const ReportSettings& settings, const ReportTarget& target,
                        bool metric, ReportStamp stamp) {
    Report r(settings, std::move(stamp));
    Open(r, kReportBatchStats, kBatchStatsReportTitle, "Batch Statistics Report", target);
    r.AddLine("  " + std::to_string(stats.Files.size()) + " files used");
    for (const LeftOutFile& f : stats.LeftOut) r.AddLine("  Left out: " + f.Path + " (" + f.Reason + ")");
    for (const BatchPosition& p : stats.Positions) {
        r.PageBreak(4);
        r.AddLine("");
        std::string head = "  " + LeftAlign(p.Id, 11) + RightAlign("N", 3);
        for (const char* c : {"Mean", "Std Dev", "Min", "Max", "Range"}) head += RightAlign(c, 10);
        r.AddLine(head + RightAlign("Cp", 6) + RightAlign("Cpk", 6));
        for (int k = 0; k < kStatParameterCount; ++k) {
            const StatSummary& s = p.Stats[static_cast<std::size_t>(k)];
            // A parameter with no samples gets no row.
            if (s.N == 0) continue;
            // Length parameters go through LengthText in the chosen units; the rest print as plain
            // numbers.
            const bool length = StatParameterIsLength(static_cast<StatParameter>(k));
            const auto value = [&](double v) {
                return length ? LengthText(v, 4, 5, metric) : NumberText(v, 4, 5);
            };
            const auto capability = [](const std::optional<double>& c) {
                return c ? NumberText(*c, 3, 2) : std::string(6, ' ');
            };
            r.PageBreak(1);
            // A missing standard deviation is filled with as many spaces as a formatted zero
            // takes, and a missing Cp or Cpk with six, the width of their column titles, so later
            // columns keep their place.
            r.AddLine("  " + LeftAlign(StatParameterCaption(static_cast<StatParameter>(k)), 11) +
                      RightAlign(std::to_string(s.N), 3) + value(s.Mean) +
                      (s.Sd ? value(*s.Sd) : std::string(value(0).size(), ' ')) + value(s.Min) +
                      value(s.Max) + value(s.Range) + capability(s.Cp) + capability(s.Cpk));
        }
    }
    // The files-used and left-out lines are still written above this note.
    if (stats.Positions.empty()) r.AddLine("No lobes in the batch.");
    r.Finish();
    return r;
}

Report ValveTrainChecksReport(const std::vector<CheckedLobe>& lobes, const ValveTrainInputs& in,
                              const ReportSettings& settings, const ReportTarget& target, bool metric,
                              ReportStamp stamp) {
    Report r(settings, std::move(stamp));
    Open(r, kReportValveTrainChecks, kValveTrainChecksReportTitle, "Valve Train Check Report", target);
    // The length unit word, used after the least face diameter.
    const std::string unit(UnitWord(metric));
    // The inputs are printed in fixed units (rpm, g, N, N/mm) whatever `metric` says.
    r.AddLine("  Engine speed " + NumberText(in.Rpm, 1, 0) + " rpm   moving mass " +
              NumberText(in.MovingMass, 1, 1) + " g   seat load " + NumberText(in.SeatLoad, 1, 1) +
              " N   rate " + NumberText(in.SpringRate, 1, 2) + " N/mm");
    for (const CheckedLobe& l : lobes) {
        const ValveTrainChecks& c = l.Checks;
        r.PageBreak(6);
        r.AddLine("");
        // Lobe must not be null, since it is dereferenced for every checked lobe.
        r.AddLine("  " + LeftAlign(CNo2LobeIDString(l.Lobe->LobeNumber), 6) + l.Lobe->DisplayName());
        std::string flat =
            "      Flat tappet   least face " + LengthText(c.Flat.MinFaceDiameter, 2, 4, metric) + " " + unit;
        // With no DiameterFits value nothing is added; otherwise the lifter diameter follows a
        // fits or TOO SMALL verdict.
        if (c.Flat.DiameterFits)
            flat += std::string(*c.Flat.DiameterFits ? "   fits " : "   TOO SMALL: ") +
                    LengthText(in.LifterDiameter, 1, 4, metric);
        r.AddLine(flat);
        r.AddLine("      Least radius of curvature " + LengthText(c.Flat.MinRadiusOfCurvature, 2, 4, metric) +
                  " at " + RightAlign(std::to_string(c.Flat.MinRadiusDeg), 4));
        // The roller and spring lines appear only when those optional results hold values.
        if (c.Roller) {
            // The figure printed after UNDERCUT is the number of entries in Undercut.
            r.AddLine("      Roller " + LengthText(c.Roller->RollerRadius, 1, 4, metric) +
                      "   largest pressure angle " + NumberText(c.Roller->MaxPressureAngle, 3, 2) + " at " +
                      RightAlign(std::to_string(c.Roller->MaxPressureAngleDeg), 4) + "   " +
                      (c.Roller->Undercut.empty()
                           ? std::string("no undercut")
                           : "UNDERCUT at " + std::to_string(c.Roller->Undercut.size()) + " deg"));
        }
        if (c.Spring) {
            r.AddLine("      Spring margin " + NumberText(c.Spring->MinMargin, 4, 1) + " N at " +
                      RightAlign(std::to_string(c.Spring->MinMarginDeg), 4) + "   valve floats at " +
                      NumberText(c.Spring->FloatRpm, 1, 0) + " rpm");
        }
    }
    // When there are no lobes, only the inputs line comes before this note.
    if (lobes.empty()) r.AddLine("No lobes to check.");
    r.Finish();
    return r;
}

}  // namespace ridgeline
