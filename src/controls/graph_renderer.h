#pragma once
// GraphRenderer paints a GraphView onto any QPainter (widget cache, printer, picture file, test
// image). It owns no state beyond the layout of one area: build it for an area, then ask it for the
// coordinate mappings or let it paint the frame (background, grid, axes, labels), curves and lines.
// The graph control paints the frame and the curves once into a cached image and only the lines,
// the blinking curve and the rubber band on top of it per repaint.

#include <QFont>
#include <QList>
#include <QPen>
#include <QRectF>
#include <vector>

#include "controls/graph_view.h"

class QFontMetricsF;
class QPainter;
class QPaintDevice;

namespace ridgeline {

class GraphRenderer {
public:
    // `area` is the whole drawing area; the plot sits inside it with room for the axis labels.
    // `device` is the paint device the labels will be measured on (nullptr: the screen).
    GraphRenderer(const GraphView& view, const QRectF& area, const QFont& font,
                  const QPaintDevice* device = nullptr);

    const QRectF& PlotRect() const { return m_plot; }
    const GraphView& View() const { return m_view; }

    // Visible ranges after the zoom.
    double VisibleXLow() const { return m_xLow; }
    double VisibleXHigh() const { return m_xHigh; }
    double VisibleBottom(int scale) const;
    double VisibleTop(int scale) const;

    // Screen conversions: crank degrees <-> x, a scale's value <-> y.
    double AngleToX(double angle) const;
    double XToAngle(double x) const;
    double ValueToY(int scale, double value) const;
    double YToValue(int scale, double y) const;

    // Zoom fractions of the full ranges for a rectangle of the area (the rubber band).
    GraphZoom ZoomForRect(const QRectF& rect) const;

    void PaintFrame(QPainter& p) const;
    void PaintCurve(QPainter& p, const GraphCurve& curve) const;
    void PaintCurves(QPainter& p, const std::vector<GraphCurve>& curves) const;
    // The blinking curve in its "on" phase: drawn over every other curve, a little wider. Its "off"
    // phase is the plot as it is; nothing is ever erased, so overlapping curves stay whole.
    void PaintBlinkOver(QPainter& p, const GraphCurve& curve) const;
    void PaintLines(QPainter& p) const;
    // The key (which colour is which lobe, which stroke which curve kind) in the plot's top right corner.
    void PaintKey(QPainter& p) const;
    // Frame, curves and lines: the picture of the plot.
    void PaintAll(QPainter& p, const std::vector<GraphCurve>& curves) const;

    // Round grid steps: the coarsest 1-2-5 step (angles: also 15, 30, 45, 90, 180) that splits
    // `span` into at least `minIntervals` intervals.
    static double GridStep(double span, int minIntervals, bool angles);
    // Line styles tell curve kinds apart: 0 solid, 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot,
    // then longer and sparser patterns; numbers past the last wrap around. A pattern is on and off
    // lengths in pen widths (as QPen::dashPattern), empty for solid.
    static constexpr int kLineStyles = 12;
    static QList<qreal> DashPattern(int lineStyle);
    // A curve's pen: `width` in device pixels, the style's dashes with flat ends so that dots stay dots.
    static QPen StrokePen(const QColor& color, double width, int lineStyle);

private:
    QPolygonF MapCurve(const GraphCurve& curve) const;
    QPen CurvePen(const GraphCurve& curve) const;
    void PaintYAxis(QPainter& p, int scale, bool right) const;
    void PaintXAxis(QPainter& p) const;
    void PaintLine(QPainter& p, double angle, const QColor& color, Qt::PenStyle style, const QString& tag,
                   std::vector<QRectF>& labels) const;
    // Where the axes' short labels above the plot and the key are: cursor labels keep off them.
    std::vector<QRectF> TakenLabelRects(const QFontMetricsF& fm) const;
    QRectF KeyRect(const QFontMetricsF& fm) const;
    QString LineText(double angle) const;

    GraphView m_view;
    QRectF m_area;
    QFont m_font;
    QRectF m_plot;
    double m_xLow = -360;
    double m_xHigh = 360;
};

}  // namespace ridgeline
