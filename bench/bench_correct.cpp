// Grinding correction speed: a corrected table from 16 measured lobes, each fitted to the master,
// averaged, filtered, taken off the table and the table derived and checked. Target: under 50 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "inspect/grind_correction.h"
#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "support/lobe_fixtures.h"

namespace ridgeline {
namespace {

constexpr int kMeasured = 16;

// A lobe with cubed-cosine flanks; `scale`, `nose` and `wave` make each measured lobe differ from
// the master by a lift error, a phase and chatter of order 9.
CamLobe GroundLobe(double scale, double nose, double wave) {
    CamLobe lobe = testing::PlainLobe(
        [=](double deg) {
            const double d = std::remainder(deg - nose, 360.0);
            double lift = 0;
            if (std::abs(d) < 80) {
                const double c = (1 + std::cos(testing::kPiExact * d / 80)) / 2;
                lift = 0.4 * scale * c * c * c;
            }
            return lift + wave * std::cos(testing::Rad(9 * deg));
        },
        216);
    DataCalc(lobe);
    return lobe;
}

void BM_CorrectFromSixteenLobes(benchmark::State& state) {
    const CamLobe master = GroundLobe(1, 0, 0);
    std::vector<CamLobe> measured;
    for (int i = 0; i < kMeasured; ++i)
        measured.push_back(
            GroundLobe(1.004 + 0.0002 * (i % 3), 0.3 + 0.01 * (i % 5), 0.0001 + 0.00001 * (i % 4)));
    GrindCorrectionOptions options;
    options.WheelRadius = 1.5;
    for (auto _ : state) {
        const GrindCorrection c = CorrectGrindingMaster(master, master, measured, options);
        benchmark::DoNotOptimize(c.CorrectionMax);
    }
    state.SetItemsProcessed(state.iterations() * kMeasured);
}
BENCHMARK(BM_CorrectFromSixteenLobes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ridgeline
