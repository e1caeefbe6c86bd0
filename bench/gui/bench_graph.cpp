// The graph of 280 lobes x 4 curves: rendering it whole into an image (what a resize, a zoom or a
// scale change costs), and moving the value line over it (what dragging a line costs: the cached
// curves are copied and only the lines are drawn). Run with QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

#include "controls/graph_control.h"
#include "controls/graph_renderer.h"
#include "support/lobe_fixtures.h"

namespace {

constexpr int kLobes = 280;
constexpr int kCurvesPerLobe = 4;
const QSize kPlotSize(1280, 760);

// A lift-like curve of 361 points per cam degree, shifted and scaled per lobe.
QPolygonF LobeCurve(int lobe, int curve) {
    QPolygonF pts;
    pts.reserve(361);
    const double shift = (lobe * 37 % 360) - 180.0;
    const double peak = 0.3 + 0.1 * curve + 0.001 * (lobe % 50);
    const auto lift = ridgeline::testing::CosineBump(peak, 70, shift);
    for (int a = -180; a <= 180; ++a) {
        const double y = lift(a);
        pts << QPointF(2.0 * a, curve == 1 ? (y - 0.3) * 0.03 : y);
    }
    return pts;
}

void Populate(ridgeline::GraphControl& g) {
    g.SetXScale(1, QString(), -360, 360);
    g.SetScale(1, QStringLiteral("LIFT"), QStringLiteral("LIFT"), 1, -0.01);
    g.SetScale(3, QStringLiteral("VEL"), QStringLiteral("VELOCITY"), 0.01, -0.01);
    g.SetLines(-90, 90, 0, 45, true);
    for (int lobe = 0; lobe < kLobes; ++lobe) {
        for (int c = 0; c < kCurvesPerLobe; ++c) {
            g.DrawCurve(LobeCurve(lobe, c), QColor::fromHsv((lobe * 23) % 360, 200, 160), c == 1 ? 3 : 1);
        }
    }
}

void BM_RenderGraph280x4(benchmark::State& state) {
    ridgeline::GraphControl g;
    g.resize(kPlotSize);
    Populate(g);
    QImage image(kPlotSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        ridgeline::GraphRenderer r(g.View(), QRectF(QPointF(0, 0), QSizeF(kPlotSize)), g.font());
        r.PaintAll(p, g.Curves());
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["curves"] = kLobes * kCurvesPerLobe;
}
BENCHMARK(BM_RenderGraph280x4)->Unit(benchmark::kMillisecond);

void BM_MoveValueLine280x4(benchmark::State& state) {
    ridgeline::GraphControl g;
    g.resize(kPlotSize);
    Populate(g);
    QImage screen(kPlotSize, QImage::Format_ARGB32_Premultiplied);
    g.render(&screen);  // builds the curve cache once
    double angle = -300;
    for (auto _ : state) {
        angle = angle >= 300 ? -300 : angle + 1;
        g.SetValueLinePos(angle);
        g.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_MoveValueLine280x4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
