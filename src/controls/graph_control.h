#pragma once
// GraphControl: curves against crank angle on eight Y scales, with the left/right bound lines, the
// value line and the reference line, rubber-band zoom, one blinking curve, printing and picture
// saving. The program hands it point arrays; it asks for data only through its signals
// (DrawAllGraphs after Redraw, PrintAllGraphs and PrintLegend while printing).
//
// Drawing: GraphRenderer paints everything. The frame and the curves are painted once into a cached
// image; new curves are painted onto the cache as they arrive, and a repaint only copies the cache
// and draws the lines, the blinking curve and the rubber band over it. The cache is rebuilt from the
// kept curves when the size, a scale, the zoom or a switch changes.
//
// Mouse: dragging a line moves it (snapped to the line step) and raises LineChange; dragging
// elsewhere draws a rubber band and zooms to it (ZoomChanged); a click raises PlotClick.
// Keys: Left/Right move the value line by the line step, F1 raises HelpKeyPress, and the line
// commands A..F are bound to letters (HandleLineKey):
//   A  L l / R r   value line one step left / right
//   B  { / }       left bound line one step left / right
//   C  [ / ]       right bound line one step left / right
//   D  _ / +       line step one size finer / coarser (LineStepChange)
//   E  F f         reference line on / off
//   F  S s         set the reference line at the value line and switch it on

#include <QImage>
#include <QPolygonF>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

#include "controls/graph_printout.h"
#include "controls/graph_view.h"

class QPagedPaintDevice;

namespace ridgeline {

class GraphRenderer;

class GraphControl : public QWidget {
    Q_OBJECT

public:
    explicit GraphControl(QWidget* parent = nullptr);
    ~GraphControl() override;

    // ---- settings ----
    // Scale k (1..8) with its labels, range in display units.
    void SetScale(int k, const QString& shortLabel, const QString& longLabel, double top, double bottom);
    // X range in crank degrees; k only tells the caller's kind (1 graph window, 2 keyboard entry).
    void SetXScale(int k, const QString& label, double low, double high);
    // The scales that label the left and right axes; the left one controls the grid.
    void SetScaleChoice(int left, int right);
    bool TwoScales() const { return m_view.TwoScales; }
    void SetTwoScales(bool on);
    bool GridLines() const { return m_view.GridLinesOn; }
    void SetGridLines(bool on);
    bool CursorLines() const { return m_view.CursorLinesOn; }
    void SetCursorLines(bool on);
    bool CursorNumbers() const { return m_view.CursorNumbers; }
    void SetCursorNumbers(bool on);
    int GridThreshold() const { return m_view.GridThreshold; }
    void SetGridThreshold(int threshold);  // kept within 1..9
    bool ThickLines() const { return m_view.ThickLines; }
    void SetThickLines(bool on);
    QColor BackColor() const { return m_view.BackColor; }
    void SetBackColor(const QColor& color);

    // ---- lines (crank degrees) ----
    void SetLines(double leftBound, double rightBound, double valueLine, double referenceLine, bool referenceUsed);
    const GraphLines& Lines() const { return m_view.Lines; }
    double ValueLinePos() const { return m_view.Lines.Value; }
    void SetValueLinePos(double angle);
    // A click in the plot at widget x: the value line goes there (at the line step), as a user
    // moving it would; false when x is outside the plot.
    bool PlaceValueLine(double x);
    double LeftBoundPos() const { return m_view.Lines.LeftBound; }
    void SetLeftBoundPos(double angle);
    double RightBoundPos() const { return m_view.Lines.RightBound; }
    void SetRightBoundPos(double angle);
    double LineStep() const { return m_lineStep; }
    void SetLineStep(double step);
    QString LineLocFormat() const { return m_view.LineLocFormat; }
    void SetLineLocFormat(const QString& format);
    // The key drawn in the plot's corner on screen, in print and in pictures.
    void SetKey(std::vector<GraphKeyEntry> key);
    // Line commands A..F (see above); `direction` where the command takes one.
    void LineCommand(char command, bool direction = true);
    // The letter keys of the line commands; true when `text` was one of them and was carried out.
    bool HandleLineKey(const QString& text);

    // ---- zoom ----
    void SetZoom(double x1, double y1, double x2, double y2);
    const GraphZoom& Zoom() const { return m_view.Zoom; }
    void UnZoom();

    // ---- curves ----
    bool HoldRedraw() const { return m_hold; }
    void SetHoldRedraw(bool hold);
    // Clears the curves and raises DrawAllGraphs so that the owner draws them again.
    void Redraw();
    void ClearCurves();
    // Line styles as GraphRenderer::DashPattern (0 solid).
    void DrawCurve(const QPolygonF& points, const QColor& color, int scale, int lineStyle = 0);
    // While printing: the curves of the printed plot (a monochrome printout passes black or grey).
    void DrawPrintCurve(const QPolygonF& points, const QColor& color, int scale, int lineStyle = 0);
    // Makes this one curve blink; an empty point array stops blinking.
    void BlinkCurve(const QPolygonF& points, const QColor& color, int scale, int lineStyle = 0);
    bool IsBlinking() const { return !m_blink.Points.isEmpty(); }
    const GraphCurve& BlinkingCurve() const { return m_blink; }
    int CurveCount() const { return static_cast<int>(m_curves.size()); }
    const std::vector<GraphCurve>& Curves() const { return m_curves; }
    // While printing: one legend entry (line 1 the summary) with its sample line.
    void AddLegend(const QStringList& lines, const QColor& color, int lineStyle = 0);
    // While printing: the key of the printed plot, when it differs from the one shown (a
    // monochrome printout draws the lobes in black and grey, not in their screen colours).
    void SetPrintKey(std::vector<GraphKeyEntry> key) { m_printKey = std::move(key); }

    // ---- output ----
    // Prints the page(s): raises PrintAllGraphs and PrintLegend, then lays out heading lines, title,
    // comment, plot and legend on `device` (a QPrinter or a PDF writer).
    bool PrintGraph(QPagedPaintDevice& device, const QStringList& headingLines, const QStringList& legendLayout,
                    const QString& title, const QString& comments, bool colour);
    // Writes a picture of the plot: SVG, PDF or PNG by the file's extension, BMP otherwise. The
    // offsets are where the plot sits on the screen; the picture is rendered, not grabbed, so they
    // only matter to callers that crop.
    bool SaveToFile(const QString& fileName, int yOffset = 0, int xOffset = 0);
    // The plot as it is shown (without the blink), at `size` (the widget's size when empty).
    QImage RenderImage(QSize size = {}) const;

    // ---- screen conversions (widget coordinates) ----
    double XToAngle(double x) const;
    double AngleToX(double angle) const;
    double ValueToY(int scale, double value) const;

    // Set by the graph window: whether its lists sit above the graph.
    bool ListsAbove() const { return m_listsAbove; }
    void SetListsAbove(bool above) { m_listsAbove = above; }

    const GraphView& View() const { return m_view; }
    QSize sizeHint() const override { return {640, 400}; }

signals:
    void DrawAllGraphs();
    void LineChange(double leftBound, double rightBound, double valueLine, double referenceLine, bool referenceUsed);
    void LineStepChange(double step);
    void ZoomChanged(double x1, double y1, double x2, double y2);
    void PrintAllGraphs(bool colour);
    void PrintLegend(bool colour);
    void PlotClick(double x, double y);
    void HelpKeyPress();
    void GotFocus();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    enum class LineId { None, Value, Reference, LeftBound, RightBound };

    GraphRenderer MakeRenderer(const QRectF& area) const;
    GraphRenderer MakeRenderer() const;
    void InvalidateCache();
    void EnsureCache();
    void ScheduleUpdate();
    void ChangedLines();
    double ClampAngle(double angle) const;
    double SnapAngle(double angle) const;
    LineId LineAt(double x) const;
    void MoveLine(LineId id, double angle);
    void OnBlinkTimer();

    GraphView m_view;
    std::vector<GraphCurve> m_curves;
    std::vector<GraphCurve> m_printCurves;
    std::vector<GraphLegendEntry> m_legend;
    std::optional<std::vector<GraphKeyEntry>> m_printKey;
    GraphCurve m_blink;
    bool m_blinkOver = true;
    QTimer m_blinkTimer;
    double m_lineStep = 1;
    bool m_hold = false;
    bool m_listsAbove = false;

    QImage m_cache;
    bool m_cacheValid = false;
    std::size_t m_cachedCurves = 0;

    LineId m_dragLine = LineId::None;
    bool m_pressed = false;
    bool m_banding = false;
    QPoint m_pressPos;
    QPoint m_bandEnd;
};

}  // namespace ridgeline
