// How long a sample waits between the device delivering it and the measuring session taking it,
// with the device on its own thread and the session on the user-interface thread while a graph of
// 280 x 4 curves is repainted every 16 ms there: its value line moving (argument 0), or the whole
// graph rebuilt each time (argument 1, the worst a busy desktop does to the measuring loop). The stand is the
// simulated counter card in real time, a revolution a second; each iteration is one whole run. The counters
// give the median and the 99th percentile in microseconds. Run with QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "controls/graph_control.h"
#include "measure/device/device_thread.h"
#include "measure/device/ui_relay.h"
#include "measure/session/measuring_session.h"
#include "measure/sim/demo_camshaft.h"
#include "measure/sim/simulated_rig.h"
#include "util/user_interface.h"
#include "workspace/workspace.h"

namespace {

using namespace ridgeline;

class SilentUi : public UserInterface {
  public:
    void Message(std::string_view, std::string_view, MsgIcon) override {}
    Answer Ask(std::string_view, std::string_view, MsgIcon, bool) override { return Answer::Yes; }
};

class FileView : public MeasuringView {
  public:
    explicit FileView(std::string file) : m_file(std::move(file)) {}
    std::optional<std::string> AskLobeFile(const std::string&) override { return m_file; }

  private:
    std::string m_file;
};

MeasurementSetup BenchSetup() {
    MeasurementSetup s;
    s.Name = "Latency";
    s.TestLocation = kEngine;
    s.CamCount = 1;
    s.CylinderCount = 1;
    s.CylinderMap = {1};
    s.Shaft(1).Name = "MAIN";
    s.Shaft(1).Slot(1) = MakeLobeSlot(SlotKind::Intake, 1, 1);
    s.Shaft(1).Slot(2) = MakeLobeSlot(SlotKind::Exhaust, 1, 1);
    return s;
}

QPolygonF Curve(int lobe, int curve) {
    QPolygonF pts;
    pts.reserve(361);
    const double shift = (lobe * 37 % 360) - 180.0;
    for (int a = -180; a <= 180; ++a) {
        const double d = std::remainder(a - shift, 360.0);
        pts << QPointF(
            2.0 * a, std::abs(d) < 70 ? (0.3 + 0.1 * curve) * std::pow(std::cos(d * M_PI / 140.0), 2) : 0.0);
    }
    return pts;
}

void BM_SampleToSessionLatencyWithRepaintingGraph(benchmark::State& state) {
    GraphControl graph;
    graph.SetXScale(1, QString(), -360, 360);
    graph.SetScale(1, QStringLiteral("LIFT"), QStringLiteral("LIFT"), 1, -0.01);
    graph.resize(1280, 760);
    graph.show();
    std::vector<QPolygonF> curves;
    for (int lobe = 0; lobe < 280; ++lobe)
        for (int c = 0; c < 4; ++c) curves.push_back(Curve(lobe, c));
    for (const QPolygonF& c : curves) graph.DrawCurve(c, Qt::blue, 1);
    // Argument 0: the value line moves every 16 ms (the curves come from the graph's cache, as
    // while the operator drags a line); 1: every 16 ms the whole graph is rebuilt and drawn again
    // (as a resize or a zoom does), which keeps the user-interface thread busy all the time.
    const bool rebuild = state.range(0) != 0;
    double line = -180;
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &graph, [&] {
        if (rebuild) {
            graph.ClearCurves();
            for (const QPolygonF& c : curves) graph.DrawCurve(c, Qt::blue, 1);
        } else {
            line = line >= 180 ? -180 : line + 1;
            graph.SetValueLinePos(line);
        }
        graph.repaint();
    });
    repaint.start(16);

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ridgeline-bench-latency";
    std::filesystem::create_directories(dir);
    SilentUi ui;
    UiRelay relay(ui);
    const MeasurementSetup setup = BenchSetup();
    SimulatedRig rig(DemoCamshaft(setup), FrontEnd::CounterCard, StandOptions{.CamDegPerSecond = 360}, {},
                     relay, SerialLine::Memory, RigTiming::RealTime);
    DeviceThread device(rig.Device(), &relay);
    std::vector<double> latencies;
    device.SetLatencyHook([&](std::chrono::nanoseconds d) { latencies.push_back(d.count() / 1000.0); });
    // The desktop program's loop: a queued pass whenever the device thread has queued something.
    QObject context;
    std::atomic<bool> posted{false};
    CurrentSetup current{setup, {}, (dir / "SETUP.CDF").string()};
    Workspace ws;
    FileView view((dir / "LATENCY.LBF").string());
    MeasuringSession session(&device, current, SessionSettings{}, "OLD.LBF", ws, ui, view);
    QEventLoop loop;
    device.SetNotify([&] {
        if (posted.exchange(true)) return;
        QMetaObject::invokeMethod(
            &context,
            [&] {
                posted.store(false);
                session.Tick();
                if (session.State() == MeasureState::Idle) loop.quit();
            },
            Qt::QueuedConnection);
    });
    // And the window's timer, for passes when nothing arrives.
    QTimer fallback;
    QObject::connect(&fallback, &QTimer::timeout, &context, [&] {
        session.Tick();
        if (session.State() == MeasureState::Idle) loop.quit();
    });
    device.Start();
    session.Open();
    session.Tick();
    device.Run([&] { rig.PrepareSlot(1, 1); });
    session.LinearZeroClick();
    device.Run([&] { rig.TurnForwardTo(0); });
    session.RotaryZeroClick();

    int stored = 0;
    for (auto _ : state) {
        session.HiliteChange(1);
        device.Run([&] { rig.PrepareSlot(1, 1); });
        session.MeasureButton();
        session.Tick();
        session.Tick();  // the run starts
        fallback.start(20);
        loop.exec();
        fallback.stop();
        if (session.LastOutcome().Good) ++stored;
    }
    device.Stop();
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[static_cast<std::size_t>(q * (latencies.size() - 1))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = latencies.empty() ? 0.0 : latencies.back();
    state.counters["samples"] = static_cast<double>(latencies.size());
    state.counters["stored"] = stored;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SampleToSessionLatencyWithRepaintingGraph)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
