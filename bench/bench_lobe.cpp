// Lobe analysis speed: deriving every curve of one lobe (per valve-train adjustment type), the
// figures the figures command and the reports take from a lobe, the deviation search, and opening
// lobes from a lobe data file as the program does (read, derive, deviations from the reference):
// one engine of 16 lobes and a full file of 280.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <span>
#include <string>

#include "lobe/cam_lobe.h"
#include "lobe/centerline.h"
#include "lobe/data_calc.h"
#include "lobe/deviation.h"
#include "lobe/lobe_peaks.h"
#include "lobe/lobe_timing.h"
#include "setup/measurement_setup.h"
#include "storage/lobe_data_file.h"
#include "support/lobe_fixtures.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

// A lobe of `peak` inches with cos^2 flanks, `open` and `close` cam degrees from the nose.
CurveGrid LobeLift(double peak, double open, double close) {
    CurveGrid raw = testing::GridOf([=](double x) { return testing::LobeLift(x, 0, peak, open, close, 0.0004); });
    raw.CloseLoop();
    return raw;
}

// Engine dimensions in inches for each adjustment type (0 none, 1 a different follower, 2..5 the
// rocker geometries), so that every branch of the derivation does real work.
ValveTrainAdj ValveTrainOfType(int type) {
    ValveTrainAdj vt;
    vt.MeasFollowerRadius = -0.375f;
    vt.BaseCircleRadius = 0.6f;
    vt.AdjustType = type;
    vt.VTRollerRadius = 0.35f;
    vt.PadRadius = 0.75f;
    vt.PivotToFollower = 1.4f;
    vt.PivotToCam = 1.5f;
    vt.TipRadius = 0.3f;
    vt.PivotToTip = 2.1f;
    vt.PivotToStem = 2.1f;
    vt.RotationsSame = true;
    vt.PivotOffsetAngle = 10;
    return vt;
}

CamLobe BenchLobe(int type, int k = 0) {
    CamLobe lobe;
    lobe.PathFile = "/shop/LBF/BENCH.LBF";
    lobe.ShaftNumber = 1;
    lobe.LobeNumber = static_cast<std::int16_t>(k % 2 ? -(1 + k / 2) : 1 + k / 2);
    lobe.CamCenterLine = k % 2 ? -112.0f : 106.0f + static_cast<float>(k % 5) * 0.5f;
    lobe.Lash = 0.012f;
    lobe.RockerRatio = 1.5f;
    lobe.BCRunout = 0.0004f;
    lobe.Smoothing = 3;
    lobe.RawOpenDeg = -80;
    lobe.RawCloseDeg = 80;
    lobe.ValveTrain = ValveTrainOfType(type);
    lobe.MeasurementBaseCircleRadius = 0.6;
    lobe.Raw() = LobeLift(0.32 + 0.0005 * k, 74 + k % 9, 76 + k % 5);
    return lobe;
}

void BM_DataCalc(benchmark::State& state) {
    const CamLobe source = BenchLobe(static_cast<int>(state.range(0)));
    CamLobe lobe = source;
    for (auto _ : state) {
        DataCalc(lobe);
        benchmark::DoNotOptimize(lobe.Curves[kVLift][0]);
    }
    state.SetLabel("adjustment type " + std::to_string(state.range(0)));
}
BENCHMARK(BM_DataCalc)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// What `figures` prints for one lobe with two checking heights.
void BM_AllFigures(benchmark::State& state) {
    CamLobe lobe = BenchLobe(0);
    DataCalc(lobe);
    const AnalysisSettings settings;
    for (auto _ : state) {
        double sum = OpenDeg(lobe) + CloseDeg(lobe) + MaxLift(lobe, kCLift) + MaxLift(lobe, kVLift);
        const CurveGrid& lift = lobe.Curves[kCLift];
        for (int m = 0; m < kCenterlineMethodCount; ++m)
            sum += CenterlineByMethod(std::span<const float>(lift.data(), lift.size()), m, 360,
                                      settings.CustomValues, kGridMin);
        for (int curve : {kCVel, kVVel}) {
            float open = 0, close = 0;
            VelPeaks(lobe, open, close, curve);
            sum += open + close;
        }
        for (int curve : {kCAcc, kVAcc}) {
            float open = 0, nose = 0, close = 0;
            AccPeaks(lobe, open, nose, close, curve);
            sum += open + nose + close;
        }
        for (int curve : {kCJerk, kVJerk}) {
            float open = 0, close = 0;
            JerkPeaks(lobe, open, close, curve);
            sum += open + close;
        }
        for (float h : {0.05f, 0.2f})
            for (int curve : {kCLift, kVLift}) {
                float open = 0, close = 0;
                DurationTiming(lobe, h, h, true, false, open, close, curve);
                if (close != kHeightNotReached) sum += AreaUnderCurve(lobe, open, close, curve);
            }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_AllFigures)->Unit(benchmark::kMicrosecond);

// The deviation search of one lobe against a reference 2 cam degrees away.
void BM_DeviCalc(benchmark::State& state) {
    CamLobe reference = BenchLobe(0);
    DataCalc(reference);
    CamLobe lobe = BenchLobe(0, 2);
    lobe.CamCenterLine = reference.CamCenterLine + 4;
    DataCalc(lobe);
    for (auto _ : state) {
        DeviCalc(lobe, &reference);
        benchmark::DoNotOptimize(lobe.Curves[kDeviation][0]);
    }
}
BENCHMARK(BM_DeviCalc)->Unit(benchmark::kMicrosecond);

std::string BenchPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("bench_lobe_" + std::to_string(::getpid()) + name))
        .string();
}

ContentsEntry EntryOf(int k) {
    ContentsEntry e;
    e.ShaftNumber = static_cast<std::int16_t>(1 + k / 70);
    e.LobeNumber = static_cast<std::int16_t>(k % 2 ? -(1 + k % 70 / 2) : 1 + k % 70 / 2);
    e.MeasuredCL = 53.0f + static_cast<float>(k % 10) * 0.25f;
    e.CamCenterLine = k % 2 ? -112.0f : 106.0f;
    e.Lash = 0.012f;
    e.RockerRatio = 1.5f;
    e.RawOpenDeg = -80;
    e.RawCloseDeg = 80;
    e.Smoothing = 3;
    return e;
}

// A finished lobe data file of `count` lobes (four shafts of up to 70); false on any failure.
bool WriteLobeFile(const std::string& path, int count) {
    std::filesystem::remove(path);
    MeasurementSetup setup;
    setup.Name = "Bench";
    setup.CamCount = 4;
    setup.CylinderCount = 35;
    const std::array<ValveTrainAdj, 2> vts{ValveTrainOfType(0), ValveTrainOfType(0)};
    const CamLobe lobe;
    for (int k = 0; k < count; ++k)
        if (C2DataWrite(lobe, path, setup, vts, LobeLift(0.32 + 0.0001 * k, 74 + k % 9, 76 + k % 5),
                        EntryOf(k), kWriteCurrentVersion) != kLbfOk)
            return false;
    std::vector<ContentsEntry> table;
    float adj = 0;
    return C2ContentsTableRW(path, table, kTableEndSession, adj) == kLbfOk;
}

// Opening every lobe of a file into the workspace: read, derive, and the deviations from the first.
void OpenFile(benchmark::State& state, int count) {
    const std::string path = BenchPath(std::to_string(count) + ".LBF");
    if (!WriteLobeFile(path, count)) {
        state.SkipWithError("could not write the lobe data file");
        return;
    }
    for (auto _ : state) {
        Workspace ws;
        for (int k = 0; k < count; ++k) {
            const ContentsEntry e = EntryOf(k);
            if (ws.LoadLBFFile(path, e.ShaftNumber, e.LobeNumber) != kLbfOk)
                state.SkipWithError("read failed");
        }
        ws.EnsureReference();
        benchmark::DoNotOptimize(ws.Lobe(count).Curves[kDeviation][0]);
    }
    state.counters["lobes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate);
    std::filesystem::remove(path);
}

void BM_OpenEngine16(benchmark::State& state) {
    OpenFile(state, 16);
}
void BM_OpenFile280(benchmark::State& state) {
    OpenFile(state, 280);
}
BENCHMARK(BM_OpenEngine16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFile280)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ridgeline
