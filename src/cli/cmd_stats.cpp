// ridgeline-cli stats: batch statistics per lobe position over lobe data files of one setup.

#include <ostream>

#include "cli/cli_command.h"
#include "cli/json_writer.h"
#include "inspect/batch_stats.h"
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
    for (auto [key, value] : {std::pair{"mean", s.Mean}, std::pair{"sd", s.Sd}, std::pair{"min", s.Min},
                              std::pair{"max", s.Max}, std::pair{"range", s.Range}}) {
        json.Key(key);
        if (s.N > 0)
            json.Value(shown(value));
        else
            json.Null();
    }
    json.Key("cp");
    WriteOptional(json, s.Cp);
    json.Key("cpk");
    WriteOptional(json, s.Cpk);
    json.EndObject();
}

int RunStats(CliContext& ctx) {
    const auto& files = ctx.Args.Positional();
    if (files.empty()) return UsageError(ctx, "stats takes one or more FILE.LBF");
    BatchStatsOptions options;
    options.Settings = ctx.Settings;
    if (ctx.Args.Has("--tolerance")) {
        const std::string path = ctx.Args.Value("--tolerance");
        const auto bytes = ReadWholeFile(path);
        if (!bytes || bytes->size() > kMaxStatLimitsBytes)
            return FileError(ctx, -1, "the tolerance file cannot be read: " + path);
        std::string error;
        if (!ParseStatLimitsText(std::string(bytes->begin(), bytes->end()), options.Limits, error))
            return FileError(ctx, -3, "not a valid tolerance file: " + path + ": " + error);
    }
    const std::vector<std::string> heights = ctx.Args.Values("--height");
    if (heights.size() > 2) return UsageError(ctx, "stats takes at most two --height");
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const auto h = WholeTextNumber(heights[i]);
        if (!h || *h <= 0) return UsageError(ctx, "--height takes a lift above 0");
        options.Heights[i] = FromDisplay(*h);
    }

    const BatchStats stats = ComputeBatchStats(files, options);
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
    json.Key("files").Array(stats.Files);
    json.Key("left_out").BeginArray();
    for (const LeftOutFile& f : stats.LeftOut) {
        json.BeginObject();
        json.Key("file").Value(f.Path);
        json.Key("reason").Value(f.Reason);
        json.EndObject();
    }
    json.EndArray();
    json.Key("positions").BeginArray();
    for (const BatchPosition& p : stats.Positions) {
        json.BeginObject();
        json.Key("id").Value(p.Id);
        json.Key("shaft").Value(p.Shaft);
        json.Key("lobe").Value(p.LobeNumber);
        for (int k = 0; k < kStatParameterCount; ++k) {
            json.Key(StatParameterKey(static_cast<StatParameter>(k)));
            WriteSummary(json, p.Stats[static_cast<std::size_t>(k)],
                         StatParameterIsLength(static_cast<StatParameter>(k)));
        }
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.Finish();
    return kExitOk;
}

const CommandRegistrar kStats{
    {"stats",
     "FILE.LBF... [--tolerance FILE.TOL] [--csv|--report] [--height H] [--height H]",
     "count, mean, deviation, extremes, range, Cp and Cpk per lobe position and parameter "
     "over a batch of lobe data files of one setup, as JSON or CSV",
     {"--csv", "--report"},
     RunStats}};

}  // namespace
}  // namespace ridgeline::cli
