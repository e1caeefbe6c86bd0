/*
 * Builds the analysis reports. From one user definition, it lists the files holding the tagged
 * lobes and prints a heading row for the chosen statistic columns. It then prints one line for
 * each chosen line code, giving the minimum, maximum, average and spread of that quantity over the
 * lobes that count for the line. KindOf turns a line code into a LineKind, Value computes a lobe's
 * figure, and Formatted and Spread print it. AnalysisReport refuses the report when nothing is
 * tagged; otherwise it runs Begin and Heading, then the builder's Files, Header and Lines, then
 * Finish.
 */
#include "reports/analysis_report.h"

#include <algorithm>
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

// Which lobes a line counts: intake (positive LobeNumber), exhaust (negative), lobes whose Mate
// passes m_in.IsLobe, or all.
enum class Side { All, Intake, Exhaust, WithMate };
// How Formatted prints a statistic; Opening and Closing values arrive doubled from Value and are
// halved there.
enum class Format { Number, Length, Centerline, Opening, Closing };

// What a line code reports: its label, whether the label carries the line's lift, which lobes
// count, how its statistics are printed, and how its value is found.
struct LineKind {
    const char* label = "";
    bool withLift = false;
    Side side = Side::All;
    Format format = Format::Number;
    int decimals = 2;  // lengths
    bool reversed = false;  // statistics on the value with its sign reversed (nose accelerations)
    int quantity = 0;       // see Value()
};

// Quantities, shared by intake and exhaust codes.
enum Quantity : int {
    // Starts at 1, so 0, the LineKind default, matches no quantity and Value gives nullopt for it.
    kOverlap = 1, kRunout, kSeparation, kCenterline, kOpen, kClose, kDuration, kArea, kFactor, kBcRadius,
    kOpenDur, kCloseDur, kVelOpen, kVelClose, kAccOpen, kAccNose, kAccClose, kJerkOpen, kJerkClose,
};

// Codes 2..36 map to line kinds; 0 and 1 are handled in Lines, and any other code gives nullopt
// and no line. timing() makes the label carry the lift; plain() does not.
std::optional<LineKind> KindOf(int code) {
    auto timing = [](const char* label, Side side, Format format, int quantity, int decimals = 2) {
        // Aggregate order follows the LineKind fields: decimals comes before reversed and
        // quantity.
        return LineKind{label, true, side, format, decimals, false, quantity};
    };
    auto plain = [](const char* label, Side side, Format format, int quantity, int decimals = 2, bool reversed = false) {
        return LineKind{label, false, side, format, decimals, reversed, quantity};
    };
    const Side in = Side::Intake, ex = Side::Exhaust;
    switch (code) {
        // Overlap and separation read the mate, so they count only lobes whose mate passes IsLobe.
        case 2: return timing("Overlap     ", Side::WithMate, Format::Number, kOverlap);
        case 3: return plain("Runout", Side::All, Format::Length, kRunout, 5);
        case 4: return plain("Lobe Separation", Side::WithMate, Format::Number, kSeparation);
        case 5: return plain("Int Centerline", in, Format::Centerline, kCenterline);
        case 6: return timing("Int Open    ", in, Format::Opening, kOpen);
        case 7: return timing("Int Close   ", in, Format::Closing, kClose);
        case 8: return timing("Int Duration", in, Format::Number, kDuration);
        case 9: return timing("Int Area    ", in, Format::Length, kArea, 2);
        case 10: return timing("Int Factor  ", in, Format::Number, kFactor);
        case 11: return plain("Exh Centerline", ex, Format::Centerline, kCenterline);
        case 12: return timing("Exh Open    ", ex, Format::Opening, kOpen);
        case 13: return timing("Exh Close   ", ex, Format::Closing, kClose);
        case 14: return timing("Exh Duration", ex, Format::Number, kDuration);
        case 15: return timing("Exh Area    ", ex, Format::Length, kArea, 2);
        case 16: return timing("Exh Factor  ", ex, Format::Number, kFactor);
        case 17: return plain("Int BC Radius", in, Format::Length, kBcRadius, 4);
        case 18: return timing("Int Open Dur", in, Format::Number, kOpenDur);
        case 19: return timing("Int Close Dur", in, Format::Number, kCloseDur);
        case 20: return plain("Int Open Vel", in, Format::Length, kVelOpen, 6);
        case 21: return plain("Int Peak Close Vel", in, Format::Length, kVelClose, 6);
        case 22: return plain("Int Peak Open Acc", in, Format::Length, kAccOpen, 6);
        case 23: return plain("Int Peak Nose Acc", in, Format::Length, kAccNose, 6, true);
        case 24: return plain("Int Peak Close Acc", in, Format::Length, kAccClose, 6);
        case 25: return plain("Int Peak Open Jerk", in, Format::Length, kJerkOpen, 6);
        case 26: return plain("Int Peak Close Jerk", in, Format::Length, kJerkClose, 6);
        case 27: return plain("Exh BC Radius", ex, Format::Length, kBcRadius, 4);
        case 28: return timing("Exh Open Dur", ex, Format::Number, kOpenDur);
        case 29: return timing("Exh Close Dur", ex, Format::Number, kCloseDur);
        case 30: return plain("Exh Peak Open Vel", ex, Format::Length, kVelOpen, 6);
        case 31: return plain("Exh Peak Close Vel", ex, Format::Length, kVelClose, 6);
        case 32: return plain("Exh Peak Open Acc", ex, Format::Length, kAccOpen, 6);
        case 33: return plain("Exh Peak Nose Acc", ex, Format::Length, kAccNose, 6, true);
        case 34: return plain("Exh Peak Close Acc", ex, Format::Length, kAccClose, 6);
        case 35: return plain("Exh Peak Open Jerk", ex, Format::Length, kJerkOpen, 6);
        case 36: return plain("Exh Peak Close Jerk", ex, Format::Length, kJerkClose, 6);
        default: return std::nullopt;
    }
}

// Label column width before LabelWidth may widen it for metric heights.
constexpr std::size_t kLabelWidth = 21;

// Adds 720 once to a negative value: -30 becomes 690, and 40 stays 40.
double PlusTurnWhenNegative(double crank) { return crank < 0 ? crank + 720 : crank; }

class AnalysisBuilder {
public:
    AnalysisBuilder(const ReportInputs& in, Report& r, const AnalysisReportDef& def, const std::vector<int>& rows,
                    const FileNumbers& files)
        : m_in(in), m_r(r), m_def(def), m_rows(rows), m_files(files), m_curve(def.ValveLift ? kVLift : kCLift),
          m_labelWidth(LabelWidth()) {}

    void Files() {
        m_r.AddLine("  #   LOBES");
        // The " --  " prefix is 5 characters, so the rule makes the line exactly m_r.Width wide.
        m_r.AddLine(" --  " + Rule(m_r.Width - 5));
        for (int f = 1; f <= m_files.Count(); ++f) FileLine(f);
        m_r.AddLine(Rule(m_r.Width));
    }

    void Header() {
        static constexpr const char* kTitles[5] = {"          ", "            Minimum", "            Maximum",
                                                   "     Average", "   Variance"};
        static constexpr const char* kRules[5] = {"          ", "  -----------------", "  -----------------",
                                                  "   ---------", "   --------"};
        // Both rows start with m_labelWidth + 1 blanks, matching the leading space and label
        // column of each Line, so headings stand over their figures.
        std::string title(m_labelWidth + 1, ' '), rule(m_labelWidth + 1, ' ');
        for (auto column : m_def.StatColumns) {
            // An out-of-range column falls back to column 0, a 10-blank heading, matching the 10
            // spaces Line prints for it.
            int c = column >= 0 && column <= 4 ? column : 0;
            title += kTitles[c];
            rule += kRules[c];
        }
        m_r.AddLine(title);
        m_r.AddLine(rule);
    }

    void Lines() {
        for (int i = 0; i < kAnalysisLines; ++i) {
            const int code = m_def.Lines[static_cast<std::size_t>(i)];
            if (code == 0) continue;
            // PageBreak(1) runs before the code is examined, even for a code KindOf then rejects.
            m_r.PageBreak(1);
            if (code == 1) {
                m_r.AddLine("");
                continue;
            }
            auto kind = KindOf(code);
            if (!kind) continue;
            // Lifts is indexed like Lines, so each slot has its own lift.
            m_r.AddLine(Line(*kind, m_def.Lifts[static_cast<std::size_t>(i)]));
        }
    }

private:
    // Lists, in row order, the tagged lobes whose file number is f; `first` keeps the first of
    // them to supply the notes.
    void FileLine(int f) {
        std::string line = RightAlign(std::to_string(f), 3) + "  ";
        const CamLobe* first = nullptr;
        bool any = false;
        for (int row : m_rows) {
            const CamLobe& lobe = m_in.Lobe(row);
            if (m_files.NumberOf(lobe) != f) continue;
            if (!first) first = &lobe;
            line += (any ? "," : "") + TrimRight(lobe.LobeName());
            any = true;
        }
        const std::string from = "  from  " + m_files.File(f);
        // With Limit80, a line that would pass 80 columns with its "from" part is split: names
        // first, then the source on a line indented by three spaces.
        if (m_in.settings.Limit80 && line.size() + from.size() > 80) {
            m_r.PageBreak(1);
            m_r.AddLine(line);
            line = "   ";
        }
        m_r.PageBreak(1);
        m_r.AddLine(line + from);
        if (m_in.settings.IncludeNotes && first) {
            std::string notes = first->FullLineNotes();
            // Notes are padded or cut to exactly 160 characters and printed as two 80-character
            // lines, each only if not blank. A 100-character note gives one full line and a second
            // line holding 20 characters and 60 blanks.
            notes.resize(160, ' ');
            for (int part = 0; part < 2; ++part) {
                std::string chunk = notes.substr(static_cast<std::size_t>(part * 80), 80);
                if (!IsBlankText(chunk)) m_r.AddLine(chunk);
            }
            m_r.AddLine("");
        }
    }

    bool Counts(const LineKind& kind, const CamLobe& lobe) const {
        switch (kind.side) {
            case Side::Intake: return lobe.LobeNumber > 0;
            case Side::Exhaust: return lobe.LobeNumber < 0;
            case Side::WithMate: return m_in.IsLobe(lobe.Mate);
            default: return true;
        }
    }

    // Quantities that do not depend on lift return from the first switch. Overlap is handled
    // before the timing because it needs the mate. The rest need the timing at `lift`, and a lift
    // the lobe never reaches gives nullopt, which leaves that lobe out of the statistics.
    std::optional<double> Value(const LineKind& kind, const CamLobe& lobe, double lift) const {
        float open = 0, nose = 0, close = 0;
        switch (kind.quantity) {
            case kRunout: return lobe.BCRunout;
            // Half the absolute difference of the centerlines: 108 and 112 give 2. Counts has
            // already required the mate to pass IsLobe.
            case kSeparation: return std::fabs(lobe.Centerline() - m_in.Lobe(lobe.Mate).Centerline()) / 2;
            case kCenterline: return lobe.Centerline();
            case kBcRadius: return lobe.MeasurementBaseCircleRadius;
            case kVelOpen: case kVelClose:
                VelPeaks(lobe, open, close, m_curve + 1);
                return kind.quantity == kVelOpen ? open : close;
            case kAccOpen: case kAccNose: case kAccClose:
                AccPeaks(lobe, open, nose, close, m_curve + 2);
                return kind.quantity == kAccOpen ? open : kind.quantity == kAccNose ? nose : close;
            case kJerkOpen: case kJerkClose:
                JerkPeaks(lobe, open, close, m_curve + 3);
                return kind.quantity == kJerkOpen ? open : close;
            default: break;
        }
        if (kind.quantity == kOverlap) return OverlapAt(lobe, m_in.Lobe(lobe.Mate), lift, m_curve);
        HeightTiming t = TimingAt(lobe, lift, m_curve);
        if (!t.Reached) return std::nullopt;
        switch (kind.quantity) {
            // Open and close are doubled here and halved again in Formatted, so the statistics run
            // on doubled values.
            case kOpen: return 2 * t.Open;
            case kClose: return 2 * t.Close;
            case kDuration: return t.Duration();
            case kArea: return AreaUnderCurve(lobe, t.Open, t.Close, m_curve);
            case kFactor:
                return CamFactor(AreaUnderCurve(lobe, t.Open, t.Close, m_curve), lift, t.Duration(), MaxLift(lobe, m_curve));
            // Uses the doubled open time: centerline 110 and t.Open 50 give 110 - 100 = 10. A
            // negative result gets 720 added.
            case kOpenDur: return PlusTurnWhenNegative(lobe.Centerline() - 2 * t.Open);
            case kCloseDur: return PlusTurnWhenNegative(2 * t.Close - lobe.Centerline());
            default: return std::nullopt;
        }
    }

    // A statistic (minimum, maximum, average) in the line's format.
    std::string Formatted(const LineKind& kind, double value) const {
        const bool exhaust = kind.side == Side::Exhaust;
        switch (kind.format) {
            case Format::Length: return LengthText(value, 3, kind.decimals, m_in.metric);
            case Format::Centerline: return CLFormat(value, false);
            // Both timing formats halve the value back and pass whether the line is an exhaust
            // line.
            case Format::Opening: return DCFormat(value / 2, exhaust, true);
            case Format::Closing: return DCFormat(value / 2, exhaust, false);
            default: return NumberText(value, 5, 2);
        }
    }

    std::string Spread(const LineKind& kind, double spread) const {
        // Only lengths print their spread as lengths with the kind's decimals; every other format
        // prints a plain number with 2 decimals.
        if (kind.format == Format::Length) return LengthText(spread, 5, kind.decimals, m_in.metric);
        return NumberText(spread, 5, 2);
    }

    std::string Label(const LineKind& kind, double lift) const {
        std::string label = kind.label;
        if (kind.withLift) label += " @ " + HeightLabel(lift, m_in.metric);
        return label;
    }

    // Labels take 21 characters. Heights in millimetres carry their unit and may not fit: then the
    // column grows to the longest label so that the figures still stand under their headings.
    std::size_t LabelWidth() const {
        std::size_t width = kLabelWidth;
        // Non-metric reports keep 21 without looking at the labels. Metric reports take the
        // longest label of any defined line, never less than 21.
        if (!m_in.metric) return width;
        for (int i = 0; i < kAnalysisLines; ++i) {
            if (auto kind = KindOf(m_def.Lines[static_cast<std::size_t>(i)]))
                width = std::max(width, Label(*kind, m_def.Lifts[static_cast<std::size_t>(i)]).size());
        }
        return width;
    }

    std::string Line(const LineKind& kind, double lift) const {
        const std::string label = Label(kind, lift);
        StatsTracker stats;
        for (int row : m_rows) {
            const CamLobe& lobe = m_in.Lobe(row);
            if (!Counts(kind, lobe)) continue;
            // Each value is tagged with its row so that Min and Max can name their lobe. Reversed
            // kinds add the negated value and `sign` flips it back when printed: -3 and -5 are
            // added as 3 and 5, so Minimum shows -3 and Maximum -5.
            if (auto v = Value(kind, lobe, lift)) stats.Add(kind.reversed ? -*v : *v, row);
        }
        std::string line = " " + LeftAlign(label, m_labelWidth);
        // When no lobe counted or reached the lift, the line holds only its label, with trailing
        // blanks trimmed.
        if (stats.Count() == 0) return TrimRight(line);
        const double sign = kind.reversed ? -1 : 1;
        // With several files each lobe name carries its file prefix, so its field grows from 7 to
        // 8 characters.
        const std::size_t lobeWidth = m_files.Count() > 1 ? 8 : 7;
        auto withLobe = [&](double value, double row) {
            const CamLobe& lobe = m_in.Lobe(static_cast<int>(row));
            std::string name = m_files.Count() > 1 ? m_files.Prefix(lobe, "  ") : "  ";
            // The lobe field and the value are right-aligned together to 19 characters, the width
            // of the Minimum and Maximum headings.
            return RightAlign(RightAlign(name + TrimRight(lobe.LobeName()), lobeWidth) + Formatted(kind, value), 19);
        };
        for (auto column : m_def.StatColumns) {
            switch (column) {
                case 1: line += withLobe(sign * stats.Min(), stats.MinTag()); break;
                case 2: line += withLobe(sign * stats.Max(), stats.MaxTag()); break;
                case 3: line += RightAlign(Formatted(kind, sign * stats.Average()), 12); break;
                case 4: line += RightAlign(Spread(kind, stats.Spread()), 11); break;
                // 10 blanks, the width of the column-0 heading.
                default: line += std::string(10, ' '); break;
            }
        }
        return line;
    }

    const ReportInputs& m_in;
    Report& m_r;
    const AnalysisReportDef& m_def;
    const std::vector<int>& m_rows;
    const FileNumbers& m_files;
    int m_curve;
    std::size_t m_labelWidth;
};

}  // namespace

Report AnalysisReport(const ReportInputs& in, int index, const ReportTarget& target) {
    Report r(in.settings, in.stamp);
    // An index outside 0..kAnalysisReportCount-1 returns the report just as constructed.
    if (index < 0 || index >= kAnalysisReportCount) return r;
    const AnalysisReportDef& def = in.settings.AnalysisDefs[static_cast<std::size_t>(index)];
    // Caption and ReportNo are set before the tag check, so a refused report still carries them.
    r.Caption = DefinitionTitle(def.Title, index);
    r.ReportNo = kReportAnalysisFirst + index;
    std::vector<int> rows = in.TaggedLobes();
    if (rows.empty()) {
        RefuseReport(r, in.ui, kNoLobesTagged);
        return r;
    }
    // Files are numbered from the tagged rows only, and these rows also drive every statistic.
    FileNumbers files(in, rows);
    r.Begin(kReportAnalysisFirst + index, ReportTitle(kReportAnalysisFirst + index, in.settings), target.device,
            target.page);
    r.Comment = target.comment;
    r.Heading();
    // The builder holds references to r, def, rows and files, all of which outlive it within this
    // call.
    AnalysisBuilder builder(in, r, def, rows, files);
    builder.Files();
    builder.Header();
    builder.Lines();
    r.Finish();
    return r;
}

}  // namespace ridgeline
