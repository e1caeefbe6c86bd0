/*
 * Builds a user-defined table with one row per angle step and the columns set by one CustomDefs
 * entry. Layout turns the definition's codes into 11-character sub-columns: one per tagged lobe
 * for each content code, and one for any other code. It groups them so each group fits the wrap
 * width. CustomBuilder computes every row's cells once in layout order, so a statistic column sums
 * up the run of content values before it. It then prints group after group, each with its own
 * three-line header and all rows. A report with no tagged lobes is refused.
 */
#include "reports/custom_report.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lobe/lobe_timing.h"
#include "reports/lobe_list_info.h"
#include "reports/report_defaults.h"
#include "reports/report_refusal.h"
#include "reports/report_text.h"
#include "reports/report_trackers.h"
#include "util/numbers.h"
#include "util/text.h"

namespace ridgeline {
namespace {

constexpr int kAngleWidth = 7;
constexpr int kCellWidth = 11;
constexpr int kGap = 3;

// Codes 1–12 repeat once per tagged lobe; 1–4 are cam motion, 5–8 valve motion, and 9–12 the other
// per-lobe values.
bool IsContent(int code) { return code >= 1 && code <= 12; }
bool IsStatistic(int code) { return code == kCustomTotal || code == kCustomAverage || code == kCustomVariance; }
bool IsValveContent(int code) { return code >= 5 && code <= 8; }

// One 11-character column of the table: blank, statistic, or one lobe's values of a content code.
struct SubColumn {
    int code = 0;
    int lobe = -1;  // index into the tagged lobes for content, -1 otherwise
    // Three spaces are printed before this column to set off a content run from what precedes it
    // in the group.
    bool gap = false;
    // Statistic columns inherit the decimals of the latest content code, so they format like the
    // run they sum up.
    int decimals = 0;
    int group = 0;
};

// Running record of a row: the latest run of content values (sum, smallest, largest).
struct RowRecord {
    MinMaxTracker range;
    double sum = 0;
    int code = 0;  // content code of the run
    // Clears the range and the sum, then keeps the new run's code for formatting statistics.
    void Restart(int runCode) { *this = RowRecord{}, code = runCode; }
    void Add(double v) { range.Add(v), sum += v; }
};

std::vector<SubColumn> Layout(const CustomReportDef& def, int lobes, int wrapWidth) {
    // Codes after the last positive one are dropped. A zero code before it still takes a blank
    // column, and negative codes are skipped.
    int last = 0;
    for (int i = 0; i < kCustomColumns; ++i) {
        if (def.CustomColumns[static_cast<std::size_t>(i)] > 0) last = i + 1;
    }
    std::vector<SubColumn> columns;
    int group = 0, used = kAngleWidth, decimals = 0;
    auto newGroup = [&](int width) { ++group, used = width; };
    for (int i = 0; i < last; ++i) {
        const int code = def.CustomColumns[static_cast<std::size_t>(i)];
        if (code < 0) continue;  // not used
        if (!IsContent(code)) {
            // A non-content column that no longer fits starts a new group already counting itself.
            if (wrapWidth < used + kCellWidth) newGroup(kAngleWidth + kCellWidth);
            else used += kCellWidth;
            columns.push_back({code, -1, false, decimals, group});
            continue;
        }
        // Codes 1 and 5 (the lift codes) get 6 decimals and others 7; Value prints 8 − decimals
        // digits before the point.
        decimals = code == 1 || code == 5 ? 6 : 7;
        bool gap = false;
        // Any content run that is not first in its group is set off by a gap.
        if (used > kAngleWidth) gap = true, used += kGap;
        // The whole run moves to a fresh group when it fits there but not in the current one. At
        // width 80, 6 lobes take 7 + 66 = 73, so a run arriving with 40 used (40 + 3 + 66 > 80)
        // moves.
        if (wrapWidth < used + kCellWidth * lobes && wrapWidth >= kCellWidth * lobes + kAngleWidth) {
            newGroup(kAngleWidth);
            gap = false;
        }
        for (int k = 0; k < lobes; ++k) {
            bool withGap = gap && k == 0;
            if (wrapWidth >= used + kCellWidth) {
                used += kCellWidth;
            } else {
                // When a run fits in no group, lobes spill one by one. At width 80, 10 lobes fill
                // 6 columns (7 + 66 = 73), and the seventh starts a new group with used = 18.
                newGroup(kAngleWidth + kCellWidth);
                withGap = false;
            }
            columns.push_back({code, k, withGap, decimals, group});
        }
    }
    return columns;
}

const char* GroupWord(int code) {
    if (code >= 1 && code <= 4) return "Cam";
    if (IsValveContent(code)) return "Valve";
    if (code == 11) return "Pressure";
    if (code == 12) return "Radius of";
    return "";
}

const char* KindWord(int code) {
    static constexpr const char* kMotion[4] = {"Lift", "Vel", "Acc", "Jerk"};
    // The four motion kinds cycle; code 6 gives index 1, "Vel", under the "Valve" group word.
    if (code >= 1 && code <= 8) return kMotion[(code - 1) % 4];
    switch (code) {
        case 9: return "Runout";
        case 10: return "Deviation";
        case 11: return "Angle";
        case 12: return "Curvature";
        case kCustomTotal: return "Total";
        case kCustomAverage: return "Average";
        case kCustomVariance: return "Variance";
        default: return "";
    }
}

class CustomBuilder {
public:
    // rows is held by reference and must outlive the builder, as the local vector in CustomReport
    // does.
    CustomBuilder(const ReportInputs& in, Report& r, const CustomReportDef& def, const std::vector<int>& rows)
        : m_in(in), m_r(r), m_def(def), m_rows(rows),
          m_columns(Layout(def, static_cast<int>(rows.size()), r.WrapWidth)),
          m_crank(def.CrankDegrees),
          m_wholeStep(static_cast<long>(std::nearbyint(10.0 * def.DegStep)) % 10 == 0) {
        for (const SubColumn& c : m_columns) {
            if (IsContent(c.code)) (IsValveContent(c.code) ? m_hasValve : m_hasCam) = true;
        }
    }

    // The lobe list shows cam centerlines only when there are cam columns and no valve columns.
    bool CamCenterline() const { return m_hasCam && !m_hasValve; }

    void Table() {
        const auto [start, end] = AngleRange();
        // Angles run on a scale where one cam degree is 2 units. Crank output prints them as they
        // are, and cam output halves them (v = 2). In cam mode with step 1, w = 2, and the angle
        // −360 prints as −180.
        const double v = m_crank ? 1 : 2;
        double w = m_def.DegStep * v;
        // A zero step falls back to 2 units so the walk still advances.
        if (w == 0) w = 2;
        // Every row's cells are found once, walking the sub-columns in layout order (the running
        // record of statistics follows that order), then printed group by group.
        std::vector<TableRow> rows;
        for (long i = 0;; ++i) {
            const double a = start + static_cast<double>(i) * w;
            // Besides the end angle, the walk stops after 100000 steps.
            if (a > end || i > 100000) break;
            // Spans from AngleRange can run past 360; those angles wrap back by 720.
            rows.push_back(Cells(a > 360 ? a - 720 : a, v));
        }
        const int groups = m_columns.empty() ? 1 : m_columns.back().group + 1;
        for (int g = 0; g < groups; ++g) {
            if (g > 0) {
                // A later group needs room for its rule, three header lines and one row; the first
                // needs one line less.
                m_r.PageBreak(5);
                m_r.AddLine(Rule(m_r.Width));
            } else {
                m_r.PageBreak(4);
            }
            GroupHeader(g);
            for (const TableRow& row : rows) {
                if (m_r.PageBreak(1)) GroupHeader(g);
                std::string line = row.angle + " ";
                for (std::size_t i = 0; i < m_columns.size(); ++i) {
                    if (m_columns[i].group != g) continue;
                    if (m_columns[i].gap) line += "   ";
                    line += RightAlign(row.cells[i], kCellWidth);
                }
                // Blank cells at the end of a line are trimmed off.
                m_r.AddLine(TrimRight(line));
            }
        }
    }

private:
    std::pair<int, int> AngleRange() const {
        // Without base-circle exclusion the table covers the full −360 to 360.
        if (!m_def.ExcludeBaseCircle) return {-360, 360};
        int lowest = std::numeric_limits<int>::max(), highest = std::numeric_limits<int>::min();
        auto span = [&](double open, double close) {
            // Each span widens open and close by one degree, then doubles to table units. Open −20
            // and close 50 give −42 to 102. Spans are wrapped into range, and the table covers the
            // lowest start to the highest end over all lobes.
            int s = static_cast<int>(std::nearbyint(2 * (open - 1)));
            int e = static_cast<int>(std::nearbyint(2 * (close + 1)));
            if (s < -360) s += 720;
            if (e > 360) e -= 720;
            if (e < s) e += 720;
            lowest = std::min(lowest, s);
            highest = std::max(highest, e);
        };
        for (int row : m_rows) {
            const CamLobe& lobe = m_in.Lobe(row);
            if (m_hasValve) span(lobe.ValveOpenDeg, lobe.ValveCloseDeg);
            // Cam timing is used when there are cam columns, or when there are no valve columns.
            if (m_hasCam || !m_hasValve) span(OpenDeg(lobe), CloseDeg(lobe));
        }
        return {lowest, highest};
    }

    void GroupHeader(int g) {
        std::string l1(kAngleWidth, ' ');
        std::string l2 = m_crank ? " Crank " : "   Cam ";
        std::string l3 = "   Deg ";
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const SubColumn& c = m_columns[i];
            if (c.group != g) continue;
            if (c.gap) l1 += "   ", l2 += "   ", l3 += "   ";
            const int before = i == 0 ? 0 : m_columns[i - 1].code;
            l1 += RightAlign(c.code != before ? GroupWord(c.code) : "", kCellWidth);
            l2 += RightAlign(c.code != before ? KindWord(c.code) : "", kCellWidth);
            l3 += RightAlign(c.lobe >= 0 ? "No. " + std::to_string(c.lobe + 1) : "", kCellWidth);
        }
        m_r.AddLine(TrimRight(l1));
        m_r.AddLine(TrimRight(l2));
        m_r.AddLine(TrimRight(l3));
    }

    std::string AngleText(double angle, double v) const {
        // Whole steps print as integers, other steps with one decimal.
        return m_wholeStep ? NumberText(angle / v, 6, 0) : NumberText(angle / v, 4, 1);
    }

    std::string Value(int code, int decimals, double value) const {
        // Code 11 is printed as a plain number; all other codes print as lengths in the report's
        // unit.
        if (code == 11) return NumberText(value, 8 - decimals, decimals);
        return LengthText(value, 8 - decimals, decimals, m_in.metric);
    }

    struct TableRow {
        std::string angle;
        std::vector<std::string> cells;  // per sub-column, in layout order
    };

    TableRow Cells(double angle, double v) const {
        TableRow row{AngleText(angle, v), {}};
        const double used = SafeDouble(row.angle) * v;  // the values belong to the printed angle
        RowRecord record;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const SubColumn& c = m_columns[i];
            const int before = i == 0 ? 0 : m_columns[i - 1].code;
            std::string cell;
            if (IsContent(c.code)) {
                // Runs are split by a change of code, so a definition that repeats a code with no
                // column between makes one run twice as long.
                if (c.code != before) record.Restart(c.code);
                const CamLobe& lobe = m_in.Lobe(m_rows[static_cast<std::size_t>(c.lobe)]);
                // The lookup angle is in cam degrees, half the table units.
                const double value = lobe.CamDataSValue(c.code, used / 2);
                record.Add(value);
                cell = Value(c.code, c.decimals, value);
            } else if (IsStatistic(c.code) && record.range.IsSet()) {
                // Total is the sum, Average divides by the tagged-lobe count, and Variance is the
                // largest minus the smallest value. A statistic with no earlier content stays
                // blank.
                const double stat = c.code == kCustomTotal     ? record.sum
                                    : c.code == kCustomAverage ? record.sum / static_cast<double>(m_rows.size())
                                                               : record.range.Spread();
                // Formatted by the run's code, so units and pressure-angle handling match the
                // values.
                cell = Value(record.code, c.decimals, stat);
            }
            row.cells.push_back(std::move(cell));
        }
        return row;
    }

    const ReportInputs& m_in;
    Report& m_r;
    const CustomReportDef& m_def;
    const std::vector<int>& m_rows;
    std::vector<SubColumn> m_columns;
    bool m_crank;
    bool m_wholeStep;
    bool m_hasCam = false;
    bool m_hasValve = false;
};

}  // namespace

Report CustomReport(const ReportInputs& in, int index, const ReportTarget& target) {
    Report r(in.settings, in.stamp);
    if (index < 0 || index >= kCustomReportCount) return r;
    const CustomReportDef& def = in.settings.CustomDefs[static_cast<std::size_t>(index)];
    // Caption and number are set before any refusal, so a refused report still carries them.
    r.Caption = DefinitionTitle(def.Title, index);
    r.ReportNo = kReportCustomFirst + index;
    std::vector<int> rows = in.TaggedLobes();
    if (rows.empty()) {
        RefuseReport(r, in.ui, kNoLobesTagged);
        return r;
    }
    r.Begin(kReportCustomFirst + index, ReportTitle(kReportCustomFirst + index, in.settings), target.device,
            target.page);
    r.Comment = target.comment;
    // Built before the lobe list, because ByLiftLobeInfo needs CamCenterline from it.
    CustomBuilder builder(in, r, def, rows);
    r.Heading();
    ByLiftLobeInfo(r, in, rows, builder.CamCenterline(), LobeListForm::Summary);
    builder.Table();
    r.Finish();
    return r;
}

}  // namespace ridgeline
