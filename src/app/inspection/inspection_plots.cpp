/*
 * Turns one InspectionResult into GraphView settings and GraphCurve lists, then hands them to
 * GraphRenderer to paint. Lift error points sit on a grid index k from kGridMin to kGridMax and
 * are drawn at 2k crank degrees. Lengths pass through ToDisplay before plotting. Both views start
 * from BaseView's white, single-scale setup without cursor lines or numbers, and FitScale sizes
 * each scale from the largest value shown.
 */
#include "app/inspection/inspection_plots.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "controls/graph_renderer.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

// A scale wide enough for every value shown, with a little room above and below.
void FitScale(GraphScaleSpec& scale, double largest) {
    // Example: a largest value of 0.008 gives a scale from -0.01 to 0.01. Zero or a negative value
    // falls back to ±0.001, so the scale never has zero height.
    const double top = largest > 0 ? largest * 1.25 : 0.001;
    scale.Top = top;
    scale.Bottom = -top;
}

GraphView BaseView() {
    GraphView v;
    v.BackColor = Qt::white;
    v.CursorLinesOn = false;
    v.CursorNumbers = false;
    v.TwoScales = false;
    v.LeftScale = 1;
    return v;
}

// A limit curve is broken where no zone holds the point.
void AddLimit(std::vector<GraphCurve>& curves, const CurveGrid& limit) {
    // NaN marks a grid point that no zone covers. The current piece ends there and a new one
    // starts, so no line is drawn across the gap; limits defined at k = 0..10 and 20..30 give two
    // curves.
    GraphCurve c{{}, kBandColor, 1, 0};
    for (int k = kGridMin; k <= kGridMax; ++k) {
        if (std::isnan(limit[k])) {
            if (!c.Points.isEmpty()) curves.push_back(c), c.Points.clear();
            continue;
        }
        c.Points.append(QPointF(2.0 * k, ToDisplay(limit[k])));
    }
    if (!c.Points.isEmpty()) curves.push_back(c);
}

}  // namespace

GraphView LiftErrorView(const InspectionResult& r) {
    GraphView v = BaseView();
    // The scale covers the error and every defined limit, so the limit lines stay on the plot even
    // where they lie beyond the error.
    double largest = std::max(std::abs(r.LiftErrorMax), std::abs(r.LiftErrorMin));
    for (int k = kGridMin; k <= kGridMax; ++k)
        for (float limit : {r.UpperLimit[k], r.LowerLimit[k]})
            if (!std::isnan(limit)) largest = std::max(largest, std::abs(static_cast<double>(limit)));
    v.Scales[0] = {QStringLiteral("DEV"), QStringLiteral("DEVIATION"), 0, 0};
    FitScale(v.Scales[0], ToDisplay(largest));
    v.XLabel = QStringLiteral("CRANK DEGREES");
    return v;
}

std::vector<GraphCurve> LiftErrorCurves(const InspectionResult& r) {
    std::vector<GraphCurve> curves;
    GraphCurve error{{}, kLiftErrorColor, 1, 0};
    for (int k = kGridMin; k <= kGridMax; ++k)
        error.Points.append(QPointF(2.0 * k, ToDisplay(r.LiftError[k])));
    curves.push_back(error);
    AddLimit(curves, r.UpperLimit);
    AddLimit(curves, r.LowerLimit);
    // Each point outside the band gets a cross, sized by the scale.
    const double h = ToDisplay(std::max(std::abs(r.LiftErrorMax), std::abs(r.LiftErrorMin))) * 0.08 + 1e-9;
    for (int k : r.OutOfBand) {
        const double x = 2.0 * k, y = ToDisplay(r.LiftError[k]);
        // Two diagonal strokes, each reaching 3 crank degrees either side of the point, form the
        // cross.
        curves.push_back({QPolygonF({QPointF(x - 3, y - h), QPointF(x + 3, y + h)}), kOutOfBandColor, 1, 0});
        curves.push_back({QPolygonF({QPointF(x - 3, y + h), QPointF(x + 3, y - h)}), kOutOfBandColor, 1, 0});
    }
    return curves;
}

GraphView HarmonicsView(const InspectionResult& r) {
    GraphView v = BaseView();
    double largest = 0;
    for (const Harmonic& h : r.Harmonics) largest = std::max(largest, h.Amplitude);
    v.Scales[0] = {QStringLiteral("AMP"), QStringLiteral("AMPLITUDE"), 0, 0};
    FitScale(v.Scales[0], ToDisplay(largest));
    // Amplitudes are drawn from zero upward, so the lower half that FitScale created is dropped.
    v.Scales[0].Bottom = 0;
    v.XLow = 0;
    // One unit past the last order leaves room for its bar, which spans x ± 0.3.
    v.XHigh = kHarmonicOrders + 1;
    v.XLabel = QStringLiteral("ORDER (WAVES PER REVOLUTION)");
    return v;
}

std::vector<GraphCurve> HarmonicBars(const InspectionResult& r) {
    std::vector<GraphCurve> bars;
    for (const Harmonic& h : r.Harmonics) {
        const double a = ToDisplay(h.Amplitude), x = h.Order;
        bars.push_back(
            {QPolygonF({QPointF(x - 0.3, 0), QPointF(x - 0.3, a), QPointF(x + 0.3, a), QPointF(x + 0.3, 0)}),
             kLiftErrorColor, 1, 0});
    }
    return bars;
}

void PaintLiftErrorPlot(QPainter& p, const QRectF& area, const InspectionResult& r, const QFont& font) {
    GraphRenderer(LiftErrorView(r), area, font, p.device()).PaintAll(p, LiftErrorCurves(r));
}

void PaintHarmonicsPlot(QPainter& p, const QRectF& area, const InspectionResult& r, const QFont& font) {
    GraphRenderer(HarmonicsView(r), area, font, p.device()).PaintAll(p, HarmonicBars(r));
}

}  // namespace ridgeline
