/*
 * Writes result sets and audit entries as JSON. A result set carries its header fields and one
 * object per lobe. Each lobe object holds every figure from index 0 to `kResultFigureCount - 1`,
 * keyed by `ResultFigureKey`, with `null` for a figure that has no value. Length figures are
 * converted to the display unit, so output follows `--metric`.
 */
#include "cli/results_json.h"

#include "util/numbers.h"

namespace ridgeline::cli {
namespace {

// Writes one figure under its key: `null` when the optional value is empty, otherwise the value,
// converted when it is a length.
void WriteFigure(JsonWriter& json, ResultFigure f, const ResultValue& v) {
    json.Key(ResultFigureKey(f));
    if (!v.Value) {
        json.Null();
        return;
    }
    // Lengths (and the velocity error, a length per degree) follow --metric as `inspect` does.
    const bool length = ResultFigureUnit(f).substr(0, 2) == "in";
    json.Value(length ? ToDisplay(*v.Value) : *v.Value);
}

}  // namespace

void WriteResultSetJson(JsonWriter& json, const ResultSet& s) {
    json.BeginObject();
    json.Key("id").Value(s.Id);
    json.Key("version").Value(s.Version);
    json.Key("time").Value(s.Time);
    json.Key("station").Value(s.Station);
    json.Key("operator").Value(s.Operator);
    json.Key("part_id").Value(s.PartId);
    json.Key("batch").Value(s.Batch);
    json.Key("gauge").Value(s.Gauge);
    json.Key("setup").Value(s.SetupName);
    json.Key("master").Value(s.Master);
    json.Key("exhaust_master").Value(s.ExhaustMaster);
    json.Key("tolerance").Value(s.Tolerance);
    json.Key("previous_id");
    // A previous id of 0 or below means there is none and is written as `null`.
    if (s.PreviousId > 0) json.Value(s.PreviousId);
    else json.Null();
    json.Key("reason").Value(s.Reason);
    json.Key("lobes").BeginArray();
    for (const ResultLobe& l : s.Lobes) {
        json.BeginObject();
        json.Key("file").Value(l.File);
        json.Key("shaft").Value(l.Shaft);
        json.Key("lobe").Value(l.Lobe);
        json.Key("id").Value(l.LobeId);
        json.Key("verdict").Value(l.Verdict);
        json.Key("failed").Value(l.Failed);
        // Every figure index is cast to the enum and written, so each lobe object has the same set
        // of figure keys.
        for (std::size_t f = 0; f < kResultFigureCount; ++f)
            WriteFigure(json, static_cast<ResultFigure>(f), l.Figures[f]);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

void WriteAuditJson(JsonWriter& json, const std::vector<AuditEntry>& audit) {
    json.BeginArray();
    for (const AuditEntry& e : audit) {
        json.BeginObject();
        json.Key("id").Value(e.Id);
        json.Key("time").Value(e.Time);
        json.Key("user").Value(e.User);
        json.Key("station").Value(e.Station);
        json.Key("action").Value(e.Action);
        json.Key("result_id").Value(e.ResultId);
        json.Key("previous_id");
        // As for result sets, a non-positive previous id is written as `null`.
        if (e.PreviousId > 0) json.Value(e.PreviousId);
        else json.Null();
        json.Key("reason").Value(e.Reason);
        json.Key("detail").Value(e.Detail);
        json.EndObject();
    }
    json.EndArray();
}

}  // namespace ridgeline::cli
