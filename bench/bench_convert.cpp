// Conversion speed: reading and converting S96 files of the 0.1-degree grid (the largest text
// files the converters take), importing a Doctor Doctor file into a lobe data file, and exporting
// one lobe to S96 and Doctor Doctor text. Multiply the per-file time by 1000 for a batch of 1000.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include "convert/drdr_s96_import.h"
#include "convert/text_export.h"
#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "storage/lobe_data_file.h"
#include "support/lobe_fixtures.h"
#include "support/scripted_ui.h"

namespace {

using namespace ridgeline;

// The process id in the name keeps runs that overlap from sharing a scratch file.
std::string BenchPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("bench_convert_" + std::to_string(::getpid()) + "_" + name)).string();
}

// One lift function feeds both the generated text and the exported lobe.
const std::function<double(double)> Lift = ridgeline::testing::CosineBump(0.35, 70);

// `steps` samples a degree over one revolution, one or two columns, CR LF lines.
std::string LiftFileText(int steps, bool twoColumns) {
    // There are 360 times `steps` lines, so steps 10 gives 3600 lines from -180.0 to 179.9
    // degrees.
    std::string text;
    char line[64];
    for (int i = 0; i < 360 * steps; ++i) {
        const double deg = -180.0 + static_cast<double>(i) / steps;
        // The two columns shift the same bump by +110 and -108 degrees, and the single column
        // shifts it by -12.3.
        if (twoColumns)
            std::snprintf(line, sizeof line, "%.6f,%.6f\r\n", Lift(deg + 110), Lift(deg - 108));
        else
            std::snprintf(line, sizeof line, "%.6f\r\n", Lift(deg - 12.3));
        text += line;
    }
    return text;
}

// Binary mode writes the CR LF endings byte for byte, with no newline translation.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }


void BM_ReadS96TenthGrid(benchmark::State& state) {
    const std::string text = LiftFileText(10, false);
    // The span views the string's bytes, and the string outlives the loop, so the parse is timed
    // without any file reads.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    for (auto _ : state) {
        LiftText read;
        ReadLiftText(bytes, LiftTextKind::S96, false, read);
        benchmark::DoNotOptimize(ConvertedLobesOf(read, LiftTextKind::S96, false));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadS96TenthGrid);

// The source is written once, and each iteration converts it again into the same destination
// beside it. The scripted UI answers Yes to any question, so no iteration waits for a person, and
// both files are removed afterwards.
void ConvertFile(benchmark::State& state, const std::string& name, const std::string& text) {
    const std::string source = BenchPath(name);
    const std::string dest = LbfBesideSource(source);
    WriteText(source, text);
    ridgeline::testing::ScriptedUi ui;
    ui.answer = Answer::Yes;
    ConversionContext ctx{ui, nullptr, {}};
    LiftTextOptions options;
    options.OpenAfter = false;
    for (auto _ : state) {
        if (ConvertLiftTextFile(source, dest, options, ctx) != kConvertOk) state.SkipWithError("conversion failed");
    }
    state.SetItemsProcessed(state.iterations());
    std::remove(source.c_str());
    std::remove(dest.c_str());
}

void BM_ConvertS96FileTenthGrid(benchmark::State& state) { ConvertFile(state, "tenths.S96", LiftFileText(10, false)); }
BENCHMARK(BM_ConvertS96FileTenthGrid)->Unit(benchmark::kMillisecond);

// One sample per degree in two columns gives a 360-line file.
void BM_ConvertDrDrFile(benchmark::State& state) { ConvertFile(state, "pair.c1", LiftFileText(1, true)); }
BENCHMARK(BM_ConvertDrDrFile)->Unit(benchmark::kMillisecond);

CamLobe BenchLobe() {
    CamLobe lobe;
    // Raw lift is sampled at whole degrees over the grid, and DataCalc derives the curves the
    // exporters read.
    for (int d = kGridMin; d <= kGridMax; ++d) lobe.Raw()[d] = static_cast<float>(Lift(d));
    lobe.CamCenterLine = 214;
    lobe.RockerRatio = 1.5f;
    DataCalc(lobe);
    return lobe;
}

void BM_ExportS96(benchmark::State& state) {
    const CamLobe lobe = BenchLobe();
    for (auto _ : state) benchmark::DoNotOptimize(S96ExportText(lobe, true));
}
BENCHMARK(BM_ExportS96);

void BM_ExportDrDr(benchmark::State& state) {
    const CamLobe lobe = BenchLobe();
    for (auto _ : state) benchmark::DoNotOptimize(DrDrExportText(&lobe, nullptr, {}));
}
BENCHMARK(BM_ExportDrDr);

}  // namespace
