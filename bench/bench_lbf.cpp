// Lobe data file speed: reading every lobe of a full version-I file, and writing such a file lobe by
// lobe as a measuring session does (each write replaces the file crash-safely), then finishing it.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "lobe/cam_lobe.h"
#include "setup/measurement_setup.h"
#include "storage/lobe_data_file.h"
#include "support/lobe_fixtures.h"

namespace {

using namespace ridgeline;

// 280 lobes fill four shafts of 70, which is the split that BenchEntry uses.
constexpr int kLobes = 280;

// The name is appended straight after the pid, for example bench_lbf_1234_read.LBF.
std::string BenchPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("bench_lbf_") + std::to_string(::getpid()) + name))
        .string();
}

MeasurementSetup BenchSetup() {
    MeasurementSetup setup;
    setup.Name = "Bench";
    setup.CamCount = 4;
    setup.CylinderCount = 16;
    return setup;
}

// Each seed raises the peak by 1e-4, so lobe 279 peaks at 0.3279 and no two lobes hold the same
// data.
CurveGrid BenchLift(int seed) {
    return ridgeline::testing::GridOf(ridgeline::testing::CosineBump(0.3 + seed * 1e-4, 70));
}

ContentsEntry BenchEntry(int k) {
    ContentsEntry e;
    // Lobes 0 to 69 go on shaft 1 and lobes 210 to 279 on shaft 4. Odd k gives a negative lobe
    // number: k 3 gives -4 and k 4 gives 5, so each pair within a shaft is distinct.
    e.ShaftNumber = static_cast<std::int16_t>(1 + k / 70);
    e.LobeNumber = static_cast<std::int16_t>(k % 2 ? -(1 + k % 70) : 1 + k % 70);
    e.MeasuredCL = 100.0f + static_cast<float>(k % 10);
    e.RockerRatio = 1.5f;
    e.RawOpenDeg = -70;
    e.RawCloseDeg = 70;
    return e;
}

// Writes the 280 lobes into a fresh file and ends the session; returns false on any failure.
bool WriteFullFile(const std::string& path) {
    // The file is removed first so that every write run starts from nothing; removing a file that
    // does not exist is not an error.
    std::filesystem::remove(path);
    const MeasurementSetup setup = BenchSetup();
    const std::array<ValveTrainAdj, 2> vts{};
    CamLobe lobe;
    for (int k = 0; k < kLobes; ++k)
        if (C2DataWrite(lobe, path, setup, vts, BenchLift(k), BenchEntry(k), kWriteCurrentVersion) != kLbfOk) return false;
    std::vector<ContentsEntry> table;
    float adj = 0;
    // The contents-table call that ends the session runs once, after every lobe has been written.
    return C2ContentsTableRW(path, table, kTableEndSession, adj) == kLbfOk;
}

void BM_ReadAllLobes(benchmark::State& state) {
    const std::string path = BenchPath("_read.LBF");
    // The file is written outside the timed loop, and the benchmark is skipped if that fails.
    if (!WriteFullFile(path)) {
        state.SkipWithError("could not write the file");
        return;
    }
    for (auto _ : state) {
        for (int k = 0; k < kLobes; ++k) {
            CamLobe lobe;
            const ContentsEntry e = BenchEntry(k);
            // The keys are rebuilt from BenchEntry, so they match exactly what was written.
            if (C2DataRead(lobe, path, e.ShaftNumber, e.LobeNumber) != kLbfOk) state.SkipWithError("read failed");
            benchmark::DoNotOptimize(lobe.Raw()[0]);
        }
    }
    // The rate counter divides iterations times 280 lobes by the elapsed time.
    state.counters["lobes/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLobes, benchmark::Counter::kIsRate);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadAllLobes)->Unit(benchmark::kMillisecond);

void BM_WriteFullFile(benchmark::State& state) {
    const std::string path = BenchPath("_write.LBF");
    for (auto _ : state)
        if (!WriteFullFile(path)) state.SkipWithError("write failed");
    state.counters["lobes/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLobes, benchmark::Counter::kIsRate);
    std::filesystem::remove(path);
}
// The run is fixed at three iterations because each one rewrites all 280 lobes.
BENCHMARK(BM_WriteFullFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
