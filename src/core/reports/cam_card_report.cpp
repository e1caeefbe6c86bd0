/*
 * Builds the cam card: one lobe and its mate as intake and exhaust side by side, one block for
 * each positive entry in CamCardHeights. CamCardReport checks the lobe, ChoosePair decides which
 * lobe is intake, and CamCardBuilder::Block recomputes both sides' timing at each height before
 * writing its lines. Block writes the spec lines, with file and lobe lines only in the first
 * block, and then the value rows. Each value row passes a lambda that returns a number and unit
 * per side, and Field lays these into fixed-width columns. CardSide points into the lobes of
 * ReportInputs, so a pair must not outlive those inputs.
 */
#include "reports/cam_card_report.h"

#include <cmath>

#include "lobe/cam_lobe.h"
#include "lobe/lobe_timing.h"
#include "reports/lobe_figures.h"
#include "reports/report_text.h"
#include "util/text.h"

namespace ridgeline {
namespace {

// The intake field also spans the gap up to the exhaust column header.
constexpr std::size_t kIntakeField = 24;
constexpr std::size_t kExhaustField = 17;
constexpr std::size_t kUnitColumn = 9;  // unit texts start in column 10 of a field
constexpr std::string_view kNoValue = "-----";

// One side of the card (intake or exhaust) with its timing at the current height.
struct CardSide {
    // Null for a missing side, i.e. a lobe with no loaded mate.
    const CamLobe* lobe = nullptr;
    int curve = kCLift;
    // Overwritten by Block for each height before any row reads it.
    HeightTiming timing;
    bool Present() const { return lobe != nullptr; }
    bool Timed() const { return lobe != nullptr && timing.Reached; }
    // Dereferences lobe, so call only on a present side; the rows call it only after Timed().
    bool Exhaust() const { return lobe->Centerline() < 0; }
};

struct CardPair {
    CardSide intake;
    CardSide exhaust;
    bool Both() const { return intake.Present() && exhaust.Present(); }
};

bool NameStartsWithE(const CamLobe& lobe) { return lobe.LobeName().starts_with('E'); }

// The chosen lobe becomes intake and its mate exhaust. They are swapped only when the chosen
// lobe's name starts with 'E' and the mate's does not. Two 'E' names keep the chosen lobe as
// intake. A lone 'E' lobe moves to exhaust and leaves intake empty.
CardPair ChoosePair(const ReportInputs& in, int lobeNo) {
    CardPair pair;
    const CamLobe& lobe = in.Lobe(lobeNo);
    const CamLobe* mate = in.IsLobe(lobe.Mate) ? &in.Lobe(lobe.Mate) : nullptr;
    pair.intake.lobe = &lobe;
    pair.exhaust.lobe = mate;
    if (mate && NameStartsWithE(lobe) && !NameStartsWithE(*mate)) std::swap(pair.intake.lobe, pair.exhaust.lobe);
    if (!mate && NameStartsWithE(lobe)) std::swap(pair.intake.lobe, pair.exhaust.lobe);
    for (CardSide* side : {&pair.intake, &pair.exhaust}) {
        // Each side times on the curve TimingCurveOf gives for its own lobe, so the two sides may
        // use different curves.
        if (side->lobe) side->curve = TimingCurveOf(*side->lobe);
    }
    return pair;
}

// A value field: the number from column 1, the unit text from column 10. A unit that would pass
// the field's end widens the field rather than being cut.
std::string Field(std::string_view number, std::string_view unit, std::size_t width) {
    // For example, number "1.25" with unit "in" becomes "1.25" padded to 9 characters, then "in",
    // then padded to the field width.
    std::string text = QPTrim(number);
    if (!unit.empty()) text = LeftAlign(text, kUnitColumn) + std::string(unit);
    return LeftAlign(text, width);
}

// A formatted text whose last `n` characters are the unit part.
std::pair<std::string, std::string> SplitTail(const std::string& text, std::size_t n) {
    // text must hold at least n characters. For example, "abcdef" with n = 2 gives {"abcd", "ef"}.
    return {text.substr(0, text.size() - n), text.substr(text.size() - n)};
}

class CamCardBuilder {
public:
    CamCardBuilder(const ReportInputs& in, Report& r) : m_in(in), m_r(r) {}

    void Block(CardPair& pair, double height, bool first) {
        // Timing is refreshed first because the overlap line and the value rows both read it.
        for (CardSide* side : {&pair.intake, &pair.exhaust}) {
            if (side->lobe) side->timing = TimingAt(*side->lobe, height, side->curve);
        }
        // Blocks after the first are separated by a rule and a blank line.
        if (!first) {
            m_r.AddLine(Rule(m_r.Width));
            m_r.AddLine("");
        }
        m_r.AddLine("           Spec.          Value");
        m_r.AddLine("      ----------------    -----------------------------------------");
        if (first) FileLines(pair);
        m_r.AddLine("       Checking Height    " + LeftAlign(QPTrim(Length(height, 1, 3)), 6) + "   " +
                    std::string(UnitWord(m_in.metric)));
        std::string overlap(kNoValue);
        // Needs both sides to reach the height: 2 × (exhaust close − intake open). Close 10 and
        // open −5 give 2 × 15 = 30.0.
        if (pair.intake.Timed() && pair.exhaust.Timed())
            overlap = NumberText(2 * (pair.exhaust.timing.Close - pair.intake.timing.Open), 1, 1);
        m_r.AddLine("         Valve Overlap    " + LeftAlign(overlap, 5) + "    Crank Deg.");
        m_r.AddLine(" ");
        m_r.AddLine("                          Intake                  Exhaust");
        m_r.AddLine("                          -------------------     -------------------");
        ValueRows(pair);
    }

private:
    std::string Length(double inches, int w, int d) const { return LengthText(inches, w, d, m_in.metric); }

    void FileLines(const CardPair& pair) {
        // Intake is absent only for a lone 'E' lobe, which then names the card.
        const CardSide& named = pair.intake.Present() ? pair.intake : pair.exhaust;
        m_r.AddLine("                  File    " + named.lobe->PathFile);
        std::string lobes = "                 Lobes    " + QPTrim(named.lobe->LobeName());
        if (pair.Both()) {
            lobes += ", " + QPTrim(pair.exhaust.lobe->LobeName());
            // The exhaust file is added only when it differs from the intake's.
            if (pair.exhaust.lobe->PathFile != pair.intake.lobe->PathFile) lobes += " " + pair.exhaust.lobe->PathFile;
        }
        m_r.AddLine(lobes);
        std::string separation(kNoValue);
        if (pair.Both())
            separation = NumberText(std::fabs(pair.intake.lobe->Centerline() - pair.exhaust.lobe->Centerline()) / 2, 1, 1);
        m_r.AddLine("       Lobe Separation    " + LeftAlign(separation, 5) + "    Cam Deg.");
    }

    // One value row: the label, then each side's field (blank when the side gives no value).
    template <typename ValueOf>
    void Row(std::string_view label, const CardPair& pair, ValueOf valueOf) {
        std::string line(label);
        line += SideField(pair.intake, valueOf, kIntakeField);
        line += SideField(pair.exhaust, valueOf, kExhaustField);
        m_r.AddLine(line);
    }

    template <typename ValueOf>
    static std::string SideField(const CardSide& side, ValueOf valueOf, std::size_t width) {
        if (!side.Present()) return std::string(width, ' ');
        auto [number, unit] = valueOf(side);
        // A value function returns an empty number to mean "no value", and a full blank field
        // keeps the exhaust column aligned.
        if (number.empty()) return std::string(width, ' ');
        return Field(number, unit, width);
    }

    using Cell = std::pair<std::string, std::string>;

    // Rows whose lambda does not test Timed() (centerline, lash, peak lifts, lift at TDC) still
    // print when the height is not reached.
    void ValueRows(const CardPair& pair) {
        const std::string unit(UnitWord(m_in.metric));
        Row("            Centerline    ", pair, [](const CardSide& s) {
            // The last four characters of the centerline text become the unit part.
            return SplitTail(CLFormat(s.lobe->Centerline(), true), 4);
        });
        Row("                  Open    ", pair, [](const CardSide& s) -> Cell {
            if (!s.Timed()) return {};
            // The last two characters go to the unit part and get "DC" appended, so the reference
            // stays after the unit column.
            auto [number, ref] = SplitTail(DCFormat(s.timing.Open, s.Exhaust(), true), 2);
            return {number, ref + "DC"};
        });
        Row("                 Close    ", pair, [](const CardSide& s) -> Cell {
            if (!s.Timed()) return {};
            auto [number, ref] = SplitTail(DCFormat(s.timing.Close, s.Exhaust(), false), 2);
            return {number, ref + "DC "};
        });
        Row("              Duration    ", pair, [](const CardSide& s) -> Cell {
            if (!s.Timed()) return {};
            return {NumberText(s.timing.Duration(), 1, 1), "Crank Deg."};
        });
        Row("                  Area    ", pair, [&](const CardSide& s) -> Cell {
            if (!s.Timed()) return {};
            return {Length(AreaUnderCurve(*s.lobe, s.timing.Open, s.timing.Close, s.curve), 1, 2), unit + " Deg."};
        });
        Row("                  Lash    ", pair, [&](const CardSide& s) -> Cell {
            return {Length(s.lobe->Lash, 1, 4), unit};
        });
        Row("          Rocker Ratio    ", pair, [](const CardSide& s) -> Cell {
            // Rocker ratio and peak cam lift are blank for lobes measured on the valve.
            if (s.lobe->MeasuredOnValve()) return {};
            return {NumberText(s.lobe->RockerRatio, 1, 2), ""};
        });
        Row("         Peak Cam Lift    ", pair, [&](const CardSide& s) -> Cell {
            if (s.lobe->MeasuredOnValve()) return {};
            return {Length(MaxLift(*s.lobe, kCLift), 1, 5), unit};
        });
        Row("       Peak Valve Lift    ", pair, [&](const CardSide& s) -> Cell {
            return {Length(MaxLift(*s.lobe, kVLift), 1, 5), unit};
        });
        Row("            Lift @ TDC    ", pair, [&](const CardSide& s) -> Cell {
            // Read on the side's own timing curve at angle 0.
            return {Length(s.lobe->CamDataSValue(s.curve, 0), 1, 4), unit};
        });
    }

    const ReportInputs& m_in;
    Report& m_r;
};

}  // namespace

Report CamCardReport(const ReportInputs& in, int lobeNo, const ReportTarget& target) {
    Report r(in.settings, in.stamp);
    r.Begin(kReportCamCard, ReportTitle(kReportCamCard, in.settings), target.device, target.page);
    r.Caption = "Cam Card Report";
    r.Comment = target.comment;
    r.LobeNo = lobeNo;
    r.Heading();
    r.AddLine("");
    // For a number that names no lobe, the card holds only its heading.
    if (in.IsLobe(lobeNo)) {
        CardPair pair = ChoosePair(in, lobeNo);
        CamCardBuilder builder(in, r);
        bool first = true;
        for (float height : in.settings.CamCardHeights) {
            if (!(height > 0)) continue;
            builder.Block(pair, height, first);
            first = false;
        }
        // first still true means no height was positive, so no block was written.
        if (first) {
            r.AddLine("      No Checking Heights Defined.");
            r.AddLine("      To define checking heights, choose 'Edit Report Setup' on the Report menu.");
        }
    }
    r.Finish();
    return r;
}

}  // namespace ridgeline
