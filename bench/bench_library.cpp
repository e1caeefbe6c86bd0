// The lobe library over a generated data root of 10,000 lobes (1,250 lobe data files of 8 lobes):
// index from scratch (target under 10 s), re-index with nothing changed (under 1 s), a search
// (under 50 ms) and the 10 nearest in shape among the 10,000 (under 100 ms).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "library/lobe_library.h"
#include "storage/lobe_data_file.h"
#include "support/lobe_fixtures.h"
#include "support/shaft_test_files.h"

namespace ridgeline {
namespace {

namespace fs = std::filesystem;

constexpr int kDistinctFiles = 50;   // written through the lobe file writer
constexpr int kCopiesPerFile = 25;   // then copied, as a shop's folders hold many alike
// 50 distinct files times 25 copies gives 1,250 files of 8 lobes, which makes the 10,000 lobes
// checked below.
constexpr std::size_t kLobes = 10000;

const fs::path& Scratch() {
    // The data root is built once, on the first call, and later calls only return the path.
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / ("ridgeline_bench_library_" + std::to_string(::getpid()));
        fs::create_directories(d / "LBF");
        // The captureless exit handler rebuilds the same path from the process id instead of
        // capturing d.
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() / ("ridgeline_bench_library_" + std::to_string(::getpid())),
                           ignored);
        });
        const MeasurementSetup setup = testing::FourCylinderEngine();
        for (int f = 0; f < kDistinctFiles; ++f) {
            std::vector<testing::ShaftFileLobe> lobes;
            // Four cylinders, each with a positive and a negative lobe, give the 8 lobes of a
            // file.
            for (int cyl = 1; cyl <= 4; ++cyl)
                for (int sign : {1, -1}) {
                    // File 0, cylinder 1 opens at 51 and closes at 56; the height grows by 0.003
                    // per file, so the distinct files differ in their figures.
                    const double open = 50 + 0.4 * f + cyl, close = open + 5 + 0.2 * (f % 7);
                    const double height = 0.28 + 0.003 * f;
                    lobes.push_back({1, sign * cyl, static_cast<float>(sign > 0 ? 53 : -57),
                                     [=](double deg) { return testing::LobeLift(deg, 0, height, open, close); }});
                }
            // The first file of each set sits directly in LBF, and copies 1 to 24 spread over
            // customer0 to customer9 by c % 10. The copy number in each name keeps the names
            // unique.
            const fs::path first = d / "LBF" / ("CAM" + std::to_string(f) + "_0.LBF");
            testing::WriteShaftFile(first.string(), setup, lobes);
            for (int c = 1; c < kCopiesPerFile; ++c) {
                const fs::path folder = d / "LBF" / ("customer" + std::to_string(c % 10));
                fs::create_directories(folder);
                fs::copy_file(first, folder / ("CAM" + std::to_string(f) + "_" + std::to_string(c) + ".LBF"));
            }
        }
        return d;
    }();
    return dir;
}

std::string LibraryFile() {
    // The database lives inside the scratch folder, so it is removed with it at exit.
    return (Scratch() / "Library.sqlite").string();
}

std::unique_ptr<LobeLibrary> IndexedLibrary() {
    std::string error;
    auto lib = LobeLibrary::Open(LibraryFile(), true, error);
    // Indexing is skipped when Open fails and returns nothing.
    if (lib) lib->Index({(Scratch() / "LBF").string()});
    return lib;
}

void BM_LibraryIndexFromScratch(benchmark::State& state) {
    // Calling Scratch first keeps file generation out of the timing.
    Scratch();
    for (auto _ : state) {
        // The database is deleted every iteration, so each index starts empty.
        fs::remove(LibraryFile());
        std::string error;
        auto lib = LobeLibrary::Open(LibraryFile(), true, error);
        const IndexReport r = lib->Index({(Scratch() / "LBF").string()});
        // A full index must read all 1,250 files and hold all 10,000 lobes.
        if (lib->Lobes().size() != kLobes || r.FilesRead != kDistinctFiles * kCopiesPerFile)
            state.SkipWithError("the library does not hold every lobe");
    }
}
BENCHMARK(BM_LibraryIndexFromScratch)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LibraryReindexUnchanged(benchmark::State& state) {
    auto lib = IndexedLibrary();
    for (auto _ : state) {
        const IndexReport r = lib->Index({(Scratch() / "LBF").string()});
        // A second index over an untouched tree must read no files.
        if (r.FilesRead != 0) state.SkipWithError("an unchanged file was read");
    }
}
BENCHMARK(BM_LibraryReindexUnchanged)->Unit(benchmark::kMillisecond);

void BM_LibraryOpen(benchmark::State& state) {
    // Makes sure an indexed database exists, then discards the handle, so only reopening it with
    // false is timed.
    IndexedLibrary();
    for (auto _ : state) {
        std::string error;
        auto lib = LobeLibrary::Open(LibraryFile(), false, error);
        benchmark::DoNotOptimize(lib);
    }
}
BENCHMARK(BM_LibraryOpen)->Unit(benchmark::kMillisecond);

void BM_LibrarySearch(benchmark::State& state) {
    auto lib = IndexedLibrary();
    LibraryQuery q;
    q.Kind = LobeKind::Intake;
    q.Ranges.push_back({LibraryFigure::Duration050, 200, 240});
    q.Ranges.push_back({LibraryFigure::MaxCamLift, 0.3, 0.4});
    // The text filter uses the word that names the copy folders.
    q.Text = "customer";
    // The optional is dereferenced directly, so the key must be one LibrarySortFromKey knows.
    q.Sort = *LibrarySortFromKey("duration_050");
    for (auto _ : state) {
        auto hits = lib->Search(q);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_LibrarySearch)->Unit(benchmark::kMillisecond);

void BM_LibrarySimilarTop10(benchmark::State& state) {
    auto lib = IndexedLibrary();
    // The target is copied from index 3,333, a third of the way through the lobe list.
    const LibraryLobe target = lib->Lobes()[lib->Lobes().size() / 3];
    SimilarOptions options;
    options.AnyKind = true;  // scan all 10,000
    options.FigureWeight = 0.5;
    for (auto _ : state) {
        auto near = lib->Similar(target, options);
        benchmark::DoNotOptimize(near);
    }
}
BENCHMARK(BM_LibrarySimilarTop10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ridgeline
