/*
 * Builds a lobe details report from one of the stored definitions. Tagged lobes are paired with
 * their mates into rows, and each nonzero column code becomes a column with a four-line heading.
 * Each cell is a figure of the row's intake or exhaust lobe. DetailsReport numbers the files of
 * the tagged lobes and their mates, opens the report, and then drives DetailsBuilder: Files lists
 * the numbered files with optional notes, and Groups packs the columns into groups that fit the
 * wrap width. Inside a group, Value computes each cell, Formatted prints it, and a MinMaxTracker
 * per column gathers the spread for the optional variation footer.
 */
#include "reports/details_report.h"

#include <array>
#include <cmath>
#include <optional>

#include "lobe/lobe_peaks.h"
#include "lobe/lobe_timing.h"
#include "reports/file_numbers.h"
#include "reports/lobe_figures.h"
#include "reports/report_defaults.h"
#include "reports/report_refusal.h"
#include "reports/report_text.h"
#include "reports/report_trackers.h"
#include "util/text.h"

namespace ridgeline {
namespace {

// Row labels take this width (17 characters plus a blank), so Groups starts every group's width
// count here.
constexpr int kLabelWidth = 18;
constexpr int kColumnWidth = 11;

enum class Format { Blank, Number, Length, Centerline, Opening, Closing };

// The two lobes of one row: the intake side and the exhaust side (either may be absent).
struct RowPair {
    const CamLobe* intake = nullptr;
    const CamLobe* exhaust = nullptr;
};

// One column: its code, the side it reads, the quantity (an intake code) and its heading.
struct DetailsColumn {
    int code = 0;
    double lift = 0;
    bool exhaust = false;
    int quantity = 0;  // 1..12 and 22..31 in intake numbering
    Format format = Format::Blank;
    int width = 1, decimals = 2;
    std::array<std::string, 4> heading;
};

DetailsColumn MakeColumn(int code, double lift, bool metric) {
    DetailsColumn c;
    c.code = code;
    c.lift = lift;
    c.exhaust = (code >= 13 && code <= 21) || (code >= 32 && code <= 41);
    c.quantity = code >= 13 && code <= 21 ? code - 9 : code >= 32 && code <= 41 ? code - 10 : code;
    const std::string side = c.exhaust ? "    Exhaust" : "     Intake";
    const std::string liftText = HeightLabel(lift, metric);
    const std::string at = RightAlign(liftText, kColumnWidth);
    const std::string atLift = RightAlign("at " + liftText, kColumnWidth);
    // Sets the format, the four heading lines, and the width and decimal count that LengthText
    // receives; Number columns keep the defaults 1 and 2.
    auto set = [&](Format f, std::array<std::string, 4> h, int w = 1, int d = 2) {
        c.format = f, c.heading = std::move(h), c.width = w, c.decimals = d;
    };
    // Indexes 0..2 name the flank: velocity and jerk use only opening (0) and closing (2), while
    // acceleration also uses the nose (1).
    static constexpr std::array<const char*, 3> kFlank{"    Opening", "       Nose", "    Closing"};
    switch (c.quantity) {
        case 2: set(Format::Number, {"", "", "", "    Overlap"}); break;
        case 3: set(Format::Number, {"", "", "       Lobe", " Separation"}); break;
        case 4: set(Format::Centerline, {"", "", side, "        C/L"}); break;
        case 5: set(Format::Length, {"", "", side, "   Max Lift"}, 1, 4); break;
        case 6: set(Format::Opening, {"", side, "    Open at", at}); break;
        case 7: set(Format::Closing, {"", side, "   Close at", at}); break;
        case 8: set(Format::Number, {"", side, "   Duration", atLift}); break;
        case 9: set(Format::Length, {"", side, "    Area at", at}, 3, 2); break;
        case 10: set(Format::Length, {"", "", side, "     Runout"}, 1, 5); break;
        case 11: set(Format::Number, {"", side, "        Cam", "     Factor"}); break;
        case 12: set(Format::Length, {side, "   Required", "     Lifter", "       Face"}, 3, 4); break;
        case 22: set(Format::Length, {side, "       Base", "     Circle", "     Radius"}, 1, 4); break;
        case 23: set(Format::Number, {side, "    Opening", "   Duration", atLift}); break;
        case 24: set(Format::Number, {side, "    Closing", "   Duration", atLift}); break;
        case 25: case 26:
            set(Format::Length, {side, kFlank[c.quantity == 25 ? 0 : 2], "       Peak", "   Velocity"}, 1, 6);
            break;
        case 27: case 28: case 29:
            set(Format::Length, {side, kFlank[static_cast<std::size_t>(c.quantity - 27)], "       Peak", "       Acc."}, 1, 6);
            break;
        case 30: case 31:
            set(Format::Length, {side, kFlank[c.quantity == 30 ? 0 : 2], "       Peak", "       Jerk"}, 1, 6);
            break;
        default: set(Format::Blank, {"", "", "", ""}); break;
    }
    return c;
}

// A negative crank duration is shifted by one full cycle, e.g. -30 becomes 690; zero and positive
// values pass unchanged.
double PlusTurnWhenNegative(double crank) { return crank < 0 ? crank + 720 : crank; }

class DetailsBuilder {
public:
    DetailsBuilder(const ReportInputs& in, Report& r, const DetailsReportDef& def, const FileNumbers& files)
        : m_in(in), m_r(r), m_def(def), m_files(files), m_curve(def.ValveLift ? kVLift : kCLift) {
        for (int i = 0; i < kDetailsColumns; ++i) {
            int code = def.ColumnItems[static_cast<std::size_t>(i)];
            if (code != 0) m_columns.push_back(MakeColumn(code, def.Lifts[static_cast<std::size_t>(i)], in.metric));
        }
    }

    // With notes enabled, each file shows the notes of the first loaded lobe from that file. The
    // notes are padded or cut to 160 characters and printed as two 80-character lines, each
    // skipped when blank, followed by a blank line.
    void Files() {
        m_r.AddLine("  #  Files");
        m_r.AddLine(" --  " + Rule(m_r.Width - 5));
        for (int f = 1; f <= m_files.Count(); ++f) {
            m_r.AddLine(RightAlign(std::to_string(f), 3) + "  " + m_files.File(f));
            if (!m_in.settings.IncludeNotes) continue;
            const CamLobe* first = FirstLobeOf(f);
            std::string notes = first ? first->FullLineNotes() : "";
            notes.resize(160, ' ');
            for (int part = 0; part < 2; ++part) {
                std::string chunk = notes.substr(static_cast<std::size_t>(part * 80), 80);
                if (!IsBlankText(chunk)) m_r.AddLine(m_r.NotesIndent(5) + chunk);
            }
            m_r.AddLine("");
        }
        m_r.AddLine(Rule(m_r.Width));
    }

    // Greedy packing: a column starts a new group when adding it would pass WrapWidth, unless the
    // current group is still empty, so every group holds at least one column. With WrapWidth 80
    // the width runs 29, 40, 51, 62, 73; a sixth column would reach 84 and starts the next group,
    // giving five columns per group.
    void Groups(const std::vector<RowPair>& pairs) {
        // Columns into groups no wider than WrapWidth (at least one column a group).
        std::vector<std::pair<std::size_t, std::size_t>> groups;
        int width = kLabelWidth;
        std::size_t start = 0;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            if (width + kColumnWidth > m_r.WrapWidth && i > start) {
                groups.emplace_back(start, i);
                start = i;
                width = kLabelWidth;
            }
            width += kColumnWidth;
        }
        groups.emplace_back(start, m_columns.size());
        // Rows per group: one per pair, plus one for the variation footer when it is enabled.
        const int rows = static_cast<int>(pairs.size()) + (m_def.VariationFooter ? 1 : 0);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            // Every later group asks for room for its headings and rows; when no new page is
            // started, a blank line and a rule of '=' set it off from the previous group.
            if (g > 0 && !m_r.PageBreak(7 + rows)) {
                m_r.AddLine("");
                m_r.AddLine(Rule(m_r.Width, '='));
            }
            Group(groups[g].first, groups[g].second, pairs);
        }
    }

    // Turns tagged lobe positions into rows. A lobe already placed as another's mate (or repeated)
    // is skipped, so a tagged intake and its tagged exhaust mate share one row. A positive
    // LobeNumber puts the lobe on the intake side and its loaded mate on the exhaust side;
    // otherwise the roles swap, and a mate that is not loaded leaves that side null.
    std::vector<RowPair> Pairs(const std::vector<int>& rows) const {
        std::vector<RowPair> pairs;
        // Sized LobeCount()+1 because lobe positions are 1-based.
        std::vector<bool> printed(static_cast<std::size_t>(m_in.LobeCount()) + 1, false);
        for (int row : rows) {
            if (printed[static_cast<std::size_t>(row)]) continue;
            const CamLobe& lobe = m_in.Lobe(row);
            printed[static_cast<std::size_t>(row)] = true;
            const CamLobe* mate = nullptr;
            if (m_in.IsLobe(lobe.Mate)) {
                mate = &m_in.Lobe(lobe.Mate);
                printed[static_cast<std::size_t>(lobe.Mate)] = true;
            }
            RowPair pair;
            if (lobe.LobeNumber > 0) pair.intake = &lobe, pair.exhaust = mate;
            else pair.intake = mate, pair.exhaust = &lobe;
            pairs.push_back(pair);
        }
        return pairs;
    }

private:
    // Searches all loaded lobes, not only the tagged ones, for the first whose file has this
    // number; nullptr when none, which leaves the notes empty.
    const CamLobe* FirstLobeOf(int file) const {
        for (int n = 1; n <= m_in.LobeCount(); ++n) {
            if (m_files.NumberOf(m_in.Lobe(n)) == file) return &m_in.Lobe(n);
        }
        return nullptr;
    }

    // Prints the half-open column range [first, last). Heading lines that are blank across the
    // whole group are dropped, then one line is printed per pair, then optionally the footer built
    // from the same per-column trackers.
    void Group(std::size_t first, std::size_t last, const std::vector<RowPair>& pairs) {
        std::array<std::string, 5> lines{std::string(18, ' '), std::string(18, ' '), std::string(18, ' '),
                                         "       Lobes      ", " -----------------"};
        for (std::size_t i = first; i < last; ++i) {
            for (std::size_t h = 0; h < 4; ++h) lines[h] += RightAlign(m_columns[i].heading[h], kColumnWidth);
            lines[4] += " ----------";
        }
        for (const auto& line : lines) {
            if (!IsBlankText(line)) m_r.AddLine(line);
        }
        // One tracker per column of the group; cells without a value stay blank and do not count
        // toward the spread.
        std::vector<MinMaxTracker> spread(last - first);
        for (const RowPair& pair : pairs) {
            std::string line = LeftAlign(RowLabel(pair), 17) + " ";
            for (std::size_t i = first; i < last; ++i) {
                const DetailsColumn& c = m_columns[i];
                std::optional<double> v = Value(c, pair);
                if (v) spread[i - first].Add(*v);
                line += RightAlign(v ? Formatted(c, *v) : "", kColumnWidth);
            }
            m_r.AddLine(line);
        }
        if (!m_def.VariationFooter) return;
        m_r.AddLine("");
        std::string footer = " Variation        ";
        for (std::size_t i = first; i < last; ++i) {
            const MinMaxTracker& s = spread[i - first];
            // A column with no value in any row gets a blank footer cell.
            footer += RightAlign(s.IsSet() ? SpreadText(m_columns[i], s.Spread()) : "", kColumnWidth);
        }
        m_r.AddLine(footer);
    }

    // When the two lobes carry opposite lobe numbers and come from the same file, the row is named
    // "Cylinder" plus the exhaust name without its first character. Otherwise the names of the
    // lobes present, each with its file prefix, are joined by a comma; the prefix is empty when
    // only one file is numbered.
    std::string RowLabel(const RowPair& pair) const {
        if (pair.intake && pair.exhaust && pair.intake->LobeNumber == -pair.exhaust->LobeNumber &&
            m_files.NumberOf(*pair.intake) == m_files.NumberOf(*pair.exhaust))
            return m_files.Prefix(*pair.exhaust, " ") + "Cylinder " + pair.exhaust->LobeName().substr(1);
        std::string label;
        for (const CamLobe* lobe : {pair.intake, pair.exhaust}) {
            if (!lobe) continue;
            if (!label.empty()) label += ", ";
            label += m_files.Prefix(*lobe, " ") + lobe->LobeName();
        }
        return label;
    }

    // Overlap and lobe separation (quantities 2 and 3) need both lobes of the row. Every other
    // quantity reads only the side the column chooses, and an absent lobe or a Blank column gives
    // no value. Quantities 6..9, 11, 23 and 24 depend on where the curve crosses the column's
    // lift, and give no value when that lift is not reached.
    std::optional<double> Value(const DetailsColumn& c, const RowPair& pair) const {
        const CamLobe* lobe = c.exhaust ? pair.exhaust : pair.intake;
        float open = 0, nose = 0, close = 0;
        switch (c.quantity) {
            case 2:
                if (!pair.intake || !pair.exhaust) return std::nullopt;
                return OverlapAt(*pair.intake, *pair.exhaust, c.lift, m_curve);
            case 3:
                if (!pair.intake || !pair.exhaust) return std::nullopt;
                // Half the centerline difference regardless of order, e.g. 106 and 326 give 110.
                return std::fabs(pair.intake->Centerline() - pair.exhaust->Centerline()) / 2;
            default: break;
        }
        if (!lobe || c.format == Format::Blank) return std::nullopt;
        switch (c.quantity) {
            case 4: return lobe->Centerline();
            case 5: return MaxLift(*lobe, m_curve);
            case 10: return lobe->BCRunout;
            case 12: return MinimumFollowerDiameter(*lobe);
            case 22: return lobe->MeasurementBaseCircleRadius;
            case 25: case 26:
                // VelPeaks, AccPeaks and JerkPeaks receive the curve one, two and three past
                // m_curve respectively.
                VelPeaks(*lobe, open, close, m_curve + 1);
                return c.quantity == 25 ? open : close;
            case 27: case 28: case 29:
                AccPeaks(*lobe, open, nose, close, m_curve + 2);
                return c.quantity == 27 ? open : c.quantity == 28 ? nose : close;
            case 30: case 31:
                JerkPeaks(*lobe, open, close, m_curve + 3);
                return c.quantity == 30 ? open : close;
            default: break;
        }
        HeightTiming t = TimingAt(*lobe, c.lift, m_curve);
        if (!t.Reached) return std::nullopt;
        switch (c.quantity) {
            case 6: return t.Open;
            case 7: return t.Close;
            // Duration is 2 x (Close - Open) in crank degrees, e.g. Open -60 and Close 70 give
            // 260.
            case 8: return PlusTurnWhenNegative(t.Duration());
            case 9: return AreaUnderCurve(*lobe, t.Open, t.Close, m_curve);
            case 11:
                // Uses the area between the two crossings, the column's lift, the crank duration
                // and the lobe's peak lift; CamFactor gives 0 when its divisor is 0.
                return CamFactor(AreaUnderCurve(*lobe, t.Open, t.Close, m_curve), c.lift, t.Duration(), MaxLift(*lobe, m_curve));
            // Opening duration is the centerline minus twice the opening cam angle, e.g.
            // centerline 110 and Open -20 give 150; the closing duration mirrors it with the
            // closing angle.
            case 23: return PlusTurnWhenNegative(lobe->Centerline() - 2 * t.Open);
            case 24: return PlusTurnWhenNegative(2 * t.Close - lobe->Centerline());
            default: return std::nullopt;
        }
    }

    // Blank columns, and any other unlisted format, print nothing.
    std::string Formatted(const DetailsColumn& c, double v) const {
        switch (c.format) {
            case Format::Length: return LengthText(v, c.width, c.decimals, m_in.metric);
            case Format::Centerline: return CLFormat(v, false);
            case Format::Opening: return DCFormat(v, c.exhaust, true);
            case Format::Closing: return DCFormat(v, c.exhaust, false);
            case Format::Number: return NumberText(v, 5, 2);
            default: return "";
        }
    }

    // Timing columns hold cam angles and centerline columns crank degrees; both spread as numbers.
    std::string SpreadText(const DetailsColumn& c, double spread) const {
        if (c.format == Format::Length) return LengthText(spread, c.width, c.decimals, m_in.metric);
        return NumberText(spread, 5, 2);
    }

    const ReportInputs& m_in;
    Report& m_r;
    const DetailsReportDef& m_def;
    const FileNumbers& m_files;
    int m_curve;
    std::vector<DetailsColumn> m_columns;
};

// Tagged lobes and their loaded mates, in the order their files are numbered.
std::vector<int> WithMates(const ReportInputs& in, const std::vector<int>& rows) {
    std::vector<int> all;
    for (int row : rows) {
        all.push_back(row);
        if (in.IsLobe(in.Lobe(row).Mate)) all.push_back(in.Lobe(row).Mate);
    }
    return all;
}

}  // namespace

Report DetailsReport(const ReportInputs& in, int index, const ReportTarget& target) {
    Report r(in.settings, in.stamp);
    // Out-of-range indexes return before any caption or report number is set.
    if (index < 0 || index >= kDetailsReportCount) return r;
    const DetailsReportDef& def = in.settings.DetailsDefs[static_cast<std::size_t>(index)];
    // Caption and report number are set before the tagged-lobe check, so a refused report still
    // carries them.
    r.Caption = DefinitionTitle(def.Title, index);
    r.ReportNo = kReportDetailsFirst + index;
    std::vector<int> rows = in.TaggedLobes();
    if (rows.empty()) {
        RefuseReport(r, in.ui, kNoLobesTagged);
        return r;
    }
    // Files are numbered before Files and RowLabel run, and include mate files because rows also
    // show mates.
    FileNumbers files(in, WithMates(in, rows));
    r.Begin(kReportDetailsFirst + index, ReportTitle(kReportDetailsFirst + index, in.settings), target.device,
            target.page);
    r.Comment = target.comment;
    r.Heading();
    DetailsBuilder builder(in, r, def, files);
    builder.Files();
    // Pairs starts from the tagged positions rather than from WithMates, so every row begins from
    // a tagged lobe.
    builder.Groups(builder.Pairs(rows));
    r.Finish();
    return r;
}

}  // namespace ridgeline
