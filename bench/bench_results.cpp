// Results database speed. Recording a whole lobe data file's inspection (280 lobes with every
// figure) must stay under 0.5 s on SQLite and 1 s on a local PostgreSQL server; listing a part's
// result sets out of 10,000 must stay under 50 ms (the part-id index does it).

#include <benchmark/benchmark.h>

#include <memory>

#include "results/results_database.h"
#include "support/postgres_server.h"
#include "support/scratch_dir.h"

namespace ridgeline {
namespace {

constexpr int kFullFile = 280;
constexpr int kStoredSets = 10000;
constexpr int kSetsPerPart = 10;

ResultSet SetOf(int lobes, const std::string& part) {
    ResultSet s;
    s.Station = "stand-1";
    s.Operator = "bench";
    s.PartId = part;
    s.Batch = "B1";
    s.SetupName = "V8";
    s.Height1 = 0.006;
    s.Height2 = 0.05;
    for (int i = 0; i < lobes; ++i) {
        ResultLobe& l = s.Lobes.emplace_back();
        l.File = "/data/LBF/cam.LBF";
        l.Shaft = 1 + i / 70;
        l.Lobe = i % 2 ? -(1 + i % 70) : 1 + i % 70;
        l.LobeId = "I" + std::to_string(i);
        l.Verdict = "pass";
        for (std::size_t f = 0; f < kResultFigureCount; ++f) l.Figures[f] = {0.4 + i * 1e-4, 0.4, 0.39, 0.41};
    }
    return s;
}

void RecordFullFile(benchmark::State& state, const ResultsLocation& where) {
    auto store = OpenResultsStore(where);
    const ResultSet set = SetOf(kFullFile, "P");
    for (auto _ : state) benchmark::DoNotOptimize(store->Record(set, "bench"));
    state.SetItemsProcessed(state.iterations() * kFullFile);
}

void BM_RecordFullFileSqlite(benchmark::State& state) {
    testing::ScratchDir dir;
    RecordFullFile(state, ResultsLocation{.Path = dir.Path("Results.sqlite")});
}
BENCHMARK(BM_RecordFullFileSqlite)->Unit(benchmark::kMillisecond);

void BM_RecordFullFilePostgres(benchmark::State& state) {
    static testing::PostgresServer server;
    if (!server.Running()) {
        state.SkipWithError(("no private PostgreSQL server: " + server.Reason()).c_str());
        return;
    }
    ResultsLocation where;
    where.Type = ResultsLocation::Kind::Postgres;
    where.ConnInfo = server.NewDatabase();
    RecordFullFile(state, where);
}
BENCHMARK(BM_RecordFullFilePostgres)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListByPartOf10000(benchmark::State& state) {
    testing::ScratchDir dir;
    auto store = OpenResultsStore(ResultsLocation{.Path = dir.Path("Results.sqlite")});
    // Filling is not what is measured: without waiting for the disk after each set.
    store->Connection().Execute("PRAGMA synchronous=OFF");
    for (int i = 0; i < kStoredSets; ++i) store->Record(SetOf(8, "SN" + std::to_string(i / kSetsPerPart)), "bench");
    int n = 0;
    for (auto _ : state) {
        const auto sets = store->List({.PartId = "SN" + std::to_string(n++ % (kStoredSets / kSetsPerPart))});
        if (sets.size() != kSetsPerPart) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(sets);
    }
}
BENCHMARK(BM_ListByPartOf10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ridgeline
