// The graph control and its renderer: mappings, lines, zoom, redraw, printing and pictures.

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "controls/graph_control.h"
#include "controls/graph_printout.h"
#include "controls/graph_renderer.h"

using ridgeline::GraphControl;
using ridgeline::GraphRenderer;

namespace {

// A lift-like bump on scale 1 (0..1), peak at crank 0.
QPolygonF Bump(double peak) {
    QPolygonF pts;
    for (int a = -180; a <= 180; ++a) {
        const double x = 2.0 * a;
        // The bump is cos² over a = -59..59, so it is nonzero only for x within ±118 and peaks
        // only at x = 0; at a = 30 (x = 60) it is peak·cos²(π/4), half the peak.
        const double y = std::abs(a) < 60 ? peak * std::pow(std::cos(a * M_PI / 120.0), 2) : 0.0;
        pts << QPointF(x, y);
    }
    return pts;
}

// Every test builds on this: angles -360..360 across the plot, lift 0 at the bottom to 1 at the
// top, velocity -0.01 to 0.01, a line step of 1, left bound at -90, right bound at 90 and value
// line at 0, which the line tests below start from.
void SetUp(GraphControl& g) {
    g.resize(800, 500);
    g.SetXScale(1, QString(), -360, 360);
    g.SetScale(1, QStringLiteral("LIFT"), QStringLiteral("LIFT"), 1, 0);
    g.SetScale(3, QStringLiteral("VEL"), QStringLiteral("VELOCITY"), 0.01, -0.01);
    g.SetLineStep(1);
    g.SetLines(-90, 90, 0, 45, false);
}

// Pixels of `image` that are exactly `color`.
int CountColor(const QImage& image, const QColor& color) {
    int n = 0;
    // Only the low 24 bits are compared, so alpha never matters; the match is exact, so
    // antialiased edge pixels of a blended shade are not counted.
    const QRgb want = color.rgb();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
    }
    return n;
}

}  // namespace

class GraphControlTest : public QObject {
    Q_OBJECT

private slots:
    void mappingsFollowScalesAndZoom();
    void gridStepsAreRound();
    void rubberBandZoomsAndUnZoomRestores();
    void draggingTheValueLineSnapsToTheStep();
    void clickRaisesPlotClick();
    void lineCommands();
    void redrawAsksForEveryCurveAgain();
    void blinkingStartsAndStops();
    void blinkingDrawsOverAndNeverErases();
    void renderedPictureShowsTheCurves();
    void lineStylesAreDistinctPatterns();
    void dashedCurvesHaveGapsOnEveryPaintPath();
    void savesPngAndSvg();
    void printedLegendFlowsOntoMorePages();
    void printToPdfAsksForCurvesAndLegend();
};

void GraphControlTest::mappingsFollowScalesAndZoom() {
    GraphControl g;
    SetUp(g);
    // The renderer is built on the control's own view over an 800x500 rect, the size SetUp gives
    // the widget.
    GraphRenderer r(g.View(), QRectF(0, 0, 800, 500), g.font());
    const QRectF plot = r.PlotRect();
    QCOMPARE(r.AngleToX(-360), plot.left());
    QCOMPARE(r.AngleToX(360), plot.right());
    QVERIFY(std::abs(r.XToAngle(r.AngleToX(123.5)) - 123.5) < 1e-9);
    QCOMPARE(r.ValueToY(1, 0), plot.bottom());
    QCOMPARE(r.ValueToY(1, 1), plot.top());
    // Each scale spans the same height with its own range.
    QCOMPARE(r.ValueToY(3, -0.01), plot.bottom());
    QCOMPARE(r.ValueToY(3, 0.0), plot.center().y());

    // The right half of the angles and the upper half of every scale.
    g.SetZoom(0.5, 0.5, 1, 1);
    GraphRenderer z(g.View(), QRectF(0, 0, 800, 500), g.font());
    QCOMPARE(z.AngleToX(0), plot.left());
    QCOMPARE(z.ValueToY(1, 0.5), plot.bottom());
    QCOMPARE(z.ValueToY(3, 0.0), plot.bottom());
    // A zoom that is empty or inverted is no zoom.
    g.SetZoom(0.3, 0.2, 0.3, 0.9);
    QVERIFY(g.Zoom().IsNone());
}

void GraphControlTest::gridStepsAreRound() {
    struct Case {
        double span;
        int minIntervals;
        bool angles;
        double step;
    };
    // Each expected step splits the span into at least the asked number of intervals: 720/90 = 8,
    // 720/30 = 24, 100/15 ≈ 6.7, 1.01/0.1 ≈ 10, 0.02/0.002 = 10, 0.002/0.001 = 2, 10/1 = 10.
    const Case cases[] = {{720, 6, true, 90},   {720, 18, true, 30},  {100, 6, true, 15},
                          {1.01, 6, false, 0.1}, {0.02, 6, false, 0.002}, {0.002, 2, false, 0.001},
                          {10, 6, false, 1}};
    for (const Case& c : cases) QCOMPARE(GraphRenderer::GridStep(c.span, c.minIntervals, c.angles), c.step);
}

void GraphControlTest::rubberBandZoomsAndUnZoomRestores() {
    GraphControl g;
    SetUp(g);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy zoom(&g, &GraphControl::ZoomChanged);
    QSignalSpy clicks(&g, &GraphControl::PlotClick);
    // From crank -360 at lift 1 to crank 0 at lift 0.5: the upper left quarter.
    const QPoint a(qRound(g.AngleToX(-360)), qRound(g.ValueToY(1, 1)));
    const QPoint b(qRound(g.AngleToX(0)), qRound(g.ValueToY(1, 0.5)));
    QTest::mousePress(&g, Qt::LeftButton, {}, a);
    QTest::mouseMove(&g, (a + b) / 2);
    QTest::mouseMove(&g, b);
    QTest::mouseRelease(&g, Qt::LeftButton, {}, b);
    QCOMPARE(zoom.count(), 1);
    // A press that moves before release is a zoom, never a click.
    QCOMPARE(clicks.count(), 0);
    // Crank -360..0 is the first half of the X range and lift 0.5..1 the upper half of scale 1,
    // giving X 0..0.5 and Y 0.5..1; the 0.01 slack absorbs the qRound of each pixel.
    QVERIFY(std::abs(g.Zoom().X1 - 0.0) < 0.01);
    QVERIFY(std::abs(g.Zoom().X2 - 0.5) < 0.01);
    QVERIFY(std::abs(g.Zoom().Y1 - 0.5) < 0.01);
    QVERIFY(std::abs(g.Zoom().Y2 - 1.0) < 0.01);
    g.UnZoom();
    QVERIFY(g.Zoom().IsNone());
    QCOMPARE(zoom.count(), 2);
    QCOMPARE(zoom.last().at(2).toDouble(), 1.0);
    g.UnZoom();  // already unzoomed: nothing to tell
    QCOMPARE(zoom.count(), 2);
}

void GraphControlTest::draggingTheValueLineSnapsToTheStep() {
    GraphControl g;
    SetUp(g);
    // With a step of 2, the drag target of 101.3 lies between 100 and 102; pixel rounding at both
    // ends can move the snapped value either way, so both are accepted.
    g.SetLineStep(2);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy lines(&g, &GraphControl::LineChange);
    // The press starts at angle 0, where SetUp put the value line, so the drag moves that line
    // rather than drawing a zoom band.
    const int y = qRound(g.ValueToY(1, 0.5));
    const QPoint from(qRound(g.AngleToX(0)), y);
    const QPoint to(qRound(g.AngleToX(101.3)), y);
    QTest::mousePress(&g, Qt::LeftButton, {}, from);
    QTest::mouseMove(&g, to);
    QTest::mouseRelease(&g, Qt::LeftButton, {}, to);
    QVERIFY(lines.count() >= 1);
    const double value = lines.last().at(2).toDouble();
    QVERIFY(std::abs(value - 102) < 1e-9 || std::abs(value - 100) < 1e-9);
    QCOMPARE(g.ValueLinePos(), value);
    QCOMPARE(g.LeftBoundPos(), -90.0);  // the other lines stay
    // LineChange carries the left bound as its first argument, still at its SetUp value.
    QCOMPARE(lines.last().at(0).toDouble(), -90.0);
}

void GraphControlTest::clickRaisesPlotClick() {
    GraphControl g;
    SetUp(g);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy clicks(&g, &GraphControl::PlotClick);
    // Crank 200 lies away from every line SetUp placed (-90, 0, 90), so the press does not pick up
    // a line.
    const QPoint at(qRound(g.AngleToX(200)), qRound(g.ValueToY(1, 0.3)));
    QTest::mouseClick(&g, Qt::LeftButton, {}, at);
    QCOMPARE(clicks.count(), 1);
    // PlotClick reports widget pixel coordinates, not angle and lift.
    QCOMPARE(clicks.at(0).at(0).toDouble(), double(at.x()));
    QCOMPARE(clicks.at(0).at(1).toDouble(), double(at.y()));
}

void GraphControlTest::lineCommands() {
    GraphControl g;
    SetUp(g);
    g.SetLineStep(1);
    QSignalSpy lines(&g, &GraphControl::LineChange);
    QSignalSpy steps(&g, &GraphControl::LineStepChange);
    // With step 1, "L" moves the value line from 0 to -1, and the two "r" below bring it to 1; "{"
    // and "]" then widen the bounds from ±90 to ±91.
    QVERIFY(g.HandleLineKey(QStringLiteral("L")));
    QCOMPARE(g.ValueLinePos(), -1.0);
    QVERIFY(g.HandleLineKey(QStringLiteral("r")));
    QVERIFY(g.HandleLineKey(QStringLiteral("r")));
    QCOMPARE(g.ValueLinePos(), 1.0);
    QVERIFY(g.HandleLineKey(QStringLiteral("{")));
    QCOMPARE(g.LeftBoundPos(), -91.0);
    QVERIFY(g.HandleLineKey(QStringLiteral("]")));
    QCOMPARE(g.RightBoundPos(), 91.0);
    // "+" doubles the step from 1 to 2, and each "_" halves it, 2 to 1 to 0.5: three
    // LineStepChange signals.
    QVERIFY(g.HandleLineKey(QStringLiteral("+")));
    QCOMPARE(g.LineStep(), 2.0);
    QVERIFY(g.HandleLineKey(QStringLiteral("_")));
    QVERIFY(g.HandleLineKey(QStringLiteral("_")));
    QCOMPARE(g.LineStep(), 0.5);
    QCOMPARE(steps.count(), 3);
    QVERIFY(g.HandleLineKey(QStringLiteral("s")));  // reference at the value line, switched on
    QCOMPARE(g.Lines().Reference, 1.0);
    QVERIFY(g.Lines().ReferenceUsed);
    QVERIFY(g.HandleLineKey(QStringLiteral("f")));  // reference off
    QVERIFY(!g.Lines().ReferenceUsed);
    // An unknown key is refused and moves nothing.
    QVERIFY(!g.HandleLineKey(QStringLiteral("x")));
    // Seven accepted line keys changed a line (L, r, r, {, ], s, f); the step keys count only as
    // LineStepChange.
    QCOMPARE(lines.count(), 7);
    // Lines stay inside the X range.
    g.SetValueLinePos(359.8);
    // The step is now 0.5, so this move would reach 360.3, past the 360 edge of the X range; it
    // stops at 360.
    g.LineCommand('A', false);
    QCOMPARE(g.ValueLinePos(), 360.0);
}

void GraphControlTest::redrawAsksForEveryCurveAgain() {
    GraphControl g;
    SetUp(g);
    int asked = 0;
    QObject::connect(&g, &GraphControl::DrawAllGraphs, [&] {
        ++asked;
        g.DrawCurve(Bump(0.5), Qt::red, 1);
        g.DrawCurve(Bump(0.4), Qt::blue, 1);
    });
    g.DrawCurve(Bump(0.3), Qt::green, 1);
    g.DrawCurve(Bump(0.2), Qt::green, 1);
    g.DrawCurve(Bump(0.1), Qt::green, 1);
    QCOMPARE(g.CurveCount(), 3);
    // Redraw drops the three curves already drawn and raises DrawAllGraphs once, whose handler
    // draws two.
    g.Redraw();
    QCOMPARE(asked, 1);
    QCOMPARE(g.CurveCount(), 2);  // cleared first, then drawn by the owner
    // Clearing alone does not ask the owner to draw again.
    g.ClearCurves();
    QCOMPARE(g.CurveCount(), 0);
    QCOMPARE(asked, 1);
}

void GraphControlTest::blinkingStartsAndStops() {
    GraphControl g;
    SetUp(g);
    g.BlinkCurve(Bump(0.5), Qt::red, 1);
    QVERIFY(g.IsBlinking());
    QCOMPARE(g.BlinkingCurve().Color, QColor(Qt::red));
    // Blinking an empty polygon ends the blink.
    g.BlinkCurve(QPolygonF(), Qt::red, 1);
    QVERIFY(!g.IsBlinking());
}

// The highlighted curve is drawn first; another lobe's curve lies on it (as the rising flanks of a
// set of intakes do). Over a few blink phases, the curve's pixels are never all background, and the
// highlighted colour shows on top at least once.
void GraphControlTest::blinkingDrawsOverAndNeverErases() {
    GraphControl g;
    SetUp(g);
    // Grid off and every line moved to -1000, outside -360..360, so only the curves put red or
    // blue pixels in the picture.
    g.SetGridLines(false);
    g.SetLines(-1000, -1000, -1000, -1000, false);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    // Both curves are the same bump and blue is drawn last, so before the blink every curve pixel
    // is blue and `drawn` counts them all.
    connect(&g, &GraphControl::DrawAllGraphs, &g, [&g] {
        g.DrawCurve(Bump(0.5), Qt::red, 1);
        g.DrawCurve(Bump(0.5), Qt::blue, 1);
    });
    g.Redraw();
    const int drawn = CountColor(g.grab().toImage(), Qt::blue);
    QVERIFY(drawn > 100);
    g.BlinkCurve(Bump(0.5), Qt::red, 1);
    int leastShown = drawn;
    int mostRed = 0;
    QElapsedTimer clock;
    clock.start();
    // About 1.5 s of frames every 40 ms spans several blink phases; red plus blue falling well
    // below `drawn` would mean a phase erased the curve to background.
    while (clock.elapsed() < 1500) {
        const QImage frame = g.grab().toImage();
        const int red = CountColor(frame, Qt::red);
        leastShown = std::min(leastShown, red + CountColor(frame, Qt::blue));
        mostRed = std::max(mostRed, red);
        QTest::qWait(40);
    }
    // The 10% slack allows for edge pixels that differ between the red and blue strokes.
    QVERIFY2(leastShown >= drawn * 9 / 10, qPrintable(QStringLiteral("%1 of %2 pixels shown").arg(leastShown).arg(drawn)));
    QVERIFY2(mostRed >= drawn * 9 / 10, qPrintable(QStringLiteral("%1 red of %2").arg(mostRed).arg(drawn)));
}

void GraphControlTest::renderedPictureShowsTheCurves() {
    GraphControl g;
    SetUp(g);
    g.SetGridLines(false);
    g.SetCursorLines(false);
    const QColor magenta(255, 0, 255);
    // Grid and cursor lines are off, so with no curve no pixel is magenta.
    QVERIFY(CountColor(g.RenderImage(QSize(800, 500)), magenta) == 0);
    g.DrawCurve(Bump(0.8), magenta, 1);
    const QImage image = g.RenderImage(QSize(800, 500));
    QVERIFY(CountColor(image, magenta) > 300);
    // The peak is drawn where the mapping says it is.
    const QPoint peak(qRound(g.AngleToX(0)), qRound(g.ValueToY(1, 0.8)));
    bool found = false;
    // A 5x5 search around the mapped peak tolerates pixel rounding and the pen width.
    for (int dy = -2; dy <= 2 && !found; ++dy) {
        for (int dx = -2; dx <= 2 && !found; ++dx) found = image.pixelColor(peak + QPoint(dx, dy)) == magenta;
    }
    QVERIFY(found);
}

void GraphControlTest::lineStylesAreDistinctPatterns() {
    QVERIFY(GraphRenderer::DashPattern(0).isEmpty());
    QList<QList<qreal>> seen{GraphRenderer::DashPattern(0)};
    for (int style = 1; style < GraphRenderer::kLineStyles; ++style) {
        const QList<qreal> dashes = GraphRenderer::DashPattern(style);
        QVERIFY2(!seen.contains(dashes), qPrintable(QStringLiteral("style %1 repeats another").arg(style)));
        // A dash pattern is dash and gap pairs, so it must have an even, non-zero length of
        // positive entries.
        QVERIFY(!dashes.isEmpty() && dashes.size() % 2 == 0);
        for (qreal d : dashes) QVERIFY(d > 0);
        seen << dashes;
    }
    // A style past the range gives the same pattern as style 1.
    QCOMPARE(GraphRenderer::DashPattern(GraphRenderer::kLineStyles + 1), GraphRenderer::DashPattern(1));
    const QPen dashed = GraphRenderer::StrokePen(Qt::red, 2, 1);
    QCOMPARE(dashed.dashPattern(), GraphRenderer::DashPattern(1));
    QCOMPARE(dashed.capStyle(), Qt::FlatCap);  // square caps would close the gaps of dots
    QCOMPARE(dashed.color(), QColor(Qt::red));
    // The third StrokePen argument is the line style; style 0 gives a plain solid pen.
    QCOMPARE(GraphRenderer::StrokePen(Qt::red, 2, 0).style(), Qt::SolidLine);
}

void GraphControlTest::dashedCurvesHaveGapsOnEveryPaintPath() {
    // A gentle slope of 360 short segments: a pattern that restarted at every segment would never
    // reach its first gap. Plain images take the direct pixel path, antialiased painting the
    // painter's stroker; both must leave the same kind of gaps.
    ridgeline::GraphView view;
    view.Scales[0] = {QStringLiteral("LIFT"), QStringLiteral("LIFT"), 1, 0};
    view.BackColor = Qt::white;
    view.GridLinesOn = false;
    view.CursorLinesOn = false;
    QPolygonF slope;
    // Points lie at x = 2a with lift 0.3 + a/720, so lift is 0.3 + x/1440, from 0.05 at -360 to
    // 0.55 at 360; the check below reads the same line back through the mappings.
    for (int a = -180; a <= 180; ++a) slope << QPointF(2.0 * a, 0.3 + a / 720.0);
    for (bool antialiased : {false, true}) {
        for (int style : {0, 1, 2}) {
            QImage image(800, 500, QImage::Format_RGB32);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, antialiased);
            const GraphRenderer r(view, QRectF(0, 0, 800, 500), QFont());
            r.PaintAll(p, {ridgeline::GraphCurve{slope, Qt::black, 1, style}});
            p.end();
            // Along the curve, columns with ink near it and runs of columns without.
            int inked = 0, gaps = 0, columns = 0;
            bool last = true;
            // Four columns are skipped at each end of the plot, where line caps and clipping make
            // the ink uncertain.
            for (int x = qRound(r.PlotRect().left()) + 4; x < qRound(r.PlotRect().right()) - 4; ++x, ++columns) {
                const int y = qRound(r.ValueToY(1, 0.3 + r.XToAngle(x + 0.5) / 1440.0));
                bool ink = false;
                // A column is inked if any pixel within two rows of the ideal line is darker than
                // gray 200.
                for (int dy = -2; dy <= 2 && !ink; ++dy) ink = qGray(image.pixel(x, y + dy)) < 200;
                inked += ink;
                // A gap is counted at each change from ink to no ink; `last` starts true, so a
                // blank first column also counts.
                gaps += last && !ink;
                last = ink;
            }
            const QString what = QStringLiteral("style %1%2").arg(style).arg(antialiased ? " antialiased" : "");
            if (style == 0) {
                QVERIFY2(gaps == 0 && inked == columns, qPrintable(what));
            } else {
                // Dashed styles need more than one gap per 40 columns and ink on between a sixth
                // and nine tenths of the columns, neither solid nor empty.
                QVERIFY2(gaps > columns / 40, qPrintable(what + QStringLiteral(": %1 gaps").arg(gaps)));
                QVERIFY2(inked > columns / 6 && inked < columns * 9 / 10, qPrintable(what));
            }
        }
    }
}

void GraphControlTest::savesPngAndSvg() {
    QTemporaryDir dir;
    GraphControl g;
    SetUp(g);
    const QColor magenta(255, 0, 255);
    g.DrawCurve(Bump(0.8), magenta, 1);

    const QString png = dir.filePath(QStringLiteral("graph.png"));
    // The two zeros leave the picture at the control's 800x500 size, as the PNG read back shows;
    // the format follows the file's extension.
    QVERIFY(g.SaveToFile(png, 0, 0));
    QImage read(png);
    QCOMPARE(read.size(), QSize(800, 500));
    QVERIFY(CountColor(read, magenta) > 300);

    const QString svg = dir.filePath(QStringLiteral("graph.svg"));
    QVERIFY(g.SaveToFile(svg, 0, 0));
    QFile f(svg);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.contains("<svg"));
    QVERIFY(text.contains("polyline"));
    // The magenta curve appears in the SVG as its hex colour.
    QVERIFY(text.contains("#ff00ff"));

    const QString bmp = dir.filePath(QStringLiteral("graph.bmp"));
    QVERIFY(g.SaveToFile(bmp, 0, 0));
    QFile b(bmp);
    QVERIFY(b.open(QIODevice::ReadOnly));
    // A BMP file begins with the bytes "BM".
    QCOMPARE(b.read(2), QByteArray("BM"));
}

void GraphControlTest::printedLegendFlowsOntoMorePages() {
    ridgeline::GraphView view;
    std::vector<ridgeline::GraphLegendEntry> legend;
    // Two hundred entries cycle through styles 1 to 5.
    for (int i = 0; i < 200; ++i) legend.push_back({{QStringLiteral("I%1 LOBE").arg(i)}, Qt::black, 1 + i % 5});
    ridgeline::GraphPrintout few(view, {}, {legend.begin(), legend.begin() + 3});
    ridgeline::GraphPrintout many(view, {}, legend);
    const QStringList layout{QStringLiteral("1"), QStringLiteral("-1"), QString(), QString(),
                             QStringLiteral("1"), QStringLiteral("8"), QStringLiteral("I/E"),
                             QStringLiteral("-2"), QString(), QString()};
    few.SetLegendLayout(layout);
    many.SetLegendLayout(layout);
    QImage page(850, 1100, QImage::Format_RGB32);
    QPainter p(&page);
    const QRectF area(0, 0, 850, 1100);
    // Three entries fit on one 850x1100 page, while two hundred flow onto three pages or more.
    QCOMPARE(few.PageCount(p, area), 1);
    QVERIFY(many.PageCount(p, area) >= 3);
    // The sixth field of the layout, "8", is read as the text column.
    QCOMPARE(ridgeline::GraphLegendLayout::Parse(layout).TextColumn(), 8);
}

void GraphControlTest::printToPdfAsksForCurvesAndLegend() {
    QTemporaryDir dir;
    GraphControl g;
    SetUp(g);
    QList<bool> curveColour;
    // The handler records the colour flag it is given and adds one print curve in style 2.
    QObject::connect(&g, &GraphControl::PrintAllGraphs, [&](bool colour) {
        curveColour << colour;
        g.DrawPrintCurve(Bump(0.8), Qt::red, 1, 2);
    });
    QObject::connect(&g, &GraphControl::PrintLegend, [&](bool) {
        g.AddLegend({QStringLiteral("I1   SAMPLE.LBF"), QStringLiteral("notes")}, Qt::black, 2);
    });
    const QString file = dir.filePath(QStringLiteral("graph.pdf"));
    QPdfWriter pdf(file);
    QVERIFY(g.PrintGraph(pdf, {QStringLiteral("ACME CAMS")}, {}, QStringLiteral("Ridgeline Graph"),
                         QStringLiteral("a comment"), false));
    // PrintAllGraphs was raised exactly once, carrying the false passed as PrintGraph's last
    // argument.
    QCOMPARE(curveColour, QList<bool>{false});
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // Each variant matches "/Type /Page" followed by a newline, carriage return, ">" or space,
    // which leaves out "/Type /Pages"; the sum counts page objects, and one is expected.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page>") +
                 bytes.count("/Type /Page "),
             1);
}

QTEST_MAIN(GraphControlTest)
#include "graph_control_test.moc"
