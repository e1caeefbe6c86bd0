/*
 * Builds the cam-lift or valve-lift "by lobe" report, one block per lobe, plus the quick report
 * for a single lobe. ByLobeReport picks the lobes (every tagged lobe, or one) and asks
 * ByLobeBuilder::Block for each finished block. It then feeds the lines to the Report with page
 * breaks that keep a block together. Block merges two separately built columns line by line:
 * LeftItems gives the lobe's summary figures chosen by the options, and RightItems gives the
 * timing table at the by-lobe heights. In RightItems, height slot k always falls on the same line.
 * Valve reports read the valve curve and the valve part of the options array.
 */
#include "reports/by_lobe_report.h"

#include <cmath>
#include <vector>

#include "lobe/cam_lobe.h"
#include "lobe/lobe_peaks.h"
#include "lobe/lobe_timing.h"
#include "reports/lobe_figures.h"
#include "reports/report_defaults.h"
#include "reports/report_text.h"

namespace ridgeline {
namespace {

// Width of the left column; right-column text starts just after it.
constexpr std::size_t kLeftColumn = 33;
// The fixed 0.050-inch height used for the .050 centerline item, in inches like every length here.
constexpr double kFiftyThou = 0.050;

class ByLobeBuilder {
public:
    ByLobeBuilder(const ReportInputs& in, int reportNo)
        : m_in(in),
          m_cam(reportNo == kReportCamByLobe),
          m_curve(m_cam ? kCLift : kVLift),
          m_options(m_cam ? 0 : kByLobeValveOptions),
          m_heights(m_cam ? HeightGroup::ByLobeCam : HeightGroup::ByLobeValve) {}

    // The whole block of a lobe: its file centred, its notes, then the two columns.
    std::vector<std::string> Block(int lobeNo) const {
        const CamLobe& lobe = m_in.Lobe(lobeNo);
        std::vector<std::string> lines{Center80(lobe.PathFile)};
        if (m_in.settings.IncludeNotes) {
            for (const auto& chunk : Report::NotesChunks(lobe)) lines.push_back(" " + chunk);
        }
        std::vector<std::string> left = LeftItems(lobe);
        std::vector<std::string> right = RightItems(lobe);
        // Runs to the longer column. A line where both sides are empty is dropped; such lines come
        // from RightItems' padding below a short left column.
        for (std::size_t j = 0; j < std::max(left.size(), right.size()); ++j) {
            const std::string l = j < left.size() ? left[j] : "";
            const std::string r = j < right.size() ? right[j] : "";
            if (l.empty() && r.empty()) continue;
            lines.push_back(LeftAlign(l, kLeftColumn) + r);
        }
        return lines;
    }

private:
    bool Option(int k) const { return m_in.settings.ByLobeOptions[static_cast<std::size_t>(m_options + k)]; }
    std::string Length(double inches, int w, int d) const { return LengthText(inches, w, d, m_in.metric); }
    // The cam report uses the lobe's stored cam centerline field, while the valve report uses
    // Centerline().
    double CenterlineOf(const CamLobe& lobe) const { return m_cam ? lobe.CamCenterLine : lobe.Centerline(); }

    std::vector<std::string> LeftItems(const CamLobe& lobe) const {
        const bool onValve = lobe.MeasuredOnValve();
        std::vector<std::string> items{" ", " Lobe              " + lobe.LobeName()};
        if (Option(kOptCenterline)) items.push_back(" Centerline       " + CLFormat(CenterlineOf(lobe), true));
        if (Option(kOpt050Centerline)) {
            // This timing follows how the lobe was measured (valve curve for valve-measured
            // lobes), not which report is being built.
            HeightTiming t = TimingAt(lobe, kFiftyThou, onValve ? kVLift : kCLift);
            // The inch label is the trade's ".050"; in millimetres the height says its unit.
            const std::string height = m_in.metric ? HeightLabel(kFiftyThou, true) : ".050";
            // Prints the sum of opening and closing through CLFormat, or nothing when the lobe
            // never reaches the height.
            items.push_back(LeftAlign(" " + height + " Lift C/L", 18) + (t.Reached ? CLFormat(t.Open + t.Close, true) : ""));
        }
        if (Option(kOptRunout)) items.push_back(" Runout            " + Length(lobe.BCRunout, 1, 5));
        if (Option(kOptPeakAccs)) {
            float open = 0, nose = 0, close = 0;
            AccPeaks(lobe, open, nose, close, m_curve + 2);
            items.push_back(" Peak Open  Acc.  " + Length(open, 2, 6));
            items.push_back(" Peak Nose  Acc.  " + Length(nose, 1, 6));
            items.push_back(" Peak Close Acc.  " + Length(close, 2, 6));
        }
        if (Option(kOptLiftAtTdc)) items.push_back(" Lift @ TDC    " + Length(lobe.CamDataSValue(m_curve, 0), 5, 4));
        // Lash and rocker ratio are left out for lobes measured on the valve.
        if (Option(kOptLash) && !onValve) items.push_back(" Valve Lash      " + Length(lobe.Lash, 3, 4));
        if (Option(kOptRockerRatio) && !onValve) items.push_back(" Rocker Ratio  " + NumberText(lobe.RockerRatio, 5, 2));
        if (Option(kOptLobeSep)) {
            // Stays "-----" without a loaded mate. Otherwise it is half the gap between the two
            // centerlines: 110 and -110 give 220 / 2 = 110.0.
            std::string sep = "-----";
            if (m_in.IsLobe(lobe.Mate))
                sep = NumberText(std::fabs(CenterlineOf(lobe) - CenterlineOf(m_in.Lobe(lobe.Mate))) / 2, 3, 1);
            items.push_back(" Lobe Separation   " + sep);
        }
        // Only the cam report adds this, and only when the measurement follower radius is zero or
        // less.
        if (m_cam && lobe.MeasurementFollowerRadius <= 0) {
            items.push_back(" Minimum Flat");
            items.push_back("   Follower Dia. " + Length(MinimumFollowerDiameter(lobe), 3, 4));
        }
        return items;
    }

    // Right column, indexed by line: the header, then height slot k on line k + 2.
    std::vector<std::string> RightItems(const CamLobe& lobe) const {
        std::vector<std::string> items{" LIFT    DUR.      OPEN        CLOSE      AREA",
                                       "-----  ------  -----------  -----------  ------"};
        const bool exhaust = lobe.Centerline() < 0;
        // In the cam report a valve-measured lobe gets this one line in place of the whole height
        // table.
        if (m_cam && lobe.MeasuredOnValve()) {
            items.push_back("       Valve Measurement -- No Cam Data");
        } else {
            for (int k = 0; k < kHeightsPerGroup; ++k) {
                const double h = GroupHeight(m_in.settings, m_heights, k);
                if (!(h > 0)) continue;
                HeightTiming t = TimingAt(lobe, h, m_curve);
                // The first height the lobe does not reach ends the table, and later slots are not
                // tried.
                if (!t.Reached) break;
                items.resize(static_cast<std::size_t>(k + 2));
                items.push_back(Length(h, 1, 3) + "  " + NumberText(t.Duration(), 3, 2) + " " +
                                DCFormat(t.Open, exhaust, true) + "DC " + DCFormat(t.Close, exhaust, false) + "DC  " +
                                Length(AreaUnderCurve(lobe, t.Open, t.Close, m_curve), 3, 2));
            }
        }
        if (Option(kOptPeakLifts)) {
            // Peak lifts follow the table; the cam peak is left out for valve-measured lobes.
            if (!lobe.MeasuredOnValve()) items.push_back(Length(MaxLift(lobe, kCLift), 1, 5) + "  --- PEAK CAM LIFT ---");
            items.push_back(Length(MaxLift(lobe, kVLift), 1, 5) + "  --- PEAK VALVE LIFT ---");
        }
        return items;
    }

    const ReportInputs& m_in;
    bool m_cam;
    int m_curve;
    int m_options;
    HeightGroup m_heights;
};

}  // namespace

Report ByLobeReport(const ReportInputs& in, int reportNo, int oneLobe, const ReportTarget& target) {
    Report r(in.settings, in.stamp);
    if (reportNo != kReportCamByLobe && reportNo != kReportValveByLobe) return r;
    r.Begin(reportNo, ReportTitle(reportNo, in.settings), target.device, target.page);
    r.Caption = reportNo == kReportCamByLobe ? "Cam Lift by Lobe Report" : "Valve Lift by Lobe Report";
    r.Comment = target.comment;
    // 0 marks a report over all tagged lobes.
    r.LobeNo = oneLobe > 0 ? oneLobe : 0;
    // File output gets neither the heading nor the blank line after it.
    if (target.device != OutDevice::File) {
        r.Heading();
        r.AddLine("");
    }
    std::vector<int> lobes;
    // A oneLobe that names no lobe leaves the list empty, so the report holds only its heading and
    // any hint.
    if (oneLobe <= 0) lobes = in.TaggedLobes();
    else if (in.IsLobe(oneLobe)) lobes.push_back(oneLobe);
    ByLobeBuilder builder(in, reportNo);
    const HeightGroup group = reportNo == kReportCamByLobe ? HeightGroup::ByLobeCam : HeightGroup::ByLobeValve;
    if (!GroupHasHeights(in.settings, group)) {
        for (const std::string& line : NoHeightsHint(group)) r.AddLine(line);
        r.AddLine(" ");
    }
    for (std::size_t i = 0; i < lobes.size(); ++i) {
        std::vector<std::string> block = builder.Block(lobes[i]);
        // The page break reckons with the lines the block really takes, the separating blank line
        // included, so that a lobe never runs off the foot of a page.
        r.PageBreak(static_cast<int>(block.size()) + (i > 0 ? 1 : 0));
        if (i > 0) r.AddLine(" ");
        for (const auto& line : block) {
            r.PageBreak(1);  // only a block longer than a whole page is split
            r.AddLine(line);
        }
    }
    r.Finish();
    return r;
}

std::string QuickReport(const ReportInputs& in, int lobeNo) {
    if (!in.IsLobe(lobeNo)) return {};
    // A nonzero LinearLoc selects the valve report, otherwise the cam report.
    int reportNo = in.Lobe(lobeNo).LinearLoc != 0 ? kReportValveByLobe : kReportCamByLobe;
    // String output keeps the heading, because only File output leaves it out; only the text of
    // the report is returned.
    return ByLobeReport(in, reportNo, lobeNo, {OutDevice::String, {}, ""}).Text;
}

}  // namespace ridgeline
