/*
 * Holds the report setup rules that do not need the dialog. Each Check function parses its entry
 * with SafeSingle, replaces an out-of-range value, and formats Text from the value it kept, so the
 * box always shows the corrected number. Height Insert and Delete copy one group's 20 heights out
 * of ReportSettings into a local array, shift that array with the shared InsertAt or DeleteAt
 * template, and write it back. Definition lines and columns shift their parallel arrays in place
 * in the same way.
 */
#include "reports/report_setup.h"

#include <algorithm>
#include <cmath>

#include "reports/report_text.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

constexpr float kMinOpenCloseStep = 1;
constexpr float kMaxOpenCloseStep = 180;

// Moves the entries n..last of each array one place down (the last falls off) and clears entry n.
template <typename... Arrays>
void InsertAt(int n, Arrays&... arrays) {
    auto shift = [n](auto& a) {
        // An index outside the array leaves that array unchanged, and each array is checked
        // against its own size.
        if (n < 0 || static_cast<std::size_t>(n) >= a.size()) return;
        // Example with size 5 and n 1: entries 1..3 move to 2..4, the old entry 4 is lost, and
        // entry 1 becomes the value-initialised default.
        std::move_backward(a.begin() + n, a.end() - 1, a.end());
        a[static_cast<std::size_t>(n)] = {};
    };
    (shift(arrays), ...);
}

// Moves the entries after n one place up and clears the last.
template <typename... Arrays>
void DeleteAt(int n, Arrays&... arrays) {
    auto shift = [n](auto& a) {
        if (n < 0 || static_cast<std::size_t>(n) >= a.size()) return;
        // Example with size 5 and n 1: entries 2..4 move to 1..3, the old entry 1 is overwritten,
        // and entry 4 is reset to the default.
        std::move(a.begin() + n + 1, a.end(), a.begin() + n);
        a.back() = {};
    };
    (shift(arrays), ...);
}

// The 20 heights of a group as their own array, and back.
std::array<float, kHeightsPerGroup> GroupOf(const ReportSettings& s, HeightGroup group) {
    std::array<float, kHeightsPerGroup> heights{};
    for (int k = 0; k < kHeightsPerGroup; ++k) heights[static_cast<std::size_t>(k)] = GroupHeight(s, group, k);
    return heights;
}

void StoreGroup(ReportSettings& s, HeightGroup group, const std::array<float, kHeightsPerGroup>& heights) {
    // The group's value serves as the base index into CheckHeights, so its heights occupy
    // group..group + 19.
    for (int k = 0; k < kHeightsPerGroup; ++k)
        s.CheckHeights[static_cast<std::size_t>(static_cast<int>(group) + k)] = heights[static_cast<std::size_t>(k)];
}

}  // namespace

std::string HeightText(float inches, bool metric) { return LengthText(inches, 2, 5, metric); }

float ParseHeightText(std::string_view text, bool metric) {
    // Metric text is taken as millimetres and divided by kMmPerInch, so the stored value is always
    // in inches.
    double value = SafeSingle(text);
    return static_cast<float>(metric ? value / kMmPerInch : value);
}

CheckedEntry CheckCustomSpacing(std::string_view text) {
    CheckedEntry e;
    e.Value = SafeSingle(text);
    // The comma operator sets both fields only when the value is not positive; unlike the
    // open/close rule there is no beep.
    if (e.Value <= 0) e.Value = 1, e.KeepFocus = true;
    e.Text = NumberText(e.Value, 1, 1);
    return e;
}

CheckedEntry CheckOpenCloseSpacing(std::string_view text) {
    CheckedEntry e;
    e.Value = SafeSingle(text);
    // Example: 200 becomes 180 and 0.5 becomes 1, and both beep and keep the focus; 45 passes
    // through unchanged.
    if (e.Value < kMinOpenCloseStep || e.Value > kMaxOpenCloseStep) {
        e.Value = std::clamp(e.Value, kMinOpenCloseStep, kMaxOpenCloseStep);
        e.Beep = e.KeepFocus = true;
    }
    e.Text = NumberText(e.Value, 1, 0);
    return e;
}

CheckedEntry CheckDeviationStep(std::string_view text) {
    CheckedEntry e;
    e.Value = SafeSingle(text);
    if (e.Value <= 0) e.Value = 1, e.KeepFocus = true;
    e.Text = NumberText(e.Value, 1, 0);
    return e;
}

// Only codes 0, 1, 3, 4 and 5 close the box; every other code opens it, including codes outside
// the list.
bool AnalysisLiftEnabled(int code) { return code != 0 && code != 1 && code != 3 && code != 4 && code != 5; }

// The reverse rule: only the codes listed here open the box.
bool DetailsLiftEnabled(int code) {
    return (code >= 6 && code <= 9) || code == 11 || (code >= 15 && code <= 18) || code == 20 || code == 23 ||
           code == 24 || code == 33 || code == 34;
}

void InsertHeight(ReportSettings& settings, HeightGroup group, int k) {
    auto heights = GroupOf(settings, group);
    InsertAt(k, heights);
    StoreGroup(settings, group, heights);
}

void DeleteHeight(ReportSettings& settings, HeightGroup group, int k) {
    auto heights = GroupOf(settings, group);
    DeleteAt(k, heights);
    StoreGroup(settings, group, heights);
}

// The line and column numbers are 1-based and the arrays 0-based, hence n - 1; an n of 0 or one
// beyond an array's size changes nothing in that array.
void InsertAnalysisLine(AnalysisReportDef& def, int n) { InsertAt(n - 1, def.Lines, def.Lifts); }
void DeleteAnalysisLine(AnalysisReportDef& def, int n) { DeleteAt(n - 1, def.Lines, def.Lifts); }
void InsertDetailsColumn(DetailsReportDef& def, int n) { InsertAt(n - 1, def.ColumnItems, def.Lifts); }
void DeleteDetailsColumn(DetailsReportDef& def, int n) { DeleteAt(n - 1, def.ColumnItems, def.Lifts); }

std::string ReportMenuCaption(int index, const std::string& title) {
    std::string caption = "&";
    // Index 0 gives 'A' and 9 gives 'J'; the '&' before the letter marks it as the menu's access
    // key.
    caption += static_cast<char>('A' + index);
    caption += index == 8 ? ":    " : ":  ";
    return caption + DefinitionTitle(title, index);
}

}  // namespace ridgeline
