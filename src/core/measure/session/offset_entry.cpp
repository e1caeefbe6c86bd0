/*
 * Converts offset lengths between the stored inches and the display unit, formats them for the two
 * offset boxes, and decides what a box yields when it is left. Typed text comes in through
 * OffsetEntryInches and values go out through FormatOffset. OffsetAfterEntry compares the box text
 * with FormatOffset's output, so a box nobody edited keeps the exact stored value.
 */
#include "measure/session/offset_entry.h"

#include <cmath>

#include "util/numbers.h"

namespace ridgeline {
namespace {

double InDisplayUnit(double inches, bool metric) {
    const double v = metric ? inches * kMmPerInch : inches;
    // Infinite or NaN lengths display as 0.
    return std::isfinite(v) ? v : 0;
}

}  // namespace

double OffsetEntryInches(std::string_view text, bool metric) {
    const double value = SafeDouble(text);
    if (!std::isfinite(value)) return 0;
    return metric ? value / kMmPerInch : value;
}

std::string FormatLinearOffset(double inches, bool metric) {
    return FixedText(InDisplayUnit(inches, metric), 1, metric ? 4 : 5);
}

std::string FormatRawOffset(double inches, bool metric) {
    // Two integer digits ("%06.3f" in millimetres, "%07.4f" in inches).
    const double value = InDisplayUnit(inches, metric);
    return metric ? ZeroPaddedText(value, 6, 3) : ZeroPaddedText(value, 7, 4);
}

std::string FormatOffset(OffsetBox box, double inches, bool metric) {
    return box == OffsetBox::LinearEncoder ? FormatLinearOffset(inches, metric)
                                           : FormatRawOffset(inches, metric);
}

double OffsetAfterEntry(OffsetBox box, std::string_view text, double current, bool metric) {
    // An untouched box still holds the rounded display of current. For example, 1.234567 inches
    // shows as 1.23457 in the linear box, and reading that back would lose digits, so current
    // itself is returned.
    if (text == FormatOffset(box, current, metric)) return current;
    return OffsetEntryInches(text, metric);
}

}  // namespace ridgeline
