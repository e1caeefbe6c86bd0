/*
 * Interactive graph widget. The graph state (scales, cursor lines, zoom, colours, key) lives in
 * `m_view`, and the curves are supplied by the owner through `DrawCurve` after a `DrawAllGraphs`
 * signal. Every drawing and coordinate conversion goes through a `GraphRenderer` built fresh from
 * `m_view` and an area. Frame and curves are cached in an image, while the blinking curve, cursor
 * lines, key and rubber band are painted over it on each paint. Setters that change the frame or
 * curves invalidate the cache, and the others only request a repaint, both of which are suppressed
 * while redraw is held.
 */
#include "controls/graph_control.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <array>
#include <cmath>

#include "controls/graph_renderer.h"

#ifdef RIDGELINE_HAVE_SVG
#include <QSvgGenerator>
#endif

namespace ridgeline {

namespace {

// The blink overlay toggles on every tick, so it is shown for 450 ms and hidden for 450 ms.
constexpr int kBlinkIntervalMs = 450;
// Pixel distance within which a press or hover catches a cursor line.
constexpr int kLineGrabPx = 5;
// Minimum mouse travel (Manhattan) before a press becomes a rubber band, and the minimum band
// width and height accepted as a zoom.
constexpr int kBandMinPx = 5;
// Line steps of command D, crank degrees.
constexpr std::array<double, 10> kLineSteps = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 45, 90};
// Size of a saved picture when the control has not been laid out yet.
constexpr QSize kDefaultPictureSize(900, 560);

}  // namespace

// Strong focus lets the line keys arrive, the opaque flag holds because each paint covers the
// widget with the cache image, and mouse tracking lets the hover cursor change with no button
// down.
GraphControl::GraphControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_blinkTimer.setInterval(kBlinkIntervalMs);
    connect(&m_blinkTimer, &QTimer::timeout, this, &GraphControl::OnBlinkTimer);
}

GraphControl::~GraphControl() = default;

// ---- settings -----------------------------------------------------------------------------------

void GraphControl::SetScale(int k, const QString& shortLabel, const QString& longLabel, double top, double bottom) {
    // Slots outside 1..`kGraphScaleSlots` are ignored without any change.
    if (k < 1 || k > kGraphScaleSlots) return;
    m_view.Scale(k) = GraphScaleSpec{shortLabel, longLabel, top, bottom};
    InvalidateCache();
}

// The first argument is ignored; there is a single X scale.
void GraphControl::SetXScale(int, const QString& label, double low, double high) {
    m_view.XLabel = label;
    m_view.XLow = low;
    m_view.XHigh = high;
    InvalidateCache();
}

void GraphControl::SetScaleChoice(int left, int right) {
    m_view.LeftScale = GraphView::ValidScale(left);
    m_view.RightScale = GraphView::ValidScale(right);
    InvalidateCache();
}

void GraphControl::SetTwoScales(bool on) {
    m_view.TwoScales = on;
    InvalidateCache();
}

void GraphControl::SetGridLines(bool on) {
    m_view.GridLinesOn = on;
    InvalidateCache();
}

// Cursor lines and numbers are painted over the cache, so these setters only repaint and leave the
// cache valid.
void GraphControl::SetCursorLines(bool on) {
    m_view.CursorLinesOn = on;
    ScheduleUpdate();
}

void GraphControl::SetCursorNumbers(bool on) {
    m_view.CursorNumbers = on;
    ScheduleUpdate();
}

void GraphControl::SetGridThreshold(int threshold) {
    // The threshold is clamped to 1..9, so for example 12 becomes 9 and 0 becomes 1.
    m_view.GridThreshold = std::clamp(threshold, 1, 9);
    InvalidateCache();
}

void GraphControl::SetThickLines(bool on) {
    m_view.ThickLines = on;
    InvalidateCache();
}

void GraphControl::SetBackColor(const QColor& color) {
    m_view.BackColor = color;
    InvalidateCache();
}

// ---- lines --------------------------------------------------------------------------------------

void GraphControl::SetLines(double leftBound, double rightBound, double valueLine, double referenceLine,
                            bool referenceUsed) {
    // Lines set from outside do not emit `LineChange`; only moves made through `MoveLine` or the
    // reference commands do.
    m_view.Lines = GraphLines{leftBound, rightBound, valueLine, referenceLine, referenceUsed};
    ScheduleUpdate();
}

void GraphControl::SetValueLinePos(double angle) {
    m_view.Lines.Value = angle;
    ScheduleUpdate();
}

// Returns false for an x outside the plot area; otherwise it moves the value line to the snapped
// angle and emits `LineChange`.
bool GraphControl::PlaceValueLine(double x) {
    const GraphRenderer r = MakeRenderer();
    if (x < r.PlotRect().left() || x > r.PlotRect().right()) return false;
    MoveLine(LineId::Value, SnapAngle(r.XToAngle(x)));
    return true;
}

void GraphControl::SetLeftBoundPos(double angle) {
    m_view.Lines.LeftBound = angle;
    ScheduleUpdate();
}

void GraphControl::SetRightBoundPos(double angle) {
    m_view.Lines.RightBound = angle;
    ScheduleUpdate();
}

void GraphControl::SetLineStep(double step) {
    // Zero, negative and non-finite steps are refused, which keeps the division in `SnapAngle`
    // valid.
    if (step > 0 && std::isfinite(step)) m_lineStep = step;
}

void GraphControl::SetLineLocFormat(const QString& format) {
    m_view.LineLocFormat = format;
    ScheduleUpdate();
}

double GraphControl::ClampAngle(double angle) const {
    // `min`/`max` make the clamp work whichever of `XLow` and `XHigh` is larger.
    return std::clamp(angle, std::min(m_view.XLow, m_view.XHigh), std::max(m_view.XLow, m_view.XHigh));
}

double GraphControl::SnapAngle(double angle) const {
    // Rounds to the nearest multiple of the step, then clamps: with step 0.5, 12.3 / 0.5 = 24.6
    // rounds to 25, which gives 12.5.
    return ClampAngle(std::round(angle / m_lineStep) * m_lineStep);
}

void GraphControl::ChangedLines() {
    ScheduleUpdate();
    const GraphLines& l = m_view.Lines;
    emit LineChange(l.LeftBound, l.RightBound, l.Value, l.Reference, l.ReferenceUsed);
}

void GraphControl::MoveLine(LineId id, double angle) {
    GraphLines& l = m_view.Lines;
    switch (id) {
        case LineId::Value: l.Value = angle; break;
        case LineId::Reference: l.Reference = angle; break;
        case LineId::LeftBound: l.LeftBound = angle; break;
        case LineId::RightBound: l.RightBound = angle; break;
        // `None` returns before `ChangedLines`, so nothing is emitted.
        case LineId::None: return;
    }
    ChangedLines();
}

void GraphControl::LineCommand(char command, bool direction) {
    // `direction` true moves toward smaller angles, so with step 2 the line moves by -2.
    const double delta = direction ? -m_lineStep : m_lineStep;
    GraphLines& l = m_view.Lines;
    switch (command) {
        case 'A': MoveLine(LineId::Value, ClampAngle(l.Value + delta)); break;
        case 'B': MoveLine(LineId::LeftBound, ClampAngle(l.LeftBound + delta)); break;
        case 'C': MoveLine(LineId::RightBound, ClampAngle(l.RightBound + delta)); break;
        case 'D': {
            // The 1e-9 slack lets a step already in the table be found despite rounding. A step of
            // 1 finds index 3, so a decrease gives 0.5 and an increase gives 2. A step of 3, which
            // is not in the table, lands on 5, so a decrease gives 2 and an increase keeps 5. A
            // step of 100 runs past the end, and both directions give 90.
            auto it = std::lower_bound(kLineSteps.begin(), kLineSteps.end(), m_lineStep - 1e-9);
            std::size_t i = static_cast<std::size_t>(it - kLineSteps.begin());
            if (direction) {
                i = i == 0 ? 0 : i - 1;
            } else if (it != kLineSteps.end() && std::abs(*it - m_lineStep) < 1e-9) {
                i = std::min(i + 1, kLineSteps.size() - 1);
            } else {
                i = std::min(i, kLineSteps.size() - 1);
            }
            m_lineStep = kLineSteps[i];
            // The signal is sent even when the step stayed the same at either end of the table.
            emit LineStepChange(m_lineStep);
            break;
        }
        // E shows or hides the reference line without moving it.
        case 'E':
            l.ReferenceUsed = !l.ReferenceUsed;
            ChangedLines();
            break;
        // F places the reference line on the value line and shows it.
        case 'F':
            l.Reference = l.Value;
            l.ReferenceUsed = true;
            ChangedLines();
            break;
        default: break;
    }
}

// Maps single typed characters to the line commands: L/R move the value line, braces the left
// bound, brackets the right bound, '_'/'+' change the step, F toggles the reference line (command
// E), and S sets it (command F).
bool GraphControl::HandleLineKey(const QString& text) {
    // Empty or multi-character text, such as from an input method, is left unhandled.
    if (text.size() != 1) return false;
    switch (text.at(0).toLatin1()) {
        case 'L': case 'l': LineCommand('A', true); return true;
        case 'R': case 'r': LineCommand('A', false); return true;
        case '{': LineCommand('B', true); return true;
        case '}': LineCommand('B', false); return true;
        case '[': LineCommand('C', true); return true;
        case ']': LineCommand('C', false); return true;
        case '_': LineCommand('D', true); return true;
        case '+': LineCommand('D', false); return true;
        case 'F': case 'f': LineCommand('E'); return true;
        case 'S': case 's': LineCommand('F'); return true;
        default: return false;
    }
}

// ---- zoom ---------------------------------------------------------------------------------------

void GraphControl::SetZoom(double x1, double y1, double x2, double y2) {
    // Corners are ordered and clamped to 0..1: (0.8, 0.2, 0.3, 0.9) becomes X1 0.3, Y1 0.2, X2
    // 0.8, Y2 0.9.
    GraphZoom z{std::clamp(std::min(x1, x2), 0.0, 1.0), std::clamp(std::min(y1, y2), 0.0, 1.0),
                std::clamp(std::max(x1, x2), 0.0, 1.0), std::clamp(std::max(y1, y2), 0.0, 1.0)};
    // A zero-width or zero-height area falls back to the default zoom, the unzoomed state that
    // `UnZoom` also uses.
    if (z.X2 - z.X1 <= 0 || z.Y2 - z.Y1 <= 0) z = GraphZoom{};
    // An unchanged zoom costs no redraw. `SetZoom` itself emits nothing; the mouse band emits
    // `ZoomChanged` after calling it.
    if (z == m_view.Zoom) return;
    m_view.Zoom = z;
    InvalidateCache();
}

void GraphControl::UnZoom() {
    if (m_view.Zoom.IsNone()) return;
    m_view.Zoom = GraphZoom{};
    InvalidateCache();
    // The full range 0,0 to 1,1 is reported only when a zoom was actually removed.
    emit ZoomChanged(0, 0, 1, 1);
}

// ---- curves -------------------------------------------------------------------------------------

void GraphControl::SetHoldRedraw(bool hold) {
    // While held, `ScheduleUpdate` and the blink timer skip repaints and `paintEvent` shows the
    // stale cache; releasing repaints once.
    m_hold = hold;
    if (!hold) update();
}

void GraphControl::Redraw() {
    // Clearing first means the owner's `DrawCurve` calls in answer to `DrawAllGraphs` rebuild the
    // full curve set.
    ClearCurves();
    emit DrawAllGraphs();
    ScheduleUpdate();
}

void GraphControl::ClearCurves() {
    m_curves.clear();
    InvalidateCache();
}

void GraphControl::DrawCurve(const QPolygonF& points, const QColor& color, int scale, int lineStyle) {
    m_curves.push_back(GraphCurve{points, color, GraphView::ValidScale(scale), lineStyle});
    ScheduleUpdate();  // the cache takes the new curve on the next paint
}

void GraphControl::DrawPrintCurve(const QPolygonF& points, const QColor& color, int scale, int lineStyle) {
    // Print curves are only collected while `PrintGraph` is running and never touch the screen
    // cache.
    m_printCurves.push_back(GraphCurve{points, color, GraphView::ValidScale(scale), lineStyle});
}

void GraphControl::BlinkCurve(const QPolygonF& points, const QColor& color, int scale, int lineStyle) {
    m_blink = GraphCurve{points, color, GraphView::ValidScale(scale), lineStyle};
    // The overlay starts in its shown phase; an empty curve stops the timer, and a running timer
    // is not restarted.
    m_blinkOver = true;
    if (points.isEmpty()) {
        m_blinkTimer.stop();
    } else if (!m_blinkTimer.isActive()) {
        m_blinkTimer.start();
    }
    ScheduleUpdate();
}

void GraphControl::OnBlinkTimer() {
    // Paint draws the blink curve only while `m_blinkOver` is true.
    m_blinkOver = !m_blinkOver;
    if (!m_hold) update();
}

void GraphControl::AddLegend(const QStringList& lines, const QColor& color, int lineStyle) {
    m_legend.push_back(GraphLegendEntry{lines, color, lineStyle});
}

// ---- output -------------------------------------------------------------------------------------

bool GraphControl::PrintGraph(QPagedPaintDevice& device, const QStringList& headingLines,
                              const QStringList& legendLayout, const QString& title, const QString& comments,
                              bool colour) {
    // Leftovers are cleared before the owner refills the print curves, legend and print key in
    // answer to the two signals.
    m_printCurves.clear();
    m_legend.clear();
    m_printKey.reset();
    emit PrintAllGraphs(colour);
    emit PrintLegend(colour);
    GraphView view = m_view;
    // The print key replaces the screen key only in this copy of the view; `m_view` keeps its key.
    if (m_printKey) view.Key = std::move(*m_printKey);
    GraphPrintout printout(view, std::move(m_printCurves), std::move(m_legend));
    // The containers are cleared again because moved-from vectors are left in a valid but
    // unspecified state.
    m_printCurves.clear();
    m_legend.clear();
    m_printKey.reset();
    printout.SetHeadingLines(headingLines);
    printout.SetLegendLayout(legendLayout);
    printout.SetTitle(title);
    printout.SetComments(comments);
    return printout.Print(device);
}

QImage GraphControl::RenderImage(QSize size) const {
    // An empty size means the widget's size when it is at least 100×100, else the 900×560 default.
    if (size.isEmpty()) size = (width() >= 100 && height() >= 100) ? this->size() : kDefaultPictureSize;
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    MakeRenderer(QRectF(QPointF(0, 0), QSizeF(size))).PaintAll(p, m_curves);
    return image;
}

// The last two arguments are ignored; the output format comes from the file's suffix alone.
bool GraphControl::SaveToFile(const QString& fileName, int, int) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    const QSize size = (width() >= 100 && height() >= 100) ? this->size() : kDefaultPictureSize;
    const QRectF area(QPointF(0, 0), QSizeF(size));
#ifdef RIDGELINE_HAVE_SVG
    if (ext == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setFileName(fileName);
        svg.setSize(size);
        svg.setViewBox(area);
        svg.setTitle(QStringLiteral("Ridgeline Graph"));
        QPainter p;
        if (!p.begin(&svg)) return false;
        MakeRenderer(area).PaintAll(p, m_curves);
        // For SVG, success also requires that the written file is non-empty.
        return p.end() && QFileInfo(fileName).size() > 0;
    }
#endif
    if (ext == QLatin1String("pdf")) {
        QPdfWriter pdf(fileName);
        // The page is sized in points, but the renderer gets the writer's own device size at 96
        // dpi: a 900-point width becomes 900 / 72 × 96 = 1200 device units.
        pdf.setResolution(96);
        pdf.setPageSize(QPageSize(QSizeF(size.width(), size.height()), QPageSize::Point, QString(),
                                  QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p;
        if (!p.begin(&pdf)) return false;
        const QRectF page(QPointF(0, 0), QSizeF(pdf.width(), pdf.height()));
        MakeRenderer(page).PaintAll(p, m_curves);
        return p.end();
    }
    // Any other suffix, including none, saves as BMP.
    const char* format = "BMP";
    if (ext == QLatin1String("png")) format = "PNG";
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) format = "JPG";
    return RenderImage(size).save(fileName, format);
}

// ---- conversions --------------------------------------------------------------------------------

void GraphControl::SetKey(std::vector<GraphKeyEntry> key) {
    // An equal key causes no repaint.
    if (key == m_view.Key) return;
    m_view.Key = std::move(key);
    ScheduleUpdate();
}

// A throwaway renderer over the current view, widget font and area, so conversions always follow
// the present size and zoom.
GraphRenderer GraphControl::MakeRenderer(const QRectF& area) const { return GraphRenderer(m_view, area, font()); }

GraphRenderer GraphControl::MakeRenderer() const { return MakeRenderer(QRectF(rect())); }

double GraphControl::XToAngle(double x) const { return MakeRenderer().XToAngle(x); }

double GraphControl::AngleToX(double angle) const { return MakeRenderer().AngleToX(angle); }

double GraphControl::ValueToY(int scale, double value) const { return MakeRenderer().ValueToY(scale, value); }

// ---- painting -----------------------------------------------------------------------------------

void GraphControl::InvalidateCache() {
    // Used by every change that alters the frame or the curves; the next paint rebuilds the whole
    // cache.
    m_cacheValid = false;
    ScheduleUpdate();
}

void GraphControl::ScheduleUpdate() {
    // All repaint requests pass through here, so hold mode can suppress them in one place.
    if (!m_hold) update();
}

void GraphControl::EnsureCache() {
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    const GraphRenderer renderer = MakeRenderer();
    // The cache is rebuilt wholesale when it is invalid, when the device-pixel size changed, or
    // when curves were removed. Otherwise only new curves are added: cached 3 and now 5 means only
    // the last 2 are painted.
    if (!m_cacheValid || m_cache.size() != pixels || m_cachedCurves > m_curves.size()) {
        m_cache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // With the pixel ratio set, drawing the image at (0,0) maps it back to the widget's
        // logical size.
        m_cache.setDevicePixelRatio(dpr);
        QPainter p(&m_cache);
        renderer.PaintFrame(p);
        renderer.PaintCurves(p, m_curves);
        m_cacheValid = true;
        m_cachedCurves = m_curves.size();
        return;
    }
    if (m_cachedCurves < m_curves.size()) {
        // Only the curves added since the last paint.
        QPainter p(&m_cache);
        const std::vector<GraphCurve> added(m_curves.begin() + static_cast<std::ptrdiff_t>(m_cachedCurves),
                                            m_curves.end());
        renderer.PaintCurves(p, added);
        m_cachedCurves = m_curves.size();
    }
}

void GraphControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // While held, the cached frame and curves are shown without lines, key, blink or band.
    if (m_hold && !m_cache.isNull()) {
        p.drawImage(0, 0, m_cache);
        return;
    }
    EnsureCache();
    p.drawImage(0, 0, m_cache);
    const GraphRenderer renderer = MakeRenderer();
    // Overlays are painted in order on top of the cache: blink curve, cursor lines, key, then the
    // dashed zoom band last.
    if (IsBlinking() && m_blinkOver) renderer.PaintBlinkOver(p, m_blink);
    renderer.PaintLines(p);
    renderer.PaintKey(p);
    if (m_banding) {
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(m_pressPos, m_bandEnd).normalized());
    }
}

void GraphControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the cache is marked invalid here; the repaint that follows a resize rebuilds it at the
    // new size.
    m_cacheValid = false;
}

// ---- mouse and keys -----------------------------------------------------------------------------

GraphControl::LineId GraphControl::LineAt(double x) const {
    // With cursor lines hidden, no line can be grabbed.
    if (!m_view.CursorLinesOn) return LineId::None;
    const GraphRenderer r = MakeRenderer();
    const GraphLines& l = m_view.Lines;
    struct Candidate {
        LineId id;
        double angle;
        bool shown;
    };
    // Ties keep the earlier candidate because the comparison is strict, so the value line wins
    // over the reference and the bounds; a hidden reference line is skipped.
    const std::array<Candidate, 4> order{{{LineId::Value, l.Value, true},
                                          {LineId::Reference, l.Reference, l.ReferenceUsed},
                                          {LineId::LeftBound, l.LeftBound, true},
                                          {LineId::RightBound, l.RightBound, true}}};
    LineId best = LineId::None;
    // A line counts when it is less than 5.5 px away, so 5 px catches and 6 px does not.
    double bestDistance = kLineGrabPx + 0.5;
    for (const Candidate& c : order) {
        if (!c.shown) continue;
        const double d = std::abs(r.AngleToX(c.angle) - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = c.id;
        }
    }
    return best;
}

void GraphControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    const GraphRenderer r = MakeRenderer();
    m_pressPos = pos;
    m_bandEnd = pos;
    m_pressed = true;
    m_banding = false;
    // Only a press inside the plot area, widened by the grab distance on each side, can pick a
    // line; elsewhere the press can only start a band or a click.
    m_dragLine = r.PlotRect().adjusted(-kLineGrabPx, 0, kLineGrabPx, 0).contains(pos) ? LineAt(pos.x()) : LineId::None;
}

void GraphControl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (!m_pressed) {
        // Hover changes the cursor to a resize arrow over any catchable line, with no plot-area
        // check.
        setCursor(LineAt(pos.x()) != LineId::None ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    if (m_dragLine != LineId::None) {
        // Each move snaps and clamps the angle and emits `LineChange`.
        MoveLine(m_dragLine, SnapAngle(XToAngle(pos.x())));
        return;
    }
    // Movement below 5 px Manhattan distance stays a click rather than a band.
    if (!m_banding && (pos - m_pressPos).manhattanLength() >= kBandMinPx) m_banding = true;
    if (m_banding) {
        m_bandEnd = pos;
        update();
    }
}

void GraphControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed) return;
    const QPoint pos = event->position().toPoint();
    m_pressed = false;
    const bool dragged = m_dragLine != LineId::None;
    m_dragLine = LineId::None;
    // Ending a line drag is neither a click nor a zoom.
    if (dragged) return;
    if (m_banding) {
        m_banding = false;
        const QRect band = QRect(m_pressPos, pos).normalized();
        // A band under 5 px in either direction is dropped: no zoom, and no click either.
        if (band.width() >= kBandMinPx && band.height() >= kBandMinPx) {
            const GraphZoom z = MakeRenderer().ZoomForRect(band);
            SetZoom(z.X1, z.Y1, z.X2, z.Y2);
            // The stored zoom is reported after `SetZoom` has ordered and clamped it, or reset it.
            emit ZoomChanged(m_view.Zoom.X1, m_view.Zoom.Y1, m_view.Zoom.X2, m_view.Zoom.Y2);
        }
        update();
        return;
    }
    // Only a press and release with no drag and no band reports a click, in widget pixels.
    emit PlotClick(pos.x(), pos.y());
}

void GraphControl::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_F1: emit HelpKeyPress(); break;
        // Arrow keys move the value line exactly like L and R.
        case Qt::Key_Left: LineCommand('A', true); break;
        case Qt::Key_Right: LineCommand('A', false); break;
        default:
            if (!HandleLineKey(event->text())) {
                // Unhandled keys go to the base class and are not accepted here.
                QWidget::keyPressEvent(event);
                return;
            }
    }
    event->accept();
}

void GraphControl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The base handler runs first, then `GotFocus` is emitted.
    emit GotFocus();
}

}  // namespace ridgeline
