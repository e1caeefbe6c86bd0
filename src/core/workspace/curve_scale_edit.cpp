/*
 * Maps curve kinds to graph scales and handles the curve editor's bottom and top boxes for those
 * scales. One format row per scale gives the name, text width and decimals, the limit, and whether
 * the value is a length. ScaleBoxText and ParseScaleBox convert between inches and the shown unit,
 * and LimitScaleBox clamps and reformats a box using both. ApplyScaleSides moves the graph's left
 * and right scales.
 */
#include "workspace/curve_scale_edit.h"

#include <array>
#include <cmath>

#include "reports/report_text.h"
#include "util/numbers.h"

namespace ridgeline {

namespace {

// Width and Decimals go to the text formatters; Length marks a value stored in inches and shown in
// millimetres when metric.
struct ScaleFormat {
    std::string_view Name;
    int Width;
    int Decimals;
    double Limit;  // in the unit shown; 0 none
    bool Length;
};

// By GraphScale 1..8 (index scale - 1).
constexpr std::array<ScaleFormat, kGraphScaleCount> kFormats = {{
    {"Lift", 3, 3, 999.999, true},
    {"Runout", 2, 5, 99.999, true},
    {"Velocity", 2, 4, 99.9999, true},
    {"Acceleration", 2, 5, 99.99999, true},
    {"Jerk", 2, 6, 99.99999, true},
    {"Deviation", 2, 5, 0, true},
    {"Radius of Curvature", 2, 5, 0, true},
    {"Pressure Angle", 3, 2, 0, false},
}};

// A scale outside 1..kGraphScaleCount falls back to the first row, so a bad scale formats as lift.
const ScaleFormat& FormatOf(int scale) {
    return kFormats[static_cast<std::size_t>(scale >= 1 && scale <= kGraphScaleCount ? scale - 1 : 0)];
}

}  // namespace

int ScaleOfCurve(int curve) {
    // Indexed by the curve number itself, so entry 0 is padding; curve 9 gives kScales[9] = 2.
    static constexpr std::array<int, 13> kScales = {1, 1, 3, 4, 5, 1, 3, 4, 5, 2, 6, 8, 7};
    return curve >= 1 && curve <= 12 ? kScales[static_cast<std::size_t>(curve)] : kLiftScale;
}

std::string_view ScaleName(int scale) { return FormatOf(scale).Name; }

std::string ScaleBoxText(int scale, double value, bool metric) {
    const ScaleFormat& f = FormatOf(scale);
    return f.Length ? LengthText(value, f.Width, f.Decimals, metric) : NumberText(value, f.Width, f.Decimals);
}

double ParseScaleBox(int scale, std::string_view text, bool metric) {
    const double shown = SafeDouble(text);
    // Only length scales in metric mode are divided by kMmPerInch; pressure angle is passed
    // through unchanged.
    return FormatOf(scale).Length && metric ? shown / kMmPerInch : shown;
}

bool LimitScaleBox(int scale, std::string& text, bool metric) {
    const ScaleFormat& f = FormatOf(scale);
    double shown = SafeDouble(text);
    // The limit is checked on the shown value before conversion. For example, lift 1200 becomes
    // 999.999 and -1200 becomes -999.999. A Limit of 0 never clamps.
    const bool limited = f.Limit > 0 && std::abs(shown) > f.Limit;
    if (limited) shown = std::copysign(f.Limit, shown);
    // The value goes back to inches because ScaleBoxText converts for metric itself; unlimited
    // text is reformatted too.
    text = ScaleBoxText(scale, f.Length && metric ? shown / kMmPerInch : shown, metric);
    return limited;
}

void ApplyScaleSides(GraphSettings& graph, int scale, bool left, bool right) {
    // An unchecked side that showed this scale must not keep it, so it takes lift, or runout when
    // the scale is lift itself.
    const auto fallback = static_cast<std::int16_t>(scale == kLiftScale ? kRunoutScale : kLiftScale);
    auto apply = [&](std::int16_t& side, bool checked) {
        if (checked) {
            side = static_cast<std::int16_t>(scale);
        } else if (side == scale) {
            side = fallback;
        }
    };
    apply(graph.LeftScale, left);
    apply(graph.RightScale, right);
}

}  // namespace ridgeline
