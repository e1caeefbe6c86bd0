// Building every report kind for 280 tagged lobes (a full lobe data file), screen form.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "lobe/deviation.h"
#include "reports/analysis_report.h"
#include "reports/by_lift_report.h"
#include "reports/by_lobe_report.h"
#include "reports/cam_card_report.h"
#include "reports/custom_report.h"
#include "reports/details_report.h"
#include "reports/deviation_report.h"
#include "reports/notes_report.h"
#include "reports/open_close_report.h"
#include "reports/report_defaults.h"
#include "support/lobe_fixtures.h"

namespace ridgeline {
namespace {

// 280 lobes form 140 intake/exhaust pairs, because MakeLobe takes two consecutive positions per
// cylinder.
constexpr int kLobes = 280;

// Even k gives an intake lobe and odd k an exhaust lobe with a negative number. The cylinder is
// k/2 % 100 + 1, so k = 0 and 1 are cylinder 1, and k = 200 wraps back to cylinder 1. k/40 spreads
// the lobes over seven file names, BENCH0 to BENCH6.
CamLobe MakeLobe(int k) {
    CamLobe lobe;
    const bool intake = k % 2 == 0;
    const int cylinder = k / 2 % 100 + 1;
    lobe.PathFile = "/shop/LBF/BENCH" + std::to_string(k / 40) + ".LBF";
    lobe.ShaftNumber = 1;
    lobe.LobeNumber = static_cast<std::int16_t>(intake ? cylinder : -cylinder);
    lobe.CamCenterLine = intake ? 106.0f + static_cast<float>(k % 7) : -110.0f - static_cast<float>(k % 5);
    lobe.Lash = 0.012f;
    lobe.RockerRatio = 1.5f;
    lobe.BCRunout = 0.0004f;
    lobe.Smoothing = 3;
    // For example, intake k = 4 has mate 6, which is exhaust k = 5, and exhaust k = 5 has mate 5,
    // which is intake k = 4.
    lobe.Mate = static_cast<std::int16_t>(intake ? k + 2 : k);  // 1-based position of the other lobe
    lobe.SetNotes("Bench lobe " + std::to_string(k));
    // For k = 10: open 75, close 76, peak 0.321. The lobes differ, so the reports do not format
    // identical figures.
    const double open = 74 + k % 9, close = 76 + k % 5, peak = 0.32 + 0.0001 * k;
    testing::FillRaw(lobe, [=](double x) { return testing::LobeLift(x, 0, peak, open, close, 0.0004); });
    // DataCalc runs after FillRaw, so it works on the lobe's filled raw lift.
    DataCalc(lobe);
    return lobe;
}

// The defaults with the cam card's checking heights set, so that the cam card has a table to build.
ReportSettings BenchSettings() {
    ReportSettings s = DefaultReportSettings();
    // Two heights are set; the third is left at zero.
    s.CamCardHeights = {0.050f, 0.200f, 0.0f};
    return s;
}

// Built once and shared. RecalcDeviations runs only after every lobe exists and each one is
// tagged.
struct BenchProject {
    BenchProject() {
        for (int k = 0; k < kLobes; ++k) lobes.push_back(MakeLobe(k));
        tagged.assign(lobes.size(), true);
        RecalcDeviations(lobes, 1, kAllLobes);
    }
    ReportInputs Inputs() const {
        // A fixed time and date text, so every build gets the same stamp.
        return ReportInputs{lobes, tagged, 1, settings, nullptr, false, {"10:00:00", "01/01/2024"}};
    }
    std::vector<CamLobe> lobes;
    std::vector<bool> tagged;
    ReportSettings settings = BenchSettings();
};

// A function-local static: the first benchmark to run pays for building the 280 lobes, outside its
// timed loop, and the rest reuse them.
const BenchProject& Project() {
    static const BenchProject project;
    return project;
}

// The inputs are made before the timed loop. Each iteration builds one full report, and only that
// build is timed.
template <typename Build>
void Run(benchmark::State& state, Build build) {
    const ReportInputs in = Project().Inputs();
    std::size_t size = 0;
    for (auto _ : state) {
        Report r = build(in);
        size = r.Output().size();
        benchmark::DoNotOptimize(r.Text.data());
    }
    // The character count comes from the last iteration's output; it stays 0 if the loop never
    // ran.
    state.counters["chars"] = static_cast<double>(size);
}

void BM_CamCard(benchmark::State& s) {
    Run(s, [](const ReportInputs& in) { return CamCardReport(in, 1, {}); });
}
void BM_ByLobeCam(benchmark::State& s) {
    Run(s, [](const ReportInputs& in) { return ByLobeReport(in, 1, 0, {}); });
}
void BM_ByLiftCam(benchmark::State& s) {
    Run(s, [](const ReportInputs& in) { return ByLiftReport(in, 3, {}); });
}
void BM_ByLiftValvePrinted(benchmark::State& s) {
    // This is the only case that passes output options other than the defaults: the printer
    // device, {60, 136} and an empty string.
    Run(s, [](const ReportInputs& in) { return ByLiftReport(in, 4, {OutDevice::Printer, {60, 136}, ""}); });
}
void BM_CustomCamLift(benchmark::State& s) {
    Run(s, [](const ReportInputs& in) { return CustomReport(in, 0, {}); });
}
void BM_Analysis(benchmark::State& s) {
    Run(s, [](const ReportInputs& in) { return AnalysisReport(in, 0, {}); });
}
void BM_Details(benchmark::State& s) {
    Run(s, [](const ReportInputs& in) { return DetailsReport(in, 0, {}); });
}
void BM_Deviation(benchmark::State& s) {
    Run(s, [](const ReportInputs& in) { return DeviationReport(in, {}); });
}
void BM_OpenClose(benchmark::State& s) {
    Run(s, [](const ReportInputs& in) { return ViviReport(in, 1, 2, {}); });
}
void BM_Notes(benchmark::State& s) {
    Run(s, [](const ReportInputs& in) { return NotesReport(in, {}); });
}

BENCHMARK(BM_CamCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByLobeCam)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByLiftCam)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByLiftValvePrinted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomCamLift)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Analysis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Details)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Deviation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenClose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Notes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ridgeline
