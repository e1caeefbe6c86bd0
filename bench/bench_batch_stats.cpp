// Batch statistics over 50 lobe data files of 16 lobes each (a batch of V8 camshafts): every lobe
// read from its file and derived, then summarised per position. Target: under 0.5 s.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "inspect/batch_stats.h"
#include "lobe/cam_lobe.h"
#include "storage/lobe_data_file.h"

namespace ridgeline {
namespace {

constexpr int kFiles = 50;
constexpr int kCylinders = 8;

// Builds a one-shaft setup whose slots run intake then exhaust for each cylinder, so cylinder 3
// fills slots 5 and 6, and the sixteen slots match the sixteen lobes written per file.
MeasurementSetup V8Setup() {
    MeasurementSetup s;
    s.Name = "Bench V8";
    s.TestLocation = kEngine;
    s.CamCount = 1;
    s.CylinderCount = kCylinders;
    s.RockerRatio.fill(1.5f);
    ShaftDef& shaft = s.Shaft(1);
    // Slots are numbered from 1 here, and after the loop j has reached 17.
    int j = 1;
    for (int cyl = 1; cyl <= kCylinders; ++cyl) {
        shaft.Slot(j++) = MakeLobeSlot(SlotKind::Intake, cyl);
        shaft.Slot(j++) = MakeLobeSlot(SlotKind::Exhaust, cyl);
    }
    for (std::size_t i = 0; i < kCylinders; ++i) {
        s.CylinderMap[i] = static_cast<std::int16_t>(i + 1);
        s.FiringOrder[i] = static_cast<std::int16_t>(i + 1);
        // Crank angles step by 90 degrees, so cylinder 8 sits at 630.
        s.CrankAngles[i] = 90.0f * static_cast<float>(i);
    }
    return s;
}

// The batch, written once into a scratch folder that lives as long as the process.
const std::vector<std::string>& BatchFiles() {
    // A static local built by an immediately called lambda, so the fifty files are written once,
    // on the first call, and never inside the timed loop.
    static const std::vector<std::string> files = [] {
        const auto dir =
            std::filesystem::temp_directory_path() / ("ridgeline_bench_batch_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The path is kept in a static because a lambda given to std::atexit cannot capture
        // anything.
        static const std::filesystem::path scratch = dir;
        std::atexit([] {
            std::error_code ignored;
            // The error_code overload keeps a failed removal at exit from throwing.
            std::filesystem::remove_all(scratch, ignored);
        });
        const MeasurementSetup setup = V8Setup();
        const std::array<ValveTrainAdj, 2> valveTrains{};
        std::vector<std::string> out;
        for (int f = 0; f < kFiles; ++f) {
            const std::string path = (dir / ("SHAFT" + std::to_string(f) + ".LBF")).string();
            // Each cylinder gets two lobes, numbered cyl and -cyl, and all sixteen go into the
            // same path before the file is finished.
            for (int cyl = 1; cyl <= kCylinders; ++cyl)
                for (int sign : {1, -1}) {
                    // The half width widens with file and cylinder: file 0, cylinder 1 gives 62.1
                    // degrees, and file 49, cylinder 8 gives 65.25, so the positions have spread
                    // to summarise.
                    const double half = 62 + 0.05 * f + 0.1 * cyl;
                    CurveGrid raw{};
                    for (int k = kGridMin; k <= kGridMax; ++k)
                        raw[k] = std::abs(k) >= half
                                     ? 0.0f
                                     : static_cast<float>(0.2 * (1 + std::cos(M_PI * k / half)));
                    ContentsEntry e;
                    e.ShaftNumber = 1;
                    e.LobeNumber = static_cast<std::int16_t>(sign * cyl);
                    // Positive lobes get a measured centerline of 53 plus 0.01 per file and
                    // negative lobes -57 minus 0.01; the cam centerline doubles it, giving 106 or
                    // -114 for file 0.
                    e.MeasuredCL = static_cast<float>(sign > 0 ? 53 + 0.01 * f : -57 - 0.01 * f);
                    e.CamCenterLine = 2 * e.MeasuredCL;
                    e.RockerRatio = 1.5f;
                    e.Smoothing = 3;
                    C2DataWrite(CamLobe{}, path, setup, valveTrains, raw, e, kWriteCurrentVersion);
                }
            C2MakeChangable(path);
            out.push_back(path);
        }
        return out;
    }();
    return files;
}

void BM_BatchStats50x16(benchmark::State& state) {
    const auto& files = BatchFiles();
    BatchStatsOptions options;
    options.Limits[static_cast<int>(StatParameter::Duration1)] = {240.0, 260.0};
    for (auto _ : state) {
        BatchStats stats = ComputeBatchStats(files, options);
        benchmark::DoNotOptimize(stats);
        // Every iteration checks that all 50 files and all 16 positions came back.
        if (stats.Files.size() != kFiles || stats.Positions.size() != 2 * kCylinders)
            state.SkipWithError("the batch did not read back whole");
    }
}
BENCHMARK(BM_BatchStats50x16)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ridgeline
