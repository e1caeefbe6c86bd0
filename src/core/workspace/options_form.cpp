/*
 * Keeps the texts of the unit-dependent option boxes and converts between those texts and values
 * in inches (degrees for pressure angle). The constructor formats each settings value with
 * FormatOf's width and decimals. Value parses a box's text back into inches, and LeaveBox,
 * SetMetric, Validate and Store all read through it. The texts plus the unit flag are therefore
 * the whole state. SetMetric must read every value before it changes m_metric, because Value's
 * result depends on that flag.
 */
#include "workspace/options_form.h"

#include <algorithm>
#include <cmath>

#include "reports/report_text.h"
#include "util/numbers.h"

namespace ridgeline {

namespace {

// How a box is shown and limited: integer width and decimals in inches, the limit in inches
// (0: none), and whether it is a length (pressure angle is in degrees in both units).
struct BoxFormat {
    int Width;
    int Decimals;
    // Compared with the absolute value in LeaveBox, so a limit of 33 keeps a value within -33..33;
    // 0 turns the clamp off.
    double Limit;
    bool Length;
};

// The two boxes of a top/bottom pair share one format. Every Distance box falls to the default: a
// length box with width 2, 4 decimals and no limit.
BoxFormat FormatOf(OptionBox box) {
    switch (box) {
        case OptionBox::LiftTop:
        case OptionBox::LiftBottom: return {3, 3, 33, true};
        case OptionBox::RunoutTop:
        case OptionBox::RunoutBottom: return {2, 5, 0.1, true};
        case OptionBox::VelTop:
        case OptionBox::VelBottom: return {2, 4, 0.1, true};
        case OptionBox::AccTop:
        case OptionBox::AccBottom: return {2, 5, 0.01, true};
        case OptionBox::JerkTop:
        case OptionBox::JerkBottom: return {2, 6, 0.001, true};
        case OptionBox::DeviTop:
        case OptionBox::DeviBottom: return {2, 5, 99, true};
        case OptionBox::RCrvTop:
        case OptionBox::RCrvBottom: return {2, 5, 0, true};
        case OptionBox::PAngTop:
        // Not a length, so this pair is never divided by kMmPerInch and keeps degrees in both
        // units.
        case OptionBox::PAngBottom: return {3, 2, 0, false};
        default: break;
    }
    return {2, 4, 0, true};  // custom distances
}

// Relies on the enum order: Distance1 and every box after it are the custom distances. Subtracting
// Distance1 therefore gives indexes 0..5 into CLSpec.
bool IsDistance(OptionBox box) { return static_cast<int>(box) >= static_cast<int>(OptionBox::Distance1); }

// The top boxes in the order OK checks them, each followed by its bottom box.
constexpr OptionBox kCheckedTops[] = {OptionBox::LiftTop, OptionBox::RunoutTop, OptionBox::VelTop, OptionBox::AccTop,
                                      OptionBox::JerkTop, OptionBox::RCrvTop, OptionBox::PAngTop};

// Each top box is directly followed by its bottom box in the enum, so Next(LiftTop) is LiftBottom
// and Next(PAngTop) is PAngBottom.
OptionBox Next(OptionBox box) { return static_cast<OptionBox>(static_cast<int>(box) + 1); }

// Returns a reference, so the constructor reads and Store writes through the same mapping.
// PAngBottom and any unlisted box land on the default, so callers test IsDistance before calling
// it.
float& ScaleField(GraphSettings& g, OptionBox box) {
    switch (box) {
        case OptionBox::LiftTop: return g.LiftScaleTop;
        case OptionBox::LiftBottom: return g.LiftScaleBottom;
        case OptionBox::RunoutTop: return g.RunoutScaleTop;
        case OptionBox::RunoutBottom: return g.RunoutScaleBottom;
        case OptionBox::VelTop: return g.VelScaleTop;
        case OptionBox::VelBottom: return g.VelScaleBottom;
        case OptionBox::AccTop: return g.AccScaleTop;
        case OptionBox::AccBottom: return g.AccScaleBottom;
        case OptionBox::JerkTop: return g.JerkScaleTop;
        case OptionBox::JerkBottom: return g.JerkScaleBottom;
        case OptionBox::DeviTop: return g.DeviScaleTop;
        case OptionBox::DeviBottom: return g.DeviScaleBottom;
        case OptionBox::RCrvTop: return g.RCrvScaleTop;
        case OptionBox::RCrvBottom: return g.RCrvScaleBottom;
        case OptionBox::PAngTop: return g.PAngScaleTop;
        default: break;
    }
    return g.PAngScaleBottom;
}

// Only a length box shown in millimetres is converted: a text equal to kMmPerInch reads as 1 inch.
// Degrees and inch texts pass through unchanged.
double Parse(std::string_view text, bool length, bool metric) {
    const double v = SafeDouble(text);
    return length && metric ? v / kMmPerInch : v;
}

}  // namespace

// kCustomFromMaxLift opens the first three boxes and kCustomFromBaseCircle the first two. Any
// other method leaves all three closed, with an empty caption.
DistanceEnables DistanceBoxesFor(int method) {
    DistanceEnables e;
    if (method == kCustomFromMaxLift) {
        e.Enabled[0] = e.Enabled[1] = e.Enabled[2] = true;
        e.Caption = "Custom distances below peak lift";
    } else if (method == kCustomFromBaseCircle) {
        e.Enabled[0] = e.Enabled[1] = true;
        e.Caption = "Open Side   Close Side";
    }
    return e;
}

// m_metric is set in the initialiser list before Format runs, so the first texts already use the
// chosen unit. The settings are copied because ScaleField takes a non-const reference; the copy is
// only read.
OptionsForm::OptionsForm(const GraphSettings& graph, const MeasuringSettings& measuring) : m_metric(measuring.UseMM) {
    GraphSettings g = graph;
    for (int i = 0; i < kOptionBoxCount; ++i) {
        const auto box = static_cast<OptionBox>(i);
        const double value = IsDistance(box)
                                 ? measuring.CLSpec[static_cast<std::size_t>(i - static_cast<int>(OptionBox::Distance1))]
                                 : ScaleField(g, box);
        m_texts[Index(box)] = Format(box, value);
    }
}

// Length boxes use LengthText with the current unit; the pressure-angle boxes use NumberText in
// degrees.
std::string OptionsForm::Format(OptionBox box, double value) const {
    const BoxFormat f = FormatOf(box);
    return f.Length ? LengthText(value, f.Width, f.Decimals, m_metric) : NumberText(value, f.Width, f.Decimals);
}

double OptionsForm::Value(OptionBox box) const { return Parse(Text(box), FormatOf(box).Length, m_metric); }

// Example: a lift box reading 40 inches is over its 33 limit, so it becomes 33 and the method
// returns true; -40 becomes -33 because copysign keeps the sign. The text is rewritten even
// without a clamp, so it always returns in the box's own width and decimals.
bool OptionsForm::LeaveBox(OptionBox box) {
    const BoxFormat f = FormatOf(box);
    double value = Value(box);
    bool clamped = false;
    if (f.Limit > 0 && std::abs(value) > f.Limit) {
        value = std::copysign(f.Limit, value);
        clamped = true;
    }
    m_texts[Index(box)] = Format(box, value);
    return clamped;
}

// Every value is read under the old unit before m_metric changes. Reading afterwards would parse
// inch texts as millimetres. When the unit does not change, the texts are left exactly as typed.
void OptionsForm::SetMetric(bool metric) {
    if (metric == m_metric) return;
    std::array<double, kOptionBoxCount> values{};
    for (int i = 0; i < kOptionBoxCount; ++i) values[static_cast<std::size_t>(i)] = Value(static_cast<OptionBox>(i));
    m_metric = metric;
    for (int i = 0; i < kOptionBoxCount; ++i) {
        m_texts[static_cast<std::size_t>(i)] = Format(static_cast<OptionBox>(i), values[static_cast<std::size_t>(i)]);
    }
}

// Each checked top must be strictly greater than its bottom; equal values fail, and the negated
// comparison also fails when either value is NaN. A failure on the RCrv or PAng pair names page 1,
// the others page 0. Only kCustomFromMaxLift adds a check, requiring Distance1..3 to be greater
// than 0 and reporting page 3.
std::optional<OptionsFailure> OptionsForm::Validate(int method) const {
    for (OptionBox top : kCheckedTops) {
        if (!(Value(Next(top)) < Value(top))) {
            const int page = top == OptionBox::RCrvTop || top == OptionBox::PAngTop ? 1 : 0;
            return OptionsFailure{top, page, kTopBelowBottom};
        }
    }
    if (method == kCustomFromMaxLift) {
        for (OptionBox d : {OptionBox::Distance1, OptionBox::Distance2, OptionBox::Distance3}) {
            if (!(Value(d) > 0)) return OptionsFailure{d, 3, kCustomDistances};
        }
    }
    return std::nullopt;
}

// Every box is written, including distance boxes the method leaves closed. Each value passes
// through ClampToSingle before its float cast.
void OptionsForm::Store(GraphSettings& graph, MeasuringSettings& measuring) const {
    for (int i = 0; i < kOptionBoxCount; ++i) {
        const auto box = static_cast<OptionBox>(i);
        const auto value = static_cast<float>(ClampToSingle(Value(box)));
        if (IsDistance(box)) {
            measuring.CLSpec[static_cast<std::size_t>(i - static_cast<int>(OptionBox::Distance1))] = value;
        } else {
            ScaleField(graph, box) = value;
        }
    }
    measuring.UseMM = m_metric;
}

// Truncates toward zero, then keeps the result within 1..9. For "12.7", truncation gives 12, it is
// kept as 9, and the entry beeps. "3.9" becomes 3 with no beep, because truncation alone does not
// count as moving the value.
CheckedEntry OptionsForm::CheckGridThreshold(std::string_view text) {
    CheckedEntry e;
    const double whole = std::trunc(SafeDouble(text));
    const double kept = std::clamp(whole, 1.0, 9.0);
    e.Beep = kept != whole;
    e.Value = static_cast<float>(kept);
    e.Text = NumberText(kept, 1, 0);
    return e;
}

// The whole part is clamped to the 16-bit signed range without a beep, so "40000" becomes 32767
// and "-5.8" becomes -5.
CheckedEntry OptionsForm::CheckSmoothing(std::string_view text) {
    CheckedEntry e;
    const double whole = std::clamp(std::trunc(SafeDouble(text)), -32768.0, 32767.0);
    e.Value = static_cast<float>(whole);
    e.Text = NumberText(whole, 1, 0);
    return e;
}

}  // namespace ridgeline
