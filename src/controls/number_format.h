#pragma once
// Numbers shown through a picture format such as "#0.00000", "##0.000" or "###.00": every "0" before
// the point is a digit always shown, every "0" after it a decimal always shown, a "#" after the point
// a decimal shown only when it is not a trailing zero; "#" before the point only marks the place.
// No padding: the grid aligns numbers in their cells.

#include <QString>

namespace ridgeline {

QString FormatNumber(double value, const QString& format);

}  // namespace ridgeline
