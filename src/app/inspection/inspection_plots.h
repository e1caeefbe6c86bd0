#pragma once
// The two pictures of an inspected lobe, painted with the graph control's renderer so that the
// screen, the certificate and tests share them: the lift error (DEVIATION) against crank angle with
// the tolerance band's two limit lines and the points outside the band marked, and the harmonic
// orders as bars.

#include <QFont>
#include <QRectF>
#include <vector>

#include "controls/graph_view.h"
#include "inspect/lobe_inspection.h"

class QPainter;

namespace ridgeline {

inline const QColor kLiftErrorColor{0, 0, 160};
inline const QColor kBandColor{200, 0, 0};
inline const QColor kOutOfBandColor{255, 0, 255};

// The view and curves of the lift error plot (lengths in the display unit).
GraphView LiftErrorView(const InspectionResult& result);
std::vector<GraphCurve> LiftErrorCurves(const InspectionResult& result);
// The view and bars of the harmonic orders 1..90 of the lift error.
GraphView HarmonicsView(const InspectionResult& result);
std::vector<GraphCurve> HarmonicBars(const InspectionResult& result);

void PaintLiftErrorPlot(QPainter& p, const QRectF& area, const InspectionResult& result, const QFont& font);
void PaintHarmonicsPlot(QPainter& p, const QRectF& area, const InspectionResult& result, const QFont& font);

}  // namespace ridgeline
