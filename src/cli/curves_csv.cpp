#include "cli/curves_csv.h"

#include <cmath>
#include <ostream>

#include "lobe/curve_grid.h"
#include "util/numbers.h"

namespace ridgeline::cli {
namespace {

// The radius of curvature marks straight and vertical chords with these results; they are codes,
// not lengths, and stay as they are in millimetres too.
constexpr float kRadCurveStraight = 999999.0f;
constexpr float kRadCurveVertical = -1.0f;

double DisplayValue(int curve, float value) {
    if (curve == kPressAng) return value;  // degrees
    if (curve == kRadCurve && (value == kRadCurveStraight || value == kRadCurveVertical)) return value;
    return ToDisplay(value);
}

std::string CsvNumber(double v) { return SignificantText(v, 9); }

}  // namespace

void WriteCurvesCsv(std::ostream& out, const CamLobe& lobe) {
    out << kCurvesCsvHeader << '\n';
    for (int deg = kGridMin; deg <= kGridMax; ++deg) {
        out << deg;
        for (int curve = 0; curve < kCurveCount; ++curve)
            out << ',' << CsvNumber(DisplayValue(curve, lobe.CamDataValue(curve, deg)));
        out << ',' << CsvNumber(deg + static_cast<double>(lobe.FractionalAngShift)) << '\n';
    }
}

}  // namespace ridgeline::cli
