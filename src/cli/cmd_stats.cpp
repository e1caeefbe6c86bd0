// ridgeline-cli stats: batch statistics per lobe position over lobe data files of one setup.

#include <algorithm>
#include <memory>
#include <cmath>
#include <optional>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/json_writer.h"
#include "cli/lobe_argument.h"
#include "inspect/batch_master.h"
#include "inspect/batch_stats.h"
#include "inspect/control_chart.h"
#include "inspect/lobe_inspection.h"
#include "inspect/tolerance_band.h"
#include "inspect/phasing_report.h"
#include "storage/project_settings.h"
#include "util/file_io.h"
#include "util/number_scan.h"
#include "util/numbers.h"

namespace ridgeline::cli {
namespace {

void WriteOptional(JsonWriter& json, const std::optional<double>& v) {
    if (v)
        json.Value(*v);
    else
        json.Null();
}

void WriteSummary(JsonWriter& json, const StatSummary& s, bool length) {
    const auto shown = [&](double v) { return length ? ToDisplay(v) : v; };
    json.BeginObject();
    json.Key("n").Value(s.N);
    // With no values (N is 0), mean, min, max and range are written as null instead of what the
    // summary holds.
    const auto whenAny = [&](double v) { return s.N > 0 ? std::optional<double>(shown(v)) : std::nullopt; };
    // Sd is null whenever the summary has none, whatever N is.
    const std::optional<double> sd = s.Sd ? std::optional<double>(shown(*s.Sd)) : std::nullopt;
    for (auto [key, value] : {std::pair{"mean", whenAny(s.Mean)}, std::pair{"sd", sd}, std::pair{"min", whenAny(s.Min)},
                              std::pair{"max", whenAny(s.Max)}, std::pair{"range", whenAny(s.Range)}}) {
        json.Key(key);
        WriteOptional(json, value);
    }
    // Cp and Cpk are written as they are, without the display conversion applied to lengths.
    json.Key("cp");
    WriteOptional(json, s.Cp);
    json.Key("cpk");
    WriteOptional(json, s.Cpk);
    json.EndObject();
}

// The master named by `option`, when given; a lobe that cannot be read ends the command.
int LoadMaster(CliContext& ctx, const char* option, std::shared_ptr<InspectionMaster>& master) {
    // Without the option, the master stays null and the command goes on.
    if (!ctx.Args.Has(option)) return kExitOk;
    CamLobe lobe;
    // Usage and file errors from LoadLobeArgument are returned unchanged.
    if (int rc = LoadLobeArgument(ctx, ctx.Args.Value(option), lobe); rc != kExitOk) return rc;
    master = std::make_shared<InspectionMaster>(std::move(lobe), ctx.Settings);
    return kExitOk;
}

// --chart KIND --subgroup N [--figure NAME]: which control charts to add to every position.
struct ChartRequest {
    ChartKind Kind = ChartKind::XbarS;
    // Stays 1 for the individuals chart, which takes no subgroup.
    int SubgroupSize = 1;
    StatParameter Figure = StatParameter::MaxLift;
};

int ParseChartRequest(CliContext& ctx, std::optional<ChartRequest>& request) {
    if (!ctx.Args.Has("--chart")) {
        // --subgroup or --figure without --chart is a usage error rather than being ignored.
        if (ctx.Args.Has("--subgroup") || ctx.Args.Has("--figure"))
            return UsageError(ctx, "--subgroup and --figure go with --chart");
        return kExitOk;
    }
    ChartRequest r;
    const auto kind = ChartKindFromKey(ctx.Args.Value("--chart"));
    if (!kind) return UsageError(ctx, "--chart takes xbar-s, xbar-r or imr");
    r.Kind = *kind;
    // The individuals and moving-range chart skips this check, so a --subgroup given with imr is
    // not read.
    if (r.Kind != ChartKind::IndividualsMovingRange) {
        const auto n = WholeTextNumber(ctx.Args.Value("--subgroup"));
        // N must be a whole number from 2 to 25: 2.5 fails the floor test, and 1 and 26 fail the
        // range.
        if (!n || *n != std::floor(*n) || *n < 2 || *n > 25)
            return UsageError(ctx, "--chart " + std::string(ChartKindKey(r.Kind)) + " takes --subgroup N, N in 2..25");
        r.SubgroupSize = static_cast<int>(*n);
    }
    if (ctx.Args.Has("--figure")) {
        const auto figure = StatParameterFromKey(ctx.Args.Value("--figure"));
        if (!figure) return UsageError(ctx, "--figure takes max_lift, duration1, duration2, centerline, lsa, runout or lift_error");
        r.Figure = *figure;
    }
    // The request is set only after every check has passed; on any usage error it stays empty.
    request = r;
    return kExitOk;
}

void WriteChart(JsonWriter& json, const ControlChart& chart) {
    json.BeginObject();
    json.Key("chart").Value(chart.Name);
    json.Key("center").Value(chart.Center);
    json.Key("ucl").Value(chart.Upper);
    json.Key("lcl").Value(chart.Lower);
    json.Key("points").BeginArray();
    for (const ChartPoint& p : chart.Points) json.Value(p.Value);
    json.EndArray();
    json.Key("flags").BeginArray();
    // A point can give up to two flag objects, beyond before run, numbered from 1. A third point
    // with both flags gives point 3 "beyond", then point 3 "run".
    for (std::size_t i = 0; i < chart.Points.size(); ++i)
        for (auto [flagged, rule] : {std::pair{chart.Points[i].Beyond, "beyond"}, std::pair{chart.Points[i].Run, "run"}}) {
            if (!flagged) continue;
            json.BeginObject();
            json.Key("point").Value(static_cast<int>(i + 1));
            json.Key("rule").Value(rule);
            json.EndObject();
        }
    json.EndArray();
    json.EndObject();
}

// The charts of one position's figure, in the display unit, or the reason there are none.
void WritePositionCharts(JsonWriter& json, const BatchPosition& position, const ChartRequest& request) {
    // Stats is indexed by the StatParameter value, as in RunStats.
    const StatSummary& s = position.Stats[static_cast<std::size_t>(request.Figure)];
    // The values are copied so that the display conversion does not change the batch statistics.
    std::vector<double> values = s.Values;
    if (StatParameterIsLength(request.Figure))
        for (double& v : values) v = ToDisplay(v);
    std::string error;
    const auto charts = ComputeControlCharts(values, request.Kind, request.SubgroupSize, error);
    json.Key("charts").BeginArray();
    // Both keys are always written: on success there are two charts, location then spread, and
    // chart_error is null; on failure the array is empty and chart_error holds the reason.
    if (charts) {
        WriteChart(json, charts->Location);
        WriteChart(json, charts->Spread);
    }
    json.EndArray();
    json.Key("chart_error");
    if (charts)
        json.Null();
    else
        json.Value(error);
}

int RunStats(CliContext& ctx) {
    const auto& files = ctx.Args.Positional();
    if (files.empty()) return UsageError(ctx, "stats takes one or more FILE.LBF");
    BatchStatsOptions options;
    options.Settings = ctx.Settings;
    if (ctx.Args.Has("--tolerance")) {
        const std::string path = ctx.Args.Value("--tolerance");
        const auto bytes = ReadWholeFile(path);
        // An unreadable file and one larger than kMaxStatLimitsBytes get the same message with
        // flag -1; a parse failure gets -3.
        if (!bytes || bytes->size() > kMaxStatLimitsBytes)
            return FileError(ctx, -1, "the tolerance file cannot be read: " + path);
        std::string error;
        if (!ParseStatLimitsText(std::string(bytes->begin(), bytes->end()), options.Limits, error))
            return FileError(ctx, -3, "not a valid tolerance file: " + path + ": " + error);
    }
    const std::vector<std::string> heights = ctx.Args.Values("--height");
    // The i-th --height goes into Heights[i], so the first given fills slot 0.
    if (heights.size() > 2) return UsageError(ctx, "stats takes at most two --height");
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const auto h = WholeTextNumber(heights[i]);
        if (!h || *h <= 0) return UsageError(ctx, "--height takes a lift above 0");
        // Heights are given in the display unit and stored in the internal unit.
        options.Heights[i] = FromDisplay(*h);
    }

    // The largest lift error of a lobe against the master of its kind (--master for the intakes,
    // --exhaust-master for the exhausts, as `inspect` takes them), after the best-fit phase, as the
    // inspection finds it; a lobe with no master of its kind has none.
    std::shared_ptr<InspectionMaster> master, exhaustMaster;
    if (int rc = LoadMaster(ctx, "--master", master); rc != kExitOk) return rc;
    if (int rc = LoadMaster(ctx, "--exhaust-master", exhaustMaster); rc != kExitOk) return rc;
    BatchMasters masters{master, exhaustMaster};
    // Either master may be null; lobes of that kind then get no lift error.
    options.LiftError = MasterLiftError(std::move(masters));

    std::optional<ChartRequest> chart;
    if (int rc = ParseChartRequest(ctx, chart); rc != kExitOk) return rc;
    // Charts are written only into the JSON, so they are refused with the other two output forms.
    if (chart && (ctx.Args.Has("--csv") || ctx.Args.Has("--report")))
        return UsageError(ctx, "--chart gives JSON only, not with --csv or --report");

    const BatchStats stats = ComputeBatchStats(files, options);
    // --report is checked before --csv, so it is the one printed when both are given.
    if (ctx.Args.Has("--report")) {
        ctx.Out << BatchStatsReport(stats, ReportSettings{}, {OutDevice::File, {}, {}}, IsMetricDisplay())
                       .Output();
        return kExitOk;
    }
    if (ctx.Args.Has("--csv")) {
        ctx.Out << BatchStatsCsv(stats, IsMetricDisplay());
        return kExitOk;
    }
    JsonWriter json(ctx.Out);
    json.BeginObject();
    // Files are listed as ComputeBatchStats reports them; those it rejected appear under left_out
    // with a reason.
    json.Key("files").Array(stats.Files);
    json.Key("left_out").BeginArray();
    for (const LeftOutFile& f : stats.LeftOut) {
        json.BeginObject();
        json.Key("file").Value(f.Path);
        json.Key("reason").Value(f.Reason);
        json.EndObject();
    }
    json.EndArray();
    if (chart) {
        // The chart object echoes the request only when one was given.
        json.Key("chart").BeginObject();
        json.Key("kind").Value(ChartKindKey(chart->Kind));
        json.Key("subgroup").Value(chart->SubgroupSize);
        json.Key("figure").Value(StatParameterKey(chart->Figure));
        json.EndObject();
    }
    json.Key("positions").BeginArray();
    for (const BatchPosition& p : stats.Positions) {
        json.BeginObject();
        json.Key("id").Value(p.Id);
        json.Key("shaft").Value(p.Shaft);
        json.Key("lobe").Value(p.LobeNumber);
        // Each position gets a key for every parameter, in StatParameter order from 0 to
        // kStatParameterCount - 1.
        for (int k = 0; k < kStatParameterCount; ++k) {
            json.Key(StatParameterKey(static_cast<StatParameter>(k)));
            WriteSummary(json, p.Stats[static_cast<std::size_t>(k)],
                         StatParameterIsLength(static_cast<StatParameter>(k)));
        }
        if (chart) WritePositionCharts(json, p, *chart);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.Finish();
    return kExitOk;
}

const CommandRegistrar kStats{
    {"stats",
     "FILE.LBF... [--tolerance LIMITS] [--master FILE.LBF:SHAFT:LOBE [--exhaust-master FILE.LBF:SHAFT:LOBE]] "
     "[--csv|--report] [--height H] [--height H] [--chart xbar-s|xbar-r|imr [--subgroup N] [--figure NAME]]",
     "count, mean, deviation, extremes, range, Cp and Cpk per lobe position and parameter "
     "over a batch of lobe data files of one setup, as JSON or CSV; with --chart, control charts of one "
     "figure over the files in the order given",
     {"--csv", "--report"},
     RunStats}};

}  // namespace
}  // namespace ridgeline::cli
