// ridgeline-cli results: record inspections in the results database, list them, amend them with a
// reason, show a result set's history and audit, export AQDEF (DFQ) or CSV.
//
// The database is --db, else $RIDGELINE_RESULTS_DB, else Results.sqlite in the data root.

#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/json_writer.h"
#include "cli/lobe_argument.h"
#include "cli/results_json.h"
#include "inspect/tolerance_file.h"
#include "results/dfq_writer.h"
#include "results/result_recording.h"
#include "results/results_csv.h"
#include "results/results_database.h"
#include "util/data_folders.h"
#include "util/file_io.h"
#include "util/number_scan.h"
#include "util/numbers.h"

namespace ridgeline::cli {
namespace {

// A failure to create the folders is swallowed through the error_code, and the path is returned
// anyway; any later open or write in it then reports the failure.
std::string DataRoot() {
    const std::string root = DataFolders::Under(DataFolders::DefaultRoot()).Root;
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    return root;
}

// The local file: where results go by default, and where they wait when a server is away.
std::string LocalResultsPath() {
    return DefaultResultsLocation(DataRoot()).Path;
}

// The database's message passes through RedactPasswords before it reaches stderr, since a server
// location's text may carry one.
int ResultsError(CliContext& ctx, const ResultsDbError& e) {
    return FileError(ctx, e.Number(), RedactPasswords(e.what()));
}

// --db wins over the environment, and its text is refused when it holds a password. The
// environment route gets the data root for its default location. `where` is set only on success.
int WhereResults(CliContext& ctx, ResultsLocation& where) {
    std::string error;
    std::optional<ResultsLocation> parsed;
    if (ctx.Args.Has("--db")) {
        const std::string text = ctx.Args.Value("--db");
        // Anyone on the machine can read a command line in the process list.
        if (ConnectionStringHasPassword(text))
            return UsageError(ctx, "--db carries a password, which other users can read in the process list: "
                                   "put it in ~/.pgpass (host:port:database:user:password, mode 0600) or in "
                                   "PGPASSWORD");
        parsed = ParseResultsLocation(text, error);
    } else {
        parsed = ResultsLocationFromEnvironment(DataRoot(), error);
    }
    // The parser fills `error`, so the usage message says what was wrong with the location text.
    if (!parsed) return UsageError(ctx, error);
    where = *parsed;
    return kExitOk;
}

// Opens the store; on a server, first sends what waits in the local queue for it.
int OpenStore(CliContext& ctx, const ResultsLocation& where, std::unique_ptr<ResultsStore>& store) {
    // Result sets waiting in the local queue are sent only when the location is a server. The
    // count goes to stderr, so stdout keeps only the JSON.
    try {
        store = OpenResultsStore(where);
        if (where.IsServer()) {
            if (const int sent = SendQueuedResults(*store, where, LocalResultsPath(), SystemUserName()); sent > 0)
                ctx.Err << sent << " result set(s) kept in " << LocalResultsPath() << " sent to " << where.Shown()
                        << "\n";
        }
    } catch (const ResultsDbError& e) {
        return ResultsError(ctx, e);
    }
    return kExitOk;
}

// An absent option is no error and leaves `master` empty. A present one must load as a lobe, whose
// failure code is passed on.
int LoadMaster(CliContext& ctx, const char* option, std::optional<InspectionMaster>& master) {
    if (!ctx.Args.Has(option)) return kExitOk;
    CamLobe lobe;
    if (int rc = LoadLobeArgument(ctx, ctx.Args.Value(option), lobe); rc != kExitOk) return rc;
    master.emplace(std::move(lobe), ctx.Settings);
    return kExitOk;
}

int ReadRecordingOptions(CliContext& ctx, ResultRecordingOptions& options) {
    if (ctx.Args.Has("--tolerance")) {
        const std::string path = ctx.Args.Value("--tolerance");
        ToleranceParseError error;
        if (int flag = ReadToleranceFile(path, options.Band, error); flag != kTolOk) {
            const std::string where = error.Line > 0 ? " line " + std::to_string(error.Line) : "";
            return FileError(ctx, flag, path + where + ": " + error.Text);
        }
    }
    if (ctx.Args.Has("--limits")) {
        const std::string path = ctx.Args.Value("--limits");
        const auto bytes = ReadWholeFile(path);
        // A file over kMaxStatLimitsBytes gets the same message as one that cannot be read.
        if (!bytes || bytes->size() > kMaxStatLimitsBytes)
            return FileError(ctx, -1, "the limits file cannot be read: " + path);
        std::string error;
        if (!ParseStatLimitsText(std::string(bytes->begin(), bytes->end()), options.Limits, error))
            return FileError(ctx, -3, "not a valid limits file: " + path + ": " + error);
    }
    // Each --height fills Heights[0], then Heights[1], in the order given, after FromDisplay; a
    // third is refused before any is stored.
    const std::vector<std::string> heights = ctx.Args.Values("--height");
    if (heights.size() > 2) return UsageError(ctx, "results record takes at most two --height");
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const auto h = WholeTextNumber(heights[i]);
        if (!h || *h <= 0) return UsageError(ctx, "--height takes a lift above 0");
        options.Heights[i] = FromDisplay(*h);
    }
    return kExitOk;
}

// Location, options, masters and every lobe are all checked and loaded before RecordResultSet, so
// any usage or file error ends the command without writing to a store.
int Record(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    // pos[0] is "record" itself, so at least one lobe or file must follow.
    if (pos.size() < 2) return UsageError(ctx, "results record takes one or more lobes or lobe data files");
    if (ctx.Args.Has("--exhaust-master") && !ctx.Args.Has("--master"))
        return UsageError(ctx, "--exhaust-master needs --master");
    ResultsLocation where;
    if (int rc = WhereResults(ctx, where); rc != kExitOk) return rc;
    ResultRecordingOptions options;
    if (int rc = ReadRecordingOptions(ctx, options); rc != kExitOk) return rc;
    std::optional<InspectionMaster> master, exhaustMaster;
    if (int rc = LoadMaster(ctx, "--master", master); rc != kExitOk) return rc;
    if (int rc = LoadMaster(ctx, "--exhaust-master", exhaustMaster); rc != kExitOk) return rc;

    std::vector<std::string> names;
    // CollectLobeNames may add several names for one argument, so `lobes` is sized only after
    // every argument is collected.
    for (std::size_t i = 1; i < pos.size(); ++i)
        if (int rc = CollectLobeNames(ctx, pos[i], names); rc != kExitOk) return rc;
    std::vector<CamLobe> lobes(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        if (int rc = LoadLobeArgument(ctx, names[i], lobes[i]); rc != kExitOk) return rc;

    ResultSet set;
    // The station defaults to the host name and the operator to the system user name, the same
    // defaults Amend uses.
    set.Station = ctx.Args.Value("--station", HostName());
    set.Operator = ctx.Args.Value("--operator", SystemUserName());
    set.PartId = ctx.Args.Value("--part-id");
    set.Batch = ctx.Args.Value("--batch");
    set.Gauge = ctx.Args.Value("--gauge");
    set.Master = ctx.Args.Value("--master");
    set.ExhaustMaster = ctx.Args.Value("--exhaust-master");
    set.Tolerance = ctx.Args.Value("--tolerance");
    // Null pointers are passed when --master or --exhaust-master was not given.
    FillResultLobes(set, lobes, master ? &*master : nullptr, exhaustMaster ? &*exhaustMaster : nullptr, options);

    RecordOutcome outcome;
    try {
        // The local path goes along so that RecordResultSet can queue the set there and report it
        // in `outcome.Queued`; only a ResultsDbError it throws ends the command.
        outcome = RecordResultSet(where, LocalResultsPath(), set, SystemUserName());
    } catch (const ResultsDbError& e) {
        return ResultsError(ctx, e);
    }
    // A queued set is a warning, not a failure: the exit stays 0 and the JSON says where the set
    // went.
    if (outcome.Queued) ctx.Err << "warning: " << outcome.Message << "\n";
    if (outcome.SentFromQueue > 0)
        ctx.Err << outcome.SentFromQueue << " result set(s) kept in " << LocalResultsPath() << " sent to "
                << where.Shown() << "\n";
    JsonWriter json(ctx.Out);
    json.BeginObject();
    json.Key("ids").BeginArray();
    json.Value(outcome.Id);
    json.EndArray();
    // When queued, the database shown is the local file, not the location that was asked for.
    json.Key("database").Value(outcome.Queued ? LocalResultsPath() : where.Shown());
    json.Key("queued").Value(outcome.Queued);
    json.Key("lobes").Value(static_cast<int>(set.Lobes.size()));
    json.EndObject();
    json.Finish();
    return kExitOk;
}

int ReadFilter(CliContext& ctx, ResultFilter& filter) {
    filter.PartId = ctx.Args.Value("--part-id");
    filter.Batch = ctx.Args.Value("--batch");
    filter.Station = ctx.Args.Value("--station");
    filter.Since = ctx.Args.Value("--since");
    // The --since value is only checked for form here; an empty value sets no lower bound.
    if (!filter.Since.empty() && !IsIsoDateTime(filter.Since))
        return UsageError(ctx, "--since takes a UTC date or time: YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS][Z]");
    // --id may repeat, and each id is appended to the filter.
    for (const std::string& id : ctx.Args.Values("--id")) {
        const auto n = WholeTextNumber(id);
        if (!n || *n < 1) return UsageError(ctx, "--id takes a result set id");
        filter.Ids.push_back(static_cast<std::int64_t>(*n));
    }
    return kExitOk;
}

// The result sets the command's filters choose, from the database it names.
int ListFiltered(CliContext& ctx, std::vector<ResultSet>& sets) {
    // The filters are read before the location, so a bad filter stops the command before any store
    // is opened or queue sent.
    ResultFilter filter;
    if (int rc = ReadFilter(ctx, filter); rc != kExitOk) return rc;
    ResultsLocation where;
    if (int rc = WhereResults(ctx, where); rc != kExitOk) return rc;
    std::unique_ptr<ResultsStore> store;
    if (int rc = OpenStore(ctx, where, store); rc != kExitOk) return rc;
    try {
        sets = store->List(filter);
    } catch (const ResultsDbError& e) {
        return ResultsError(ctx, e);
    }
    return kExitOk;
}

int List(CliContext& ctx) {
    std::vector<ResultSet> sets;
    if (int rc = ListFiltered(ctx, sets); rc != kExitOk) return rc;
    JsonWriter json(ctx.Out);
    json.BeginObject();
    json.Key("results").BeginArray();
    for (const ResultSet& s : sets) WriteResultSetJson(json, s);
    json.EndArray();
    json.EndObject();
    json.Finish();
    return kExitOk;
}

int IdArgument(CliContext& ctx, const char* command, std::int64_t& id) {
    const auto& pos = ctx.Args.Positional();
    const auto n = pos.size() == 2 ? WholeTextNumber(pos[1]) : std::nullopt;
    // The floor test refuses a fraction such as 3.5; exactly one id must follow the subcommand.
    if (!n || *n < 1 || *n != std::floor(*n))
        return UsageError(ctx, std::string("results ") + command + " takes one result set id");
    id = static_cast<std::int64_t>(*n);
    return kExitOk;
}

int Amend(CliContext& ctx) {
    std::int64_t id = 0;
    if (int rc = IdArgument(ctx, "amend", id); rc != kExitOk) return rc;
    if (!ctx.Args.Has("--reason")) return UsageError(ctx, "results amend needs --reason TEXT");
    ResultAmendment changes;
    // Only the options given are set in `changes`; the others keep their defaults.
    for (auto [option, field] : {std::pair{"--part-id", &changes.PartId}, std::pair{"--batch", &changes.Batch},
                                 std::pair{"--operator", &changes.Operator}})
        if (ctx.Args.Has(option)) *field = ctx.Args.Value(option);
    ResultsLocation where;
    if (int rc = WhereResults(ctx, where); rc != kExitOk) return rc;
    std::unique_ptr<ResultsStore> store;
    if (int rc = OpenStore(ctx, where, store); rc != kExitOk) return rc;
    std::int64_t newId = 0;
    try {
        // Amend returns the id of a new result set, and both ids are printed so the chain can be
        // followed with history.
        newId = store->Amend(id, changes, ctx.Args.Value("--reason"), SystemUserName(),
                             ctx.Args.Value("--station", HostName()));
    } catch (const ResultsDbError& e) {
        return ResultsError(ctx, e);
    }
    JsonWriter json(ctx.Out);
    json.BeginObject();
    json.Key("id").Value(newId);
    json.Key("previous_id").Value(id);
    json.EndObject();
    json.Finish();
    return kExitOk;
}

int History(CliContext& ctx) {
    std::int64_t id = 0;
    if (int rc = IdArgument(ctx, "history", id); rc != kExitOk) return rc;
    ResultsLocation where;
    if (int rc = WhereResults(ctx, where); rc != kExitOk) return rc;
    std::unique_ptr<ResultsStore> store;
    if (int rc = OpenStore(ctx, where, store); rc != kExitOk) return rc;
    std::vector<ResultSet> versions;
    std::vector<AuditEntry> audit;
    // The audit is asked for every version's id that History returned, not just the one named.
    try {
        versions = store->History(id);
        std::vector<std::int64_t> ids;
        for (const ResultSet& s : versions) ids.push_back(s.Id);
        audit = store->Audit(ids);
    } catch (const ResultsDbError& e) {
        return ResultsError(ctx, e);
    }
    // An id with no versions is a file error with number 4, raised after the store was opened and
    // queried.
    if (versions.empty()) return FileError(ctx, 4, "there is no result set " + std::to_string(id) + " in " + where.Shown());
    JsonWriter json(ctx.Out);
    json.BeginObject();
    json.Key("versions").BeginArray();
    for (const ResultSet& s : versions) WriteResultSetJson(json, s);
    json.EndArray();
    json.Key("audit");
    WriteAuditJson(json, audit);
    json.EndObject();
    json.Finish();
    return kExitOk;
}

int Export(CliContext& ctx) {
    const bool dfq = ctx.Args.Has("--dfq");
    // The two flags agree when both or neither are given, and either case is a usage error.
    if (dfq == ctx.Args.Has("--csv")) return UsageError(ctx, "results export takes --dfq FILE or --csv FILE");
    const std::string path = ctx.Args.Value(dfq ? "--dfq" : "--csv");
    std::vector<ResultSet> sets;
    if (int rc = ListFiltered(ctx, sets); rc != kExitOk) return rc;
    std::string bytes;
    if (dfq) {
        std::string error;
        // The description defaults to "camshaft". A non-empty `error` fails with number 5 before
        // anything is written.
        bytes = WriteDfq(sets, {.Description = ctx.Args.Value("--description", "camshaft")}, error);
        if (!error.empty()) return FileError(ctx, 5, error);
    } else {
        bytes = ResultsCsv(sets);
    }
    // The file is written only after every chosen set has been converted, and a failed write exits
    // with -1.
    if (!WriteFileAtomically(path, bytes)) return FileError(ctx, -1, "cannot write " + path);
    JsonWriter json(ctx.Out);
    json.BeginObject();
    json.Key("file").Value(path);
    json.Key("result_sets").Value(static_cast<int>(sets.size()));
    json.EndObject();
    json.Finish();
    return kExitOk;
}

// pos[0] picks the subcommand; an empty positional list falls through to the usage error.
int RunResults(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    const std::string what = pos.empty() ? "" : pos[0];
    if (what == "record") return Record(ctx);
    if (what == "list") return List(ctx);
    if (what == "amend") return Amend(ctx);
    if (what == "history") return History(ctx);
    if (what == "export") return Export(ctx);
    return UsageError(ctx, "results takes record, list, amend, history or export");
}

// The usage text lists each subcommand's own options; the list filters apply to both list and
// export.
const CommandRegistrar kResults{
    {"results",
     "record FILE.LBF|LOBE... [--master LOBE [--exhaust-master LOBE]] [--tolerance FILE.TOL] [--limits FILE] "
     "[--height H]... [--part-id S] [--batch S] [--operator S] [--station S] [--gauge S] [--db URL] | "
     "list [--part-id S] [--batch S] [--station S] [--since ISO] [--id N]... [--db URL] | "
     "amend ID --reason TEXT [--part-id S] [--batch S] [--operator S] [--db URL] | history ID [--db URL] | "
     "export --dfq FILE|--csv FILE [--description S] [list filters] [--db URL]",
     "the results database (Results.sqlite in the data root, or --db / RIDGELINE_RESULTS_DB: sqlite:PATH or "
     "postgresql://user@host/db with the password in ~/.pgpass or PGPASSWORD): record an inspection, list, "
     "amend with a reason, history and audit, AQDEF (DFQ) and CSV export",
     {},
     RunResults}};

}  // namespace
}  // namespace ridgeline::cli
