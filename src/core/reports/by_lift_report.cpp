/*
 * Builds the cam-lift or valve-lift "by lift" report. For each checking height, every tagged lobe
 * is timed once. The results print as blocks of labelled rows, with the lobes side by side in
 * bands that fit the report width. ByLiftReport writes the heading, the lobe list and, when the
 * height group is empty, a hint; it then hands the tagged lobe rows to ByLiftBuilder. The
 * builder's constructor picks the curve and option offset, collects the enabled row kinds and
 * measures each positive height into a HeightBlock. Bands then only formats those stored values,
 * so every band reads the same figures.
 */
#include "reports/by_lift_report.h"

#include <algorithm>
#include <array>
#include <optional>

#include "lobe/cam_lobe.h"
#include "lobe/lobe_timing.h"
#include "reports/lobe_figures.h"
#include "reports/lobe_list_info.h"
#include "reports/report_defaults.h"
#include "reports/report_text.h"
#include "reports/report_trackers.h"
#include "util/text.h"

namespace ridgeline {
namespace {

constexpr int kLabelWidth = 7;
constexpr int kCellWidth = 10;
constexpr int kVarianceWidth = 11;
// A kind index is used three ways: as the option index added to m_options, as the slot in
// LobeCell's value array and spread, and as the case value in Cell. All three must keep this
// order.
constexpr int kRowKinds = 6;  // duration, open, close, area, factor, overlap (the option order)
// Untimed lobes print this full-width blank so later columns and the spread column stay aligned.
const std::string kBlankCell(kCellWidth, ' ');

// One lobe at one height: the values of every row kind, or none when it is not timed there.
struct LobeCell {
    // False when the height is not reached, or for a valve-measured lobe in the cam report; the
    // other fields are then left at zero and never printed.
    bool timed = false;
    // True for a negative centerline; passed on to DCFormat for the open and close texts.
    bool exhaust = false;
    double duration = 0, open = 0, close = 0, area = 0, factor = 0;
    std::optional<double> overlap;  // only with a loaded mate
};

// Computed once per height in the constructor and reused by every band.
struct HeightBlock {
    double height = 0;
    std::vector<LobeCell> cells;                    // per tagged lobe
    // Holds only values from timed cells, and overlap only where a mate exists, so an unset
    // tracker means no lobe gave a value.
    std::array<MinMaxTracker, kRowKinds> spread{};  // per row kind, over every tagged lobe
};

class ByLiftBuilder {
public:
    // The initializers read m_cam, which is declared before m_curve and m_options, so the
    // declaration order of these members must not change.
    ByLiftBuilder(const ReportInputs& in, int reportNo, Report& r, std::vector<int> rows)
        : m_in(in),
          m_r(r),
          m_rows(std::move(rows)),
          m_cam(reportNo == kReportCamByLift),
          m_curve(m_cam ? kCLift : kVLift),
          m_options(m_cam ? 0 : kByLiftValveOptions) {
        for (int k = 0; k < kRowKinds; ++k) {
            if (Option(k)) m_kinds.push_back(k);
        }
        HeightGroup group = m_cam ? HeightGroup::ByLiftCam : HeightGroup::ByLiftValve;
        for (int k = 0; k < kHeightsPerGroup; ++k) {
            double h = GroupHeight(m_in.settings, group, k);
            // Unset height slots (zero or less) are skipped. With no heights, m_blocks is empty
            // and each band prints only its header.
            if (h > 0) m_blocks.push_back(Measure(h));
        }
    }

    void Bands() {
        const int n = static_cast<int>(m_rows.size());
        // Lobes per band, at least 1. For example, WrapWidth 80 gives (80 - 8) / 9 = 8 lobes.
        const int perBand = std::max(1, (m_r.WrapWidth - 8) / 9);
        // This is a ceiling division that still yields one band when no lobe is tagged. With 10
        // lobes at 8 per band it gives 2 bands, the last holding 2 lobes.
        const int lobeBands = n > 0 ? (n - 1) / perBand + 1 : 1;
        const int lastCount = n - (lobeBands - 1) * perBand;
        // The spread column sits beside the last lobe when its heading fits there, else in a band of
        // its own after it.
        const bool variance = Option(kOptVariance);
        // The test is whether the label plus the last band's cells fit in WrapWidth - 11. At width
        // 80 with 2 lobes, 7 + 20 < 69, so the spread column shares the last band; with 8 lobes,
        // 87 is not below 69, so it gets its own band. In that band first and last both equal n,
        // so it holds no lobe cells.
        const bool ownBand = variance && !(kLabelWidth + kCellWidth * lastCount < m_r.WrapWidth - 11);
        const int bands = lobeBands + (ownBand ? 1 : 0);
        for (int b = 0; b < bands; ++b) {
            const int first = std::min(b * perBand, n);
            const int last = std::min(first + perBand, n);
            // Only the final band carries the spread column, and every band after the first is
            // ruled off from the one before.
            Band(first, last, variance && b == bands - 1, b > 0);
        }
    }

private:
    bool Option(int k) const { return m_in.settings.ByLiftOptions[static_cast<std::size_t>(m_options + k)]; }
    std::string Length(double inches, int w, int d) const { return LengthText(inches, w, d, m_in.metric); }

    // A cell is pushed for every row, timed or not, so cells[i] always matches m_rows[i] and the
    // band's first/last indices.
    HeightBlock Measure(double h) const {
        HeightBlock block;
        block.height = h;
        for (int row : m_rows) {
            const CamLobe& lobe = m_in.Lobe(row);
            LobeCell cell;
            HeightTiming t = TimingAt(lobe, h, m_curve);
            // The cam report leaves valve-measured lobes blank even when the height is reached.
            cell.timed = t.Reached && !(m_cam && lobe.MeasuredOnValve());
            if (cell.timed) {
                cell.exhaust = lobe.Centerline() < 0;
                cell.open = t.Open;
                cell.close = t.Close;
                cell.duration = t.Duration();
                cell.area = AreaUnderCurve(lobe, t.Open, t.Close, m_curve);
                cell.factor = CamFactor(cell.area, h, cell.duration, MaxLift(lobe, m_curve));
                // Overlap is set only when the mate names a loaded lobe; otherwise it stays empty,
                // prints blank and is left out of the spread.
                if (m_in.IsLobe(lobe.Mate)) cell.overlap = OverlapAt(lobe, m_in.Lobe(lobe.Mate), h, m_curve);
                // Same order as kRowKinds, so the index k here matches the row kind.
                const std::array<std::optional<double>, kRowKinds> values{
                    cell.duration, cell.open, cell.close, cell.area, cell.factor, cell.overlap};
                for (int k = 0; k < kRowKinds; ++k) {
                    if (values[static_cast<std::size_t>(k)]) block.spread[static_cast<std::size_t>(k)].Add(*values[static_cast<std::size_t>(k)]);
                }
            }
            block.cells.push_back(cell);
        }
        return block;
    }

    // The column heads number lobes by their position in the tagged list, starting at 1, not by
    // lobe number.
    void BandHeader(int first, int last, bool variance) {
        std::string header(kLabelWidth, ' ');
        std::string underline(kLabelWidth, ' ');
        for (int i = first; i < last; ++i) {
            header += RightAlign("#" + std::to_string(i + 1), kCellWidth);
            underline += "  --------";
        }
        if (variance) {
            header += RightAlign("VARIANCE", kVarianceWidth);
            underline += "  ---------";
        }
        m_r.AddLine(header);
        m_r.AddLine(underline);
    }

    void Band(int first, int last, bool variance, bool ruled) {
        const int rows = static_cast<int>(m_kinds.size());
        // The room asked for covers the rule, the two header lines, a height label and its rows.
        // The rule is drawn only when no new page was started.
        if (ruled && !m_r.PageBreak(3 + 1 + rows)) m_r.AddLine(Rule(m_r.Width));
        BandHeader(first, last, variance);
        for (const HeightBlock& block : m_blocks) {
            // Each height label is kept with its rows; when the check reports a break, the header
            // is repeated on the new page.
            if (m_r.PageBreak(1 + rows)) BandHeader(first, last, variance);
            m_r.AddLine("  " + HeightLabel(block.height, m_in.metric));
            for (int kind : m_kinds) m_r.AddLine(Row(kind, block, first, last, variance));
        }
    }

    std::string Row(int kind, const HeightBlock& block, int first, int last, bool variance) const {
        static constexpr std::array<const char*, kRowKinds> kLabels{" DUR.  ", " OPEN  ", " CLOSE ",
                                                                    " AREA ", " FACTOR", " O'LAP "};
        std::string line = kLabels[static_cast<std::size_t>(kind)];
        for (int i = first; i < last; ++i) line += Cell(kind, block.cells[static_cast<std::size_t>(i)]);
        if (variance) {
            const MinMaxTracker& s = block.spread[static_cast<std::size_t>(kind)];
            // Pads the line to the full band width, so the spread column starts at the same place
            // on every row.
            line = LeftAlign(line, static_cast<std::size_t>(kLabelWidth + kCellWidth * (last - first)));
            std::string spread;
            // Area spread prints as a length in the report's unit, other kinds as plain numbers. A
            // tracker with no values leaves the spread blank.
            if (s.IsSet()) spread = kind == kOptArea ? Length(s.Spread(), 6, 3) : NumberText(s.Spread(), 6, 2);
            line += RightAlign(spread, kVarianceWidth);
        }
        return line;
    }

    std::string Cell(int kind, const LobeCell& c) const {
        if (!c.timed) return kBlankCell;
        switch (kind) {
            case kOptDuration: return NumberText(c.duration, 4, 2) + "   ";
            case kOptOpen: return DCFormat(c.open, c.exhaust, true);
            case kOptClose: return DCFormat(c.close, c.exhaust, false);
            case kOptArea: return Length(c.area, 5, 2) + "  ";
            case kOptFactor: return NumberText(c.factor, 4, 2) + "   ";
            // The default case is the overlap kind, which is blank when the lobe has no mate.
            default: return c.overlap ? NumberText(*c.overlap, 5, 1) + "   " : kBlankCell;
        }
    }

    const ReportInputs& m_in;
    Report& m_r;
    std::vector<int> m_rows;
    bool m_cam;
    int m_curve;
    int m_options;
    std::vector<int> m_kinds;  // the enabled row kinds in order
    std::vector<HeightBlock> m_blocks;
};

}  // namespace

Report ByLiftReport(const ReportInputs& in, int reportNo, const ReportTarget& target) {
    Report r(in.settings, in.stamp);
    // Other report numbers return the Report without Begin or any lines.
    if (reportNo != kReportCamByLift && reportNo != kReportValveByLift) return r;
    r.Begin(reportNo, ReportTitle(reportNo, in.settings), target.device, target.page);
    r.Caption = reportNo == kReportCamByLift ? "Cam Lift by Lift Report" : "Valve Lift by Lift Report";
    r.Comment = target.comment;
    r.Heading();
    std::vector<int> rows = in.TaggedLobes();
    ByLiftLobeInfo(r, in, rows, reportNo == kReportCamByLift, LobeListForm::Summary);
    const HeightGroup group = reportNo == kReportCamByLift ? HeightGroup::ByLiftCam : HeightGroup::ByLiftValve;
    // The hint is only added; the builder still runs and prints the band headers without any
    // height blocks.
    if (!GroupHasHeights(in.settings, group)) {
        r.AddLine(" ");
        for (const std::string& line : NoHeightsHint(group)) r.AddLine(line);
    }
    // rows is moved only after ByLiftLobeInfo has read it.
    ByLiftBuilder(in, reportNo, r, std::move(rows)).Bands();
    r.Finish();
    return r;
}

}  // namespace ridgeline
