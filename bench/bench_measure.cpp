// Speed of run processing: one revolution of N = 36000 samples (F = 5, rotary encoder on the
// crankshaft) onto the angle grid, checked, centred and turned into a lift table.
#include <benchmark/benchmark.h>

#include <vector>

#include "measure/processing/lobe_run.h"
#include "measure/processing/run_scan.h"
#include "support/lobe_fixtures.h"

namespace {

using namespace ridgeline;

constexpr int kCountsPerRev = 36000;  // round(5 x 7200), DualRev
constexpr int kN = 36000;

struct Run {
    std::vector<std::int32_t> idx;
    std::vector<double> lift;
};

// One revolution and its overlap, one sample a count, a lobe of 0.3 inch at 140 cam degrees.
Run MakeRun() {
    Run r;
    const int samples = kN + 2200;
    const auto lift = ridgeline::testing::CosineBump(0.3, 100, 140);
    for (int i = 0; i < samples; ++i) {
        const int index = (1234 + i) % kCountsPerRev;
        r.idx.push_back(index);
        r.lift.push_back(lift(index * 360.0 / kN));
    }
    return r;
}

MeasurementSetup EngineOnCrank() {
    MeasurementSetup s;
    s.TestLocation = kEngine;
    s.RotaryOnCrank = 1;
    s.CylinderCount = 1;
    s.CylinderMap = {1};
    s.Shaft(1).Slot(1).Kind = static_cast<std::int16_t>(SlotKind::Intake);
    s.Shaft(1).Slot(1).Cylinder = 1;
    return s;
}

void BM_ProcessRevolution(benchmark::State& state) {
    const Run run = MakeRun();
    const MeasurementSetup setup = EngineOnCrank();
    ScanInput in;
    in.AngleIdx = run.idx;
    in.Lift = run.lift;
    in.N = kN;
    in.CountsPerRev = kCountsPerRev;
    in.RotaryOnCrank = true;
    LobeRunInput lobe;
    lobe.Setup = &setup;
    lobe.F = 5;
    lobe.DualRev = true;
    for (auto _ : state) {
        ScanResult scan = ScanForMissing(in);
        const LobeRunResult r = BuildLobeRun(scan, lobe);
        benchmark::DoNotOptimize(r.MeasuredCL);
    }
}
BENCHMARK(BM_ProcessRevolution)->Unit(benchmark::kMillisecond);

}  // namespace
