/*
 * Paints a GraphView into a given rectangle: background, axes with ticks and grid, curves, the
 * bound, value and reference lines, and the key. The constructor turns the zoom fractions into a
 * visible X range and leaves margins for labels, giving m_plot, which every coordinate conversion
 * uses. Curves go through MapCurve, which clamps far-off points and merges flat runs. PaintCurves
 * then writes them straight into the pixels of a plain 32-bit image via PixelLines, or strokes
 * them with QPainter pens on any other device. PaintAll paints frame, curves, lines and key in
 * that order, each layer over the last.
 */
#include "controls/graph_renderer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "controls/number_format.h"

namespace ridgeline {

namespace {

// Curves far outside the plot are clamped to a band around it: the raster engine handles such
// coordinates slowly, and they are clipped anyway.
constexpr double kOutsideBand = 4.0;
// Points closer than this to the row of the two before them continue a flat run (pixels).
constexpr double kFlatPx = 0.2;

// Near-zero spans become 1 so divisions stay finite; with XLow equal to XHigh the X scale is
// treated as one degree wide.
double SafeSpan(double span) { return std::abs(span) < 1e-30 ? 1.0 : span; }

// Pens are sized for a 96 dpi screen and scaled up on printers and other dense devices.
double PenScale(const QPainter& p) {
    const QPaintDevice* device = p.device();
    // With no device, 96 dpi is assumed. A 300 dpi printer gives 3.125, and devices below 96 dpi
    // stay at 1.
    const int dpi = device ? device->logicalDpiX() : 96;
    return std::max(1.0, dpi / 96.0);
}

int DecimalsForStep(double step) {
    if (step <= 0) return 0;
    // The small nudge keeps exact powers of ten on their own decade when log10 rounds just below
    // the integer. Step 0.05: log10 is −1.30, floor gives −2, so 2 decimals. Steps of 1 or more
    // get 0.
    const double exponent = std::floor(std::log10(step) + 1e-9);
    return exponent >= 0 ? 0 : static_cast<int>(-exponent);
}

QString TickText(double value, double step) {
    // Values within a millionth of a step of zero print as 0, so a tick reached by summing steps
    // with a rounding residue does not show a signed zero.
    const double snapped = std::abs(value) < step * 1e-6 ? 0.0 : value;
    return QString::number(snapped, 'f', DecimalsForStep(step));
}

// Curves on a 32-bit image are drawn straight into its pixels: with a thousand curves on the
// screen this is several times faster than the painter's general stroker, and the graph is
// redrawn whole on every resize, zoom or scale change. Lines are aliased, one or two pixels wide,
// clipped to `clip`, solid or dashed.
class PixelLines {
public:
    // The stride is in pixels, not bytes: each pixel is one 32-bit QRgb.
    PixelLines(QImage& image, const QRect& clip) : m_bits(reinterpret_cast<QRgb*>(image.bits())), m_stride(image.bytesPerLine() / 4), m_clip(clip) {}

    // `dashes`: on and off lengths in pixels (empty: solid). The pattern runs on from one segment
    // to the next, as the painter's dasher does, so short segments do not restart it.
    void Polyline(const QPolygonF& pts, QRgb color, bool thick, const QList<qreal>& dashes) {
        // Dash state is reset for each curve. m_travelled then grows by the full, unclipped length
        // of every segment, so the pattern's phase follows the whole curve.
        m_dashes = dashes;
        m_period = 0;
        for (qreal d : m_dashes) m_period += d;
        m_travelled = 0;
        for (qsizetype i = 1; i < pts.size(); ++i) {
            Line(pts[i - 1], pts[i], color, thick);
            m_travelled += std::hypot(pts[i].x() - pts[i - 1].x(), pts[i].y() - pts[i - 1].y());
        }
    }

private:
    // Whether the pattern is on at `distance` pixels along the curve.
    bool On(double distance) const {
        // No pattern means solid.
        if (m_period <= 0) return true;
        // Example with dashes {7, 4} and distance 20: the period is 11, so t = 9. That passes the
        // 7-pixel dash, leaving 2 inside the 4-pixel gap, so the pixel is off.
        double t = std::fmod(distance, m_period);
        bool on = true;
        for (qreal length : m_dashes) {
            if (t < length) return on;
            t -= length;
            on = !on;
        }
        return on;
    }

    // Liang-Barsky clipping of the segment to the clip rectangle (pixel centres).
    bool Clip(double& x0, double& y0, double& x1, double& y1) const {
        // The clip corners are inclusive pixel centres, because QRect's right and bottom are the
        // last pixel inside.
        const double xmin = m_clip.left(), xmax = m_clip.right(), ymin = m_clip.top(), ymax = m_clip.bottom();
        double t0 = 0, t1 = 1;
        const double dx = x1 - x0, dy = y1 - y0;
        const double p[4] = {-dx, dx, -dy, dy};
        // Entries in order are the left, right, top and bottom edges. p is the signed direction
        // across each edge; q is the distance inside it.
        const double q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
        for (int i = 0; i < 4; ++i) {
            // A segment parallel to an edge and outside it lies wholly outside.
            if (p[i] == 0) {
                if (q[i] < 0) return false;
                continue;
            }
            const double t = q[i] / p[i];
            // Negative p means the segment enters across this edge, so it raises t0. Positive p
            // means it leaves, so it lowers t1.
            if (p[i] < 0) {
                t0 = std::max(t0, t);
            } else {
                t1 = std::min(t1, t);
            }
            if (t0 > t1) return false;
        }
        // The far end is computed first because it uses the unclipped x0 and y0, which the next
        // line overwrites.
        x1 = x0 + t1 * dx, y1 = y0 + t1 * dy;
        x0 = x0 + t0 * dx, y0 = y0 + t0 * dy;
        return true;
    }

    // Bresenham between the rounded ends of the clipped segment. The clip rectangle leaves one
    // pixel to its right and below, so the second pixel of a thick line stays inside the image.
    void Line(QPointF a, QPointF b, QRgb color, bool thick) {
        // Shifting by half a pixel puts pixel centres at integer coordinates. The +0.5 and
        // truncation below round to the nearest pixel; clipping has made the values non-negative.
        double x0 = a.x() - 0.5, y0 = a.y() - 0.5, x1 = b.x() - 0.5, y1 = b.y() - 0.5;
        const double startX = x0, startY = y0;
        if (!Clip(x0, y0, x1, y1)) return;
        int ix0 = static_cast<int>(x0 + 0.5), iy0 = static_cast<int>(y0 + 0.5);
        const int ix1 = static_cast<int>(x1 + 0.5), iy1 = static_cast<int>(y1 + 0.5);
        const int dx = std::abs(ix1 - ix0), dy = -std::abs(iy1 - iy0);
        const int stepX = ix0 < ix1 ? 1 : -1;
        const int stepY = iy0 < iy1 ? 1 : -1;
        // A steep line is thickened with the pixel to its right, a shallow one with the pixel
        // below. Either way it is one extra pixel across the line's direction.
        const std::ptrdiff_t neighbour = -dy > dx ? 1 : m_stride;
        // Distance along the curve of each pixel: the clipped-off start, then an equal share of the
        // clipped length per step of the longer axis.
        double along = m_travelled + std::hypot(x0 - startX, y0 - startY);
        // Example: a clipped length of 10 over dx 8, dy −6 takes 8 steps, so each pixel advances
        // the dash distance by 1.25.
        const double perStep = std::hypot(x1 - x0, y1 - y0) / std::max(std::max(dx, -dy), 1);
        // Standard integer Bresenham with dy kept negative. err tracks the distance from the ideal
        // line on both axes at once.
        int err = dx + dy;
        for (;;) {
            if (On(along)) {
                QRgb* pixel = m_bits + static_cast<std::ptrdiff_t>(iy0) * m_stride + ix0;
                *pixel = color;
                if (thick) pixel[neighbour] = color;
            }
            along += perStep;
            // The test comes after painting, so the end pixel is always drawn.
            if (ix0 == ix1 && iy0 == iy1) break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                ix0 += stepX;
            }
            if (e2 <= dx) {
                err += dx;
                iy0 += stepY;
            }
        }
    }

    QRgb* m_bits;
    qsizetype m_stride;
    QRect m_clip;
    QList<qreal> m_dashes;
    double m_period = 0;
    double m_travelled = 0;
};

// The fast path applies to plain 32-bit images painted without a transform.
QImage* FastTarget(QPainter& p) {
    QPaintDevice* device = p.device();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    // Only RGB32 and premultiplied ARGB32 store a pixel as one QRgb that can be written directly.
    const bool format = image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied;
    // A scaled device, a transform, antialiasing or an existing clip would each change where or
    // how pixels land, so these fall back to the painter.
    if (!format || image->devicePixelRatio() != 1 || !p.transform().isIdentity() ||
        p.testRenderHint(QPainter::Antialiasing) || p.hasClipping()) {
        return nullptr;
    }
    return image;
}

// The key's sample stroke: long enough to show each line style's dashes and gaps twice over.
double KeyStroke(const QFontMetricsF& fm) { return fm.horizontalAdvance(QStringLiteral("MMMMM")); }

QColor GridColorFor(const QColor& back) {
    // Light backgrounds get a darker grid and dark ones a lighter grid, so the grid stays faint
    // but visible on either.
    return back.lightness() > 128 ? back.darker(125) : back.lighter(150);
}

}  // namespace

GraphRenderer::GraphRenderer(const GraphView& view, const QRectF& area, const QFont& font,
                             const QPaintDevice* device)
    : m_view(view), m_area(area), m_font(font) {
    const GraphZoom& z = m_view.Zoom;
    const double xSpan = m_view.XHigh - m_view.XLow;
    // Zoom X1 and X2 are fractions of the full range. With −180..180 and zoom 0.25..0.75, the
    // visible range is −90..90.
    m_xLow = m_view.XLow + xSpan * z.X1;
    m_xHigh = m_view.XLow + xSpan * z.X2;

    const QFontMetricsF fm = device ? QFontMetricsF(m_font, device) : QFontMetricsF(m_font);
    const double labelWidth = fm.horizontalAdvance(QStringLiteral("-000.00000"));
    // The left margin fits a tick label as wide as "-000.00000", plus one text height for the
    // rotated long label, plus 8 pixels.
    const double sideMargin = labelWidth + fm.height() + 8;
    const double left = m_area.left() + sideMargin;
    // With one scale, the right side only needs room for the end of the last X tick label, which
    // is centred on the plot's edge.
    const double right = m_area.right() - (m_view.TwoScales ? sideMargin : fm.horizontalAdvance(QStringLiteral("000")));
    const double top = m_area.top() + fm.height() * 1.6;
    // The top leaves room for the line labels and short axis labels. The bottom leaves room for
    // the tick labels, plus the X label row when there is one.
    const double bottom = m_area.bottom() - fm.height() * (m_view.XLabel.isEmpty() ? 1.6 : 2.8);
    // The plot keeps at least 10 units in each direction, so conversions stay finite in a tiny
    // area.
    m_plot = QRectF(QPointF(left, top), QPointF(std::max(right, left + 10), std::max(bottom, top + 10)));
}

double GraphRenderer::VisibleBottom(int scale) const {
    const GraphScaleSpec& s = m_view.Scale(scale);
    // Y1 and Y2 are fractions measured from Bottom. Top may lie below Bottom; PaintYAxis handles
    // that with min and max.
    return s.Bottom + (s.Top - s.Bottom) * m_view.Zoom.Y1;
}

double GraphRenderer::VisibleTop(int scale) const {
    const GraphScaleSpec& s = m_view.Scale(scale);
    return s.Bottom + (s.Top - s.Bottom) * m_view.Zoom.Y2;
}

double GraphRenderer::AngleToX(double angle) const {
    return m_plot.left() + (angle - m_xLow) / SafeSpan(m_xHigh - m_xLow) * m_plot.width();
}

double GraphRenderer::XToAngle(double x) const {
    return m_xLow + (x - m_plot.left()) / SafeSpan(m_plot.width()) * (m_xHigh - m_xLow);
}

double GraphRenderer::ValueToY(int scale, double value) const {
    const double bottom = VisibleBottom(scale);
    const double top = VisibleTop(scale);
    // Screen Y grows downward, so the visible bottom value maps to the plot's bottom edge and the
    // visible top to its top edge.
    return m_plot.bottom() - (value - bottom) / SafeSpan(top - bottom) * m_plot.height();
}

double GraphRenderer::YToValue(int scale, double y) const {
    const double bottom = VisibleBottom(scale);
    const double top = VisibleTop(scale);
    return bottom + (m_plot.bottom() - y) / SafeSpan(m_plot.height()) * (top - bottom);
}

GraphZoom GraphRenderer::ZoomForRect(const QRectF& rect) const {
    // The band is clipped to the plot and converted through the current view. The returned
    // fractions are of the full X range and the full left scale, so a second zoom narrows the
    // first rather than replacing it. With 0..360 unzoomed, a band over the left half gives X1 0
    // and X2 0.5.
    const QRectF r = rect.normalized().intersected(m_plot);
    const double xSpan = SafeSpan(m_view.XHigh - m_view.XLow);
    const int k = m_view.LeftScale;
    const GraphScaleSpec& s = m_view.Scale(k);
    const double ySpan = SafeSpan(s.Top - s.Bottom);
    GraphZoom z;
    z.X1 = (XToAngle(r.left()) - m_view.XLow) / xSpan;
    z.X2 = (XToAngle(r.right()) - m_view.XLow) / xSpan;
    // The band's lower edge is the smaller value on a normal scale, so it gives Y1.
    z.Y1 = (YToValue(k, r.bottom()) - s.Bottom) / ySpan;
    z.Y2 = (YToValue(k, r.top()) - s.Bottom) / ySpan;
    return z;
}

double GraphRenderer::GridStep(double span, int minIntervals, bool angles) {
    span = std::abs(span);
    if (span <= 0 || !std::isfinite(span)) return 1;
    minIntervals = std::max(minIntervals, 1);
    // The result is the largest "nice" step that still gives at least minIntervals intervals.
    const double target = span / minIntervals;  // the step may not exceed this
    if (angles) {
        // Angles prefer steps that divide the circle evenly. Example: span 360 with minIntervals 8
        // gives a target of 45, so the step is 45. Targets below 1 fall through to the decimal
        // steps.
        static constexpr double kAngleSteps[] = {180, 90, 45, 30, 15, 10, 5, 2, 1};
        for (double s : kAngleSteps) {
            if (s <= target) return s;
        }
    }
    const double decade = std::pow(10.0, std::floor(std::log10(target)));
    // Decimal steps are 5, 2 or 1 times a power of ten. Span 0.37 over 6 intervals gives a target
    // of 0.0617 in the decade 0.01, so the step is 0.05.
    for (double m : {5.0, 2.0, 1.0}) {
        if (m * decade <= target * (1 + 1e-9)) return m * decade;
    }
    return decade;
}

QList<qreal> GraphRenderer::DashPattern(int lineStyle) {
    // Longer than Qt's own dashes: on a one-pixel curve those read as a faint solid line. The
    // first five follow the monochrome print styles (solid, dash, dot, dash-dot, dash-dot-dot).
    static const std::array<QList<qreal>, kLineStyles> kPatterns = {{
        {},
        {7, 4},
        {1.5, 3},
        {7, 3, 1.5, 3},
        {7, 3, 1.5, 3, 1.5, 3},
        {16, 5},
        {16, 4, 1.5, 4},
        {1.5, 7},
        {12, 4, 4, 4},
        {16, 3, 1.5, 3, 1.5, 3},
        {3, 3},
        {10, 3, 3, 3, 3, 3},
    }};
    // Any integer wraps into the table, negatives included: −1 gives kLineStyles − 1.
    const int n = ((lineStyle % kLineStyles) + kLineStyles) % kLineStyles;
    return kPatterns[static_cast<std::size_t>(n)];
}

QPen GraphRenderer::StrokePen(const QColor& color, double width, int lineStyle) {
    // An invalid colour draws black.
    QPen pen(color.isValid() ? color : QColor(Qt::black), width);
    const QList<qreal> dashes = DashPattern(lineStyle);
    if (!dashes.isEmpty()) {
        // Flat caps keep dashes at their pattern length. Qt's default square caps would extend
        // each dash and shrink each gap by the pen width.
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern(dashes);
    }
    return pen;
}

// ---- painting -----------------------------------------------------------------------------------

void GraphRenderer::PaintFrame(QPainter& p) const {
    p.save();
    p.setFont(m_font);
    // The whole area, margins included, is filled, so labels sit on the plot's background colour.
    p.fillRect(m_area, m_view.BackColor);
    PaintXAxis(p);
    PaintYAxis(p, m_view.LeftScale, false);
    if (m_view.TwoScales) PaintYAxis(p, m_view.RightScale, true);
    // A zero-width pen is cosmetic: one device pixel wide at any scale.
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(m_plot);
    p.restore();
}

void GraphRenderer::PaintXAxis(QPainter& p) const {
    const QFontMetricsF fm(m_font, p.device());
    // At least twice GridThreshold intervals across the visible X range.
    const double step = GridStep(m_xHigh - m_xLow, 2 * m_view.GridThreshold, true);
    const QColor grid = GridColorFor(m_view.BackColor);
    // The first tick is the first step multiple at or above the visible low end. The tolerance
    // keeps a bound that is itself a multiple from being skipped by rounding; the loop's upper
    // tolerance does the same for the top end.
    const double first = std::ceil(m_xLow / step - 1e-9) * step;
    for (double a = first; a <= m_xHigh + step * 1e-9; a += step) {
        const double x = AngleToX(a);
        if (m_view.GridLinesOn) {
            // The line at zero is drawn darker than the rest of the grid.
            p.setPen(QPen(std::abs(a) < step * 1e-6 ? grid.darker(140) : grid, 0));
            p.drawLine(QPointF(x, m_plot.top()), QPointF(x, m_plot.bottom()));
        }
        p.setPen(QPen(Qt::black, 0));
        p.drawLine(QPointF(x, m_plot.bottom()), QPointF(x, m_plot.bottom() + 4));
        const QString text = TickText(a, step);
        const double w = fm.horizontalAdvance(text);
        p.drawText(QPointF(x - w / 2, m_plot.bottom() + 4 + fm.ascent()), text);
    }
    if (!m_view.XLabel.isEmpty()) {
        const double w = fm.horizontalAdvance(m_view.XLabel);
        // The X label sits on a second row, below the tick labels.
        p.drawText(QPointF(m_plot.center().x() - w / 2, m_plot.bottom() + 4 + fm.height() + fm.ascent()),
                   m_view.XLabel);
    }
}

void GraphRenderer::PaintYAxis(QPainter& p, int scale, bool right) const {
    const QFontMetricsF fm(m_font, p.device());
    const GraphScaleSpec& spec = m_view.Scale(scale);
    const double bottom = VisibleBottom(scale);
    const double top = VisibleTop(scale);
    // Using min and max lets reversed scales, with Top below Bottom, step upward too.
    const double low = std::min(bottom, top);
    const double high = std::max(bottom, top);
    const double step = GridStep(high - low, 2 * m_view.GridThreshold, false);
    const QColor grid = GridColorFor(m_view.BackColor);
    const double edge = right ? m_plot.right() : m_plot.left();
    const double tick = right ? 4 : -4;
    const double first = std::ceil(low / step - 1e-9) * step;
    for (double v = first; v <= high + step * 1e-9; v += step) {
        const double y = ValueToY(scale, v);
        // The left scale controls the grid.
        if (m_view.GridLinesOn && !right) {
            p.setPen(QPen(std::abs(v) < step * 1e-6 ? grid.darker(140) : grid, 0));
            p.drawLine(QPointF(m_plot.left(), y), QPointF(m_plot.right(), y));
        }
        p.setPen(QPen(Qt::black, 0));
        p.drawLine(QPointF(edge, y), QPointF(edge + tick, y));
        const QString text = TickText(v, step);
        const double w = fm.horizontalAdvance(text);
        // Right-axis labels start 6 pixels right of the axis. Left-axis labels end 6 pixels left
        // of it.
        const double x = right ? edge + 6 : edge - 6 - w;
        p.drawText(QPointF(x, y + fm.ascent() / 2 - 1), text);
    }
    // Short label above the axis, long label along it.
    const double sw = fm.horizontalAdvance(spec.ShortLabel);
    p.drawText(QPointF(right ? edge - sw : edge, m_plot.top() - fm.descent() - 2), spec.ShortLabel);
    p.save();
    // The long label is centred on the plot's height at the area's outer edge. On the left it
    // reads bottom to top; on the right, top to bottom.
    const double lx = right ? m_area.right() - fm.ascent() - 2 : m_area.left() + fm.ascent() + 2;
    p.translate(lx, m_plot.center().y());
    p.rotate(right ? 90 : -90);
    const double lw = fm.horizontalAdvance(spec.LongLabel);
    p.drawText(QPointF(-lw / 2, 0), spec.LongLabel);
    p.restore();
}

QPolygonF GraphRenderer::MapCurve(const GraphCurve& curve) const {
    // The curve's scale goes through GraphView::ValidScale before its range is looked up.
    const int k = GraphView::ValidScale(curve.Scale);
    const double xScale = m_plot.width() / SafeSpan(m_xHigh - m_xLow);
    // These fold AngleToX and ValueToY into one multiply and add per coordinate for the whole
    // curve.
    const double xOffset = m_plot.left() - m_xLow * xScale;
    const double bottom = VisibleBottom(k);
    const double yScale = -m_plot.height() / SafeSpan(VisibleTop(k) - bottom);
    const double yOffset = m_plot.bottom() - bottom * yScale;
    // Y is clamped to four plot heights above and below the plot. X is not clamped.
    const double band = m_plot.height() * kOutsideBand;
    const double yMin = m_plot.top() - band;
    const double yMax = m_plot.bottom() + band;
    QPolygonF mapped;
    mapped.reserve(curve.Points.size());
    for (const QPointF& pt : curve.Points) {
        double y = pt.y() * yScale + yOffset;
        // Non-finite points are skipped, and the curve joins their neighbours straight across the
        // gap.
        if (!std::isfinite(y)) continue;
        y = std::clamp(y, yMin, yMax);
        const QPointF next(pt.x() * xScale + xOffset, y);
        // Runs on one pixel row (base circles, clamped stretches) become one segment: the raster
        // engine's cost is per segment, and half of a lift curve is flat.
        const qsizetype n = mapped.size();
        // When this point and the two before it lie within 0.2 pixels of one row, the last point
        // moves here instead of a new one being added. For rows 100.0, 100.1, 100.05, the third
        // point replaces the second, so the run stays a single segment.
        if (n >= 2 && std::abs(mapped[n - 1].y() - y) < kFlatPx && std::abs(mapped[n - 2].y() - y) < kFlatPx) {
            mapped[n - 1] = next;
        } else {
            mapped.append(next);
        }
    }
    return mapped;
}

QPen GraphRenderer::CurvePen(const GraphCurve& curve) const {
    return StrokePen(curve.Color, m_view.ThickLines ? 2 : 1, curve.LineStyle);
}

void GraphRenderer::PaintCurve(QPainter& p, const GraphCurve& curve) const {
    const QPolygonF mapped = MapCurve(curve);
    if (mapped.size() < 2) return;
    p.save();
    // Inset by one pixel so curves never paint over the frame line.
    p.setClipRect(m_plot.adjusted(1, 1, -1, -1));
    QPen pen = CurvePen(curve);
    pen.setWidthF(pen.widthF() * PenScale(p));
    p.setPen(pen);
    p.drawPolyline(mapped);
    p.restore();
}

void GraphRenderer::PaintCurves(QPainter& p, const std::vector<GraphCurve>& curves) const {
    if (curves.empty()) return;
    if (QImage* image = FastTarget(p)) {
        // Inset by 1 at the top and left and by 2 at the right and bottom, and kept one pixel
        // inside the image. The second pixel of a thick line then always lands within both the
        // plot and the image.
        const QRect clip = m_plot.adjusted(1, 1, -2, -2).toAlignedRect().intersected(image->rect().adjusted(0, 0, -1, -1));
        PixelLines lines(*image, clip);
        const double width = m_view.ThickLines ? 2 : 1;
        for (const GraphCurve& curve : curves) {
            const QColor c = curve.Color.isValid() ? curve.Color : QColor(Qt::black);
            QList<qreal> dashes = DashPattern(curve.LineStyle);
            // Dash lengths scale with the line width, as QPen's dash patterns, given in pen
            // widths, do on the painter path.
            for (qreal& d : dashes) d *= width;
            // QColor::rgb gives an opaque value, and PixelLines writes it without blending.
            lines.Polyline(MapCurve(curve), c.rgb(), m_view.ThickLines, dashes);
        }
        return;
    }
    p.save();
    p.setClipRect(m_plot.adjusted(1, 1, -1, -1));
    const double scale = PenScale(p);
    for (const GraphCurve& curve : curves) {
        const QPolygonF mapped = MapCurve(curve);
        if (mapped.size() < 2) continue;
        QPen pen = CurvePen(curve);
        pen.setWidthF(pen.widthF() * scale);
        p.setPen(pen);
        p.drawPolyline(mapped);
    }
    p.restore();
}

void GraphRenderer::PaintBlinkOver(QPainter& p, const GraphCurve& curve) const {
    const QPolygonF mapped = MapCurve(curve);
    if (mapped.size() < 2) return;
    p.save();
    p.setClipRect(m_plot.adjusted(1, 1, -1, -1));
    // One pixel wider than the curve itself, so that it stands out even where it lies on another.
    QPen pen = CurvePen(curve);
    // The widening is applied before PenScale, so on dense devices the extra width grows with the
    // rest.
    pen.setWidthF((pen.widthF() + 1) * PenScale(p));
    p.setPen(pen);
    p.drawPolyline(mapped);
    p.restore();
}

QString GraphRenderer::LineText(double angle) const { return FormatNumber(angle, m_view.LineLocFormat); }

void GraphRenderer::PaintLine(QPainter& p, double angle, const QColor& color, Qt::PenStyle style, const QString& tag,
                              std::vector<QRectF>& labels) const {
    // Lines outside the visible X range get neither a line nor a label.
    if (angle < m_xLow || angle > m_xHigh) return;
    const double x = AngleToX(angle);
    QPen pen(color, PenScale(p));
    pen.setStyle(style);
    p.setPen(pen);
    p.drawLine(QPointF(x, m_plot.top()), QPointF(x, m_plot.bottom()));
    if (!m_view.CursorNumbers) return;
    const QFontMetricsF fm(m_font, p.device());
    const QString text = tag + LineText(angle);
    const double w = fm.horizontalAdvance(text) + 4;
    // The label is kept within the area horizontally, so lines near either edge still show their
    // number.
    const double tx = std::max(m_area.left(), std::min(x - w / 2, m_area.right() - w));
    // Above the plot; a label that would cover an earlier one goes a line lower, inside the plot.
    QRectF box(tx, m_plot.top() - fm.height() - 2, w, fm.height());
    // The scan repeats until a full pass moves nothing, because a box moved down one line may then
    // overlap another.
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRectF& other : labels) {
            if (box.intersects(other)) {
                box.translate(0, fm.height());
                moved = true;
            }
        }
    }
    labels.push_back(box);
    p.setPen(color);
    p.drawText(QPointF(box.left() + 2, box.bottom() - fm.descent()), text);
}

void GraphRenderer::PaintLines(QPainter& p) const {
    if (!m_view.CursorLinesOn) return;
    p.save();
    p.setFont(m_font);
    const GraphLines& l = m_view.Lines;
    const QColor boundColor(0, 0, 160);
    // The short axis labels and the key are reserved first. The value line is then placed before
    // the reference and bound lines, so it gets first claim on the row above the plot.
    std::vector<QRectF> labels = TakenLabelRects(QFontMetricsF(m_font, p.device()));
    PaintLine(p, l.Value, QColor(200, 0, 0), Qt::SolidLine, QString(), labels);
    if (l.ReferenceUsed) PaintLine(p, l.Reference, QColor(0, 110, 0), Qt::DashDotLine, QStringLiteral("R "), labels);
    PaintLine(p, l.LeftBound, boundColor, Qt::DashLine, QString(), labels);
    PaintLine(p, l.RightBound, boundColor, Qt::DashLine, QString(), labels);
    p.restore();
}

std::vector<QRectF> GraphRenderer::TakenLabelRects(const QFontMetricsF& fm) const {
    std::vector<QRectF> taken;
    const double top = m_plot.top() - fm.height() - 2;
    // The left short label is drawn starting at the plot's left edge, so its reserved box starts
    // there too.
    const double left = fm.horizontalAdvance(m_view.Scale(m_view.LeftScale).ShortLabel);
    taken.emplace_back(m_plot.left(), top, left, fm.height());
    if (m_view.TwoScales) {
        const double right = fm.horizontalAdvance(m_view.Scale(m_view.RightScale).ShortLabel);
        taken.emplace_back(m_plot.right() - right, top, right, fm.height());
    }
    const QRectF key = KeyRect(fm);
    if (!key.isNull()) taken.push_back(key);
    return taken;
}

QRectF GraphRenderer::KeyRect(const QFontMetricsF& fm) const {
    if (m_view.Key.empty()) return {};
    const double stroke = KeyStroke(fm);
    double textWidth = 0;
    for (const GraphKeyEntry& e : m_view.Key) textWidth = std::max(textWidth, fm.horizontalAdvance(e.Text));
    // pad is a third of a text line. With a text height of 15, pad is 5, and two entries give a
    // box 10 + 30 = 40 high, set pad in from the plot's top-right corner.
    const double pad = fm.height() / 3;
    const double w = pad * 3 + stroke + textWidth;
    const double h = pad * 2 + fm.height() * static_cast<double>(m_view.Key.size());
    return {m_plot.right() - w - pad, m_plot.top() + pad, w, h};
}

void GraphRenderer::PaintKey(QPainter& p) const {
    if (m_view.Key.empty()) return;
    p.save();
    p.setFont(m_font);
    const QFontMetricsF fm(m_font, p.device());
    const QRectF box = KeyRect(fm);
    const double pad = fm.height() / 3;
    const double stroke = KeyStroke(fm);
    QColor fill = m_view.BackColor;
    // The fill is mostly opaque, so curves behind the key show only faintly.
    fill.setAlpha(225);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(fill);
    p.drawRect(box);
    double y = box.top() + pad;
    for (const GraphKeyEntry& e : m_view.Key) {
        // Thin-line mode draws key samples 1.5 wide rather than 1, so short dashes stay readable.
        p.setPen(StrokePen(e.Color, (m_view.ThickLines ? 2 : 1.5) * PenScale(p), e.LineStyle));
        const double mid = y + fm.height() / 2;
        p.drawLine(QPointF(box.left() + pad, mid), QPointF(box.left() + pad + stroke, mid));
        p.setPen(Qt::black);
        p.drawText(QPointF(box.left() + pad * 2 + stroke, y + fm.ascent()), e.Text);
        y += fm.height();
    }
    p.restore();
}

void GraphRenderer::PaintAll(QPainter& p, const std::vector<GraphCurve>& curves) const {
    // The order sets the layering: curves over the grid, lines over the curves, and the key over
    // everything.
    PaintFrame(p);
    PaintCurves(p, curves);
    PaintLines(p);
    PaintKey(p);
}

}  // namespace ridgeline
