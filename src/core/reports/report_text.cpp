/*
 * Builds fixed-pitch report text: centring, padding and in-place writing into lines, and number,
 * length and crank-angle formatting on top of FixedText. NumberText is the base of the number
 * helpers. LengthText scales inches to millimetres before calling it, and CLFormat and DCFormat go
 * through WithSuffix, which fixes their numbers at 4 integer places and 2 decimals.
 */
#include "reports/report_text.h"

#include <algorithm>
#include <cmath>

#include "util/numbers.h"
#include "util/text.h"

namespace ridgeline {
namespace {

// (w - length) \ 2 + 1: the start column of Center and the count of leading blanks of CenterLP;
// 1 when the text cannot be centred (it fills w - 1 characters or more, or there is no width).
int CentreColumn(std::size_t length, int w) {
    if (w <= 0) return 1;
    // Integer division truncates: text 10 in w 80 gives 35 + 1 = 36, text 79 gives 0 + 1 = 1, and
    // longer text gives a negative start, which is raised to 1.
    int start = (w - static_cast<int>(length)) / 2 + 1;
    return start > 1 ? start : 1;
}

std::string WithSuffix(double shown, std::string_view suffix) {
    return NumberText(shown, 4, 2) + std::string(suffix);
}

}  // namespace

std::string Center(std::string_view text, int w) {
    int start = CentreColumn(text.size(), w);
    if (start <= 1) return std::string(text);
    std::string line(static_cast<std::size_t>(w), ' ');
    // The text fits because start > 1 requires w - length >= 2, so start - 1 + length stays within
    // w.
    line.replace(static_cast<std::size_t>(start - 1), text.size(), text);
    return line;
}

std::string Center80(std::string_view text) { return Center(text, 80); }

std::string CenterLP(std::string_view text, int w) {
    int start = CentreColumn(text.size(), w);
    if (start <= 1) return std::string(text);
    return std::string(static_cast<std::size_t>(start), ' ') + std::string(text);
}

std::string Center80LP(std::string_view text) { return CenterLP(text, 80); }

std::string CLFormat(double centerline, bool full) {
    std::string s = WithSuffix(std::fabs(centerline), centerline < 0 ? " BT" : " AT");
    if (full) s += "DC";
    return s;
}

std::string DCFormat(double camAngle, bool exhaust, bool opening) {
    // Crank value and the references for a value at or above zero and below it.
    double a = 0;
    std::string_view atOrAbove, below;
    if (!exhaust && opening) {
        // Intake opening: cam angle -20 gives crank 40, shown as 40.00 BT; cam 10 gives -20, shown
        // as 20.00 AT.
        a = -2 * camAngle, atOrAbove = " BT", below = " AT";
    } else if (!exhaust) {
        // Intake closing: cam 110 gives 40 AB, and cam 80 gives -20, shown as 20.00 BB.
        a = 2 * camAngle - 180, atOrAbove = " AB", below = " BB";
    } else if (opening) {
        // Exhaust opening: cam -110 gives -(180 - 220) = 40, shown as 40.00 BB.
        a = -(180 + 2 * camAngle), atOrAbove = " BB", below = " AB";
    } else {
        a = 2 * camAngle, atOrAbove = " AT", below = " BT";
    }
    // A negative crank value is shown as its magnitude with the opposite reference.
    return a >= 0 ? WithSuffix(a, atOrAbove) : WithSuffix(-a, below);
}

std::string NumberText(double value, int w, int d) {
    // A value that rounds to zero prints without a sign: "0.000", never "-0.000".
    if (std::isfinite(value) && std::nearbyint(value * std::pow(10.0, std::max(d, 0))) == 0) value = 0;
    return FixedText(value, w, d);
}

std::string LengthText(double inches, int w, int d, bool metric) {
    // Example: w 2 and d 5 in millimetres gives width 3 with 4 decimals, so 0.05 in prints as
    // 1.2700.
    if (metric) return NumberText(inches * kMmPerInch, w + 1, d - 1);
    return NumberText(inches, w, d);
}

std::string HeightLabel(double inches, bool metric) {
    std::string text = QPTrim(LengthText(inches, 1, 3, metric));
    if (metric) text += " mm";
    return text;
}

std::string_view UnitWord(bool metric) { return metric ? "mm" : "Inch"; }

std::string RightAlign(std::string_view text, std::size_t width) {
    if (text.size() >= width) return std::string(text);
    return std::string(width - text.size(), ' ') + std::string(text);
}

std::string LeftAlign(std::string_view text, std::size_t width) {
    std::string s(text);
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

void WriteAt(std::string& line, int column, std::string_view text) {
    // A column of 0 or less, or one past the last character, leaves the line unchanged.
    if (column < 1 || static_cast<std::size_t>(column) > line.size()) return;
    std::size_t at = static_cast<std::size_t>(column - 1);
    // Example: in a line of 10, column 8 with text "ABCDE" gives at 7 and n 3, so "ABC" replaces
    // the last three characters.
    std::size_t n = std::min(text.size(), line.size() - at);
    line.replace(at, n, text.substr(0, n));
}

// A width of zero or less gives an empty string, instead of converting a negative count to size_t.
std::string Rule(int width, char c) { return width > 0 ? std::string(static_cast<std::size_t>(width), c) : ""; }

}  // namespace ridgeline
