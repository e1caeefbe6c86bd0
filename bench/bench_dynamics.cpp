// Valve-train dynamics: one engine speed (two settling turns and the recorded one, with the
// per-degree samples) and the sweep of 3,000 to 9,000 rpm in steps of 100. Targets, Release: one
// speed under 20 ms, the sweep under 1 s. The valve train is a pushrod one at its usual figures, with
// and without a ten-coil spring.

#include <benchmark/benchmark.h>

#include "dynamics/valve_dynamics.h"
#include "lobe/data_calc.h"
#include "support/lobe_fixtures.h"

namespace ridgeline {
namespace {

CamLobe BenchLobe() {
    CamLobe lobe = testing::PlainLobe(
        [](double deg) { return testing::LobeLift(deg, 0, 0.32, 62, 66, 0) + 0.0004 * std::cos(testing::Rad(deg)); });
    lobe.Lash = 0.016f;
    DataCalc(lobe);
    return lobe;
}

DynamicsInputs BenchInputs(bool coils) {
    DynamicsInputs in{110, 300, 45, 4000};
    if (coils) {
        in.SpringMass = 50;
        in.SpringCoils = 10;
    }
    return in;
}

void BM_DynamicsOneSpeed(benchmark::State& state) {
    const ValveDynamics dynamics(BenchLobe(), BenchInputs(state.range(0) != 0));
    for (auto _ : state) {
        const SpeedResult r = dynamics.Run(6500);
        benchmark::DoNotOptimize(r.MaxSeparation);
    }
}
BENCHMARK(BM_DynamicsOneSpeed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DynamicsSweep(benchmark::State& state) {
    const ValveDynamics dynamics(BenchLobe(), BenchInputs(state.range(0) != 0));
    const std::vector<double> speeds = RpmSpeeds({3000, 9000, 100});
    for (auto _ : state) {
        const SweepResult r = dynamics.Sweep(speeds);
        benchmark::DoNotOptimize(r.FloatRpm);
    }
}
BENCHMARK(BM_DynamicsSweep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ridgeline
