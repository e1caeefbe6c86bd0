// Inspection speed: a full lobe data file's 280 lobes against one master, harmonics included, as
// the verdict column recomputes them; and the same lobes judged again for a changed band alone,
// which is what the tolerance dialog costs per keystroke. Target: under 0.1 s for the full run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "inspect/lobe_inspection.h"
#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"

namespace ridgeline {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kFullFile = 280;

// A lobe with cos^2 flanks; `wave` adds chatter of order 14 and `nose` moves the nose, so each lobe
// of the batch needs a real fit.
CamLobe BatchLobe(double peak, double nose, double wave) {
    CamLobe lobe;
    lobe.ShaftNumber = 1;
    lobe.LobeNumber = 1;
    lobe.CamCenterLine = 216;
    for (int x = kGridMin; x < kGridMax; ++x) {
        const double d = x - nose;
        double lift = 0;
        if (std::abs(d) < 65) {
            const double c = std::cos(kPi * d / 130);
            lift = peak * c * c;
        }
        lobe.Raw()[x] = static_cast<float>(lift + 0.0004 + wave * std::cos(14 * x * kPi / 180));
    }
    lobe.Raw().CloseLoop();
    DataCalc(lobe);
    return lobe;
}

std::vector<CamLobe> Batch() {
    std::vector<CamLobe> lobes;
    lobes.reserve(kFullFile);
    for (int i = 0; i < kFullFile; ++i)
        lobes.push_back(BatchLobe(0.4 + 0.0001 * (i % 7), 0.05 * (i % 11) - 0.25, 0.00002 * (i % 5)));
    return lobes;
}

void BM_InspectFullFile(benchmark::State& state) {
    const std::vector<CamLobe> lobes = Batch();
    const ToleranceBand band = DefaultToleranceBand();
    for (auto _ : state) {
        // A new master each time: its spline and follower view are part of the cost.
        InspectionMaster master(BatchLobe(0.4, 0, 0));
        int passed = 0;
        for (const CamLobe& lobe : lobes)
            passed += InspectLobe(lobe, &master, band).Verdict == InspectionVerdict::Pass;
        benchmark::DoNotOptimize(passed);
    }
    state.SetItemsProcessed(state.iterations() * kFullFile);
}
BENCHMARK(BM_InspectFullFile)->Unit(benchmark::kMillisecond);

void BM_ApplyBandFullFile(benchmark::State& state) {
    const std::vector<CamLobe> lobes = Batch();
    InspectionMaster master(BatchLobe(0.4, 0, 0));
    std::vector<InspectionResult> results;
    for (const CamLobe& lobe : lobes) results.push_back(InspectLobe(lobe, &master, DefaultToleranceBand()));
    ToleranceBand band = DefaultToleranceBand();
    for (auto _ : state) {
        band.Zones[1].Upper += 1e-6;
        for (InspectionResult& r : results) ApplyBand(r, band);
        benchmark::DoNotOptimize(results.data());
    }
    state.SetItemsProcessed(state.iterations() * kFullFile);
}
BENCHMARK(BM_ApplyBandFullFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ridgeline
