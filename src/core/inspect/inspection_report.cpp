/*
 * Builds the inspection report. InspectionReport sets up the report (caption, number, Begin,
 * comment, Heading) before any lines are written, then groups the lobes by camshaft with
 * SummariseByCamshaft. For each group it writes every matching lobe through InspectionBuilder and
 * closes with that group's summary line, and Finish ends the report. A judged lobe gets lines for
 * phase, lift, velocity, runout, base circle and its five strongest harmonic orders, with the
 * tolerance band's limits beside them. An unreadable lobe gets its refusal reason.
 */
#include "inspect/inspection_report.h"

#include <algorithm>

#include "reports/report_text.h"
#include "storage/project_settings.h"

namespace ridgeline {
namespace {

constexpr std::size_t kReportedOrders = 5;

// Drops everything up to the last slash or backslash, then everything from the last dot on:
// "dir/shaft.cam.bak" gives "shaft.cam".
std::string FileStem(const std::string& path) {
    std::string name = path;
    if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
    return name;
}

std::string Limit(std::string text) {
    return "   (limit " + text + ")";
}

class InspectionBuilder {
  public:
    InspectionBuilder(Report& r, const ToleranceBand& band, bool metric)
        : m_r(r), m_band(band), m_metric(metric) {}

    void Lobe(const CamLobe& lobe, const InspectionResult& x) {
        // The page break reserves as many lines as the block below writes, so a lobe's lines are
        // not split across pages: blank plus heading plus six detail lines is 8, blank plus
        // heading plus refusal is 3, and blank plus heading is 2.
        m_r.PageBreak(x.Judged() ? 8 : x.Verdict == InspectionVerdict::Unreadable ? 3 : 2);
        m_r.AddLine("");
        m_r.AddLine("  " + LeftAlign(CNo2LobeIDString(lobe.LobeNumber), 6) +
                    LeftAlign(FileStem(lobe.PathFile), 10) + VerdictLabel(x));
        if (x.Verdict == InspectionVerdict::Unreadable) m_r.AddLine("      " + x.Refusal);
        if (!x.Judged()) return;
        const std::string unit(UnitWord(m_metric));
        // The phase error is shown in both cam and crank degrees, with the band's phase limit
        // beside it.
        m_r.AddLine("      Phase error    " + NumberText(x.PhaseError, 4, 3) + " cam deg " +
                    NumberText(x.PhaseErrorCrank(), 4, 3) + " crank deg" +
                    Limit(NumberText(m_band.PhaseLimit, 1, 3)));
        m_r.AddLine("      Lift error     max " + LengthText(x.LiftErrorMax, 2, 5, m_metric) + " at " +
                    RightAlign(std::to_string(x.LiftErrorMaxDeg), 4) + "   min " +
                    LengthText(x.LiftErrorMin, 2, 5, m_metric) + " at " +
                    RightAlign(std::to_string(x.LiftErrorMinDeg), 4) + "   " +
                    (x.OutOfBand.empty() ? std::string("in band")
                                         : std::to_string(x.OutOfBand.size()) + " deg out of band"));
        m_r.AddLine("      Velocity error     " + LengthText(x.VelocityErrorMax, 2, 6, m_metric) + " " +
                    unit + "/deg at " + RightAlign(std::to_string(x.VelocityErrorMaxDeg), 4) +
                    Limit(LengthText(m_band.VelocityLimit, 1, 6, m_metric)));
        m_r.AddLine("      Runout             " + LengthText(x.Runout, 2, 5, m_metric) + " " + unit +
                    Limit(LengthText(m_band.RunoutLimit, 1, 5, m_metric)));
        m_r.AddLine("      Base circle        " + LengthText(x.BaseCircleOffset, 2, 5, m_metric) + " " + unit +
                    " from the master's");
        // order:amplitude, five of them within 80 columns.
        std::string orders = "      Harmonics     ";
        // DominantOrders sorts stably by amplitude, so among equal amplitudes the lower order is
        // listed first.
        for (const Harmonic& h : DominantOrders(x.Harmonics, kReportedOrders))
            orders += " " + std::to_string(h.Order) + ":" + LengthText(h.Amplitude, 1, 5, m_metric);
        m_r.AddLine(orders);
    }

    void Summary(const CamshaftSummary& s) {
        m_r.PageBreak(2);
        m_r.AddLine(Rule(m_r.Width));
        m_r.AddLine(SummaryText(s));
    }

    static std::string SummaryText(const CamshaftSummary& s) {
        return FileStem(s.File) + " shaft " + std::to_string(s.Shaft) + ": " + std::to_string(s.Inspected) +
               " inspected, " + std::to_string(s.Passed) + " in tolerance, " + std::to_string(s.Failed) +
               " out of tolerance" + (s.Unreadable > 0 ? ", " + std::to_string(s.Unreadable) + " unreadable" : "");
    }

  private:
    Report& m_r;
    const ToleranceBand& m_band;
    bool m_metric;
};

}  // namespace

// NoMaster breaks out to the shared return, so any verdict the switch does not return for is also
// labelled "NO MASTER".
std::string VerdictLabel(const InspectionResult& result) {
    switch (result.Verdict) {
        case InspectionVerdict::Pass:
            return "IN TOLERANCE";
        case InspectionVerdict::Fail:
            return "OUT: " + result.Failed;
        case InspectionVerdict::Unreadable:
            return "UNREADABLE";
        case InspectionVerdict::NoMaster:
            break;
    }
    return "NO MASTER";
}

// Groups are keyed by file path and shaft number and appear in the order they are first seen. The
// lookup is a linear search over the groups made so far.
std::vector<CamshaftSummary> SummariseByCamshaft(const std::vector<InspectedLobe>& lobes) {
    std::vector<CamshaftSummary> out;
    for (const InspectedLobe& l : lobes) {
        auto it = std::find_if(out.begin(), out.end(), [&](const CamshaftSummary& s) {
            return s.File == l.Lobe->PathFile && s.Shaft == l.Lobe->ShaftNumber;
        });
        // The group is created before the verdict tests, so a shaft with only NoMaster lobes still
        // gets a summary.
        if (it == out.end())
            it = out.insert(out.end(), CamshaftSummary{l.Lobe->PathFile, l.Lobe->ShaftNumber});
        // A lobe without a master is listed but not counted as inspected.
        if (l.Result.Verdict == InspectionVerdict::NoMaster) continue;
        if (l.Result.Verdict == InspectionVerdict::Unreadable) {
            ++it->Unreadable;
            continue;
        }
        ++it->Inspected;
        // Any verdict that reaches this point other than Pass counts as failed.
        ++(l.Result.Verdict == InspectionVerdict::Pass ? it->Passed : it->Failed);
    }
    return out;
}

Report InspectionReport(const std::vector<InspectedLobe>& lobes, const ToleranceBand& band,
                        const ReportSettings& settings, const ReportTarget& target, bool metric,
                        ReportStamp stamp) {
    Report r(settings, std::move(stamp));
    r.Caption = "Inspection Report";
    r.ReportNo = kReportInspection;
    r.Begin(kReportInspection, kInspectionReportTitle, target.device, target.page);
    r.Comment = target.comment;
    r.Heading();
    InspectionBuilder builder(r, band, metric);
    const auto summaries = SummariseByCamshaft(lobes);
    for (const CamshaftSummary& s : summaries) {
        for (const InspectedLobe& l : lobes)
            if (l.Lobe->PathFile == s.File && l.Lobe->ShaftNumber == s.Shaft) builder.Lobe(*l.Lobe, l.Result);
        builder.Summary(s);
    }
    // An empty list yields no groups, so this line is the report's only content.
    if (lobes.empty()) r.AddLine("No lobes to inspect.");
    r.Finish();
    return r;
}

}  // namespace ridgeline
