// ridgeline-cli library: index the lobe data files into the lobe library, search it by figures and
// text, and list the lobes nearest in shape to a given lobe.

#include <cmath>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/json_writer.h"
#include "library/lobe_library.h"
#include "util/data_folders.h"
#include "util/number_scan.h"
#include "util/numbers.h"

namespace ridgeline::cli {
namespace {

// Range options of `library search` and the figure each filters.
constexpr std::pair<const char*, LibraryFigure> kRangeOptions[] = {
    {"--duration-006", LibraryFigure::Duration006}, {"--duration-050", LibraryFigure::Duration050},
    {"--duration-200", LibraryFigure::Duration200}, {"--lift", LibraryFigure::MaxCamLift},
    {"--valve-lift", LibraryFigure::MaxValveLift},  {"--lsa", LibraryFigure::Lsa},
    {"--centerline", LibraryFigure::Centerline},    {"--lash", LibraryFigure::Lash},
    {"--rocker-ratio", LibraryFigure::RockerRatio},
};

// --db overrides the path. The default is the Root of the default data root followed by
// kLobeLibraryName.
std::string DatabasePath(const CliContext& ctx) {
    return ctx.Args.Value("--db", DataFolders::Under(DataFolders::DefaultRoot()).Root + kLobeLibraryName);
}

// rc is set to kExitOk on success, or to FileError's result with the text from Open. A caller must
// check the returned pointer and return rc when it is null.
std::unique_ptr<LobeLibrary> OpenLibrary(CliContext& ctx, bool create, int& rc) {
    std::string error;
    auto lib = LobeLibrary::Open(DatabasePath(ctx), create, error);
    rc = lib ? kExitOk : FileError(ctx, -1, error);
    return lib;
}

// A NaN figure is written as JSON null. A length figure is converted to the display unit, and any
// other figure is written as stored.
void WriteFigure(JsonWriter& json, LibraryFigure f, double v) {
    json.Key(LibraryFigureKey(f));
    if (std::isnan(v))
        json.Null();
    else
        json.Value(LibraryFigureIsLength(f) ? ToDisplay(v) : v);
}

// Only Similar passes distance. With the default nullptr, no distance key is written.
void WriteLobe(JsonWriter& json, const LibraryLobe& l, const double* distance = nullptr) {
    json.BeginObject();
    json.Key("id").Value(static_cast<std::int64_t>(l.Id));
    json.Key("file").Value(l.File);
    json.Key("shaft").Value(l.Shaft);
    json.Key("lobe").Value(l.Lobe);
    json.Key("kind").Value(LobeKindKey(l.Kind));
    json.Key("setup").Value(l.SetupName);
    json.Key("measured").Value(l.Measured);
    // Walks every figure index from 0 to kLibraryFigureCount - 1, so the figure keys appear in
    // LibraryFigure order.
    for (int f = 0; f < kLibraryFigureCount; ++f)
        WriteFigure(json, static_cast<LibraryFigure>(f), l.Figures[static_cast<std::size_t>(f)]);
    if (distance) json.Key("distance").Value(*distance);
    json.EndObject();
}

int Index(CliContext& ctx) {
    // Positional()[0] is the word "index", which RunLibrary has already matched; the remaining
    // arguments are folders.
    std::vector<std::string> folders(ctx.Args.Positional().begin() + 1, ctx.Args.Positional().end());
    // With no folders given, the data root itself is indexed.
    if (folders.empty()) folders.push_back(DataFolders::Under(DataFolders::DefaultRoot()).Root);
    int rc = kExitOk;
    // Only index passes create = true. Search and similar open an existing library only.
    auto lib = OpenLibrary(ctx, true, rc);
    if (!lib) return rc;
    const IndexReport report = lib->Index(folders);
    // Skipped files are reported twice: as text on ctx.Err and in the skipped array of the JSON.
    for (const SkippedFile& s : report.Skipped) ctx.Err << "skipped " << s.Path << ": " << s.Reason << '\n';
    JsonWriter json(ctx.Out);
    json.BeginObject();
    json.Key("library").Value(DatabasePath(ctx));
    json.Key("files_read").Value(report.FilesRead);
    json.Key("files_unchanged").Value(report.FilesUnchanged);
    json.Key("files_removed").Value(report.FilesRemoved);
    json.Key("lobes_indexed").Value(report.LobesIndexed);
    // The total number of lobes in the library after this run, whereas lobes_indexed counts only
    // the lobes read in this run.
    json.Key("lobes").Value(static_cast<std::int64_t>(lib->Lobes().size()));
    json.Key("skipped").BeginArray();
    for (const SkippedFile& s : report.Skipped) {
        json.BeginObject();
        json.Key("file").Value(s.Path);
        json.Key("reason").Value(s.Reason);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.Finish();
    return kExitOk;
}

// "A:B" in the display unit for lengths; either side may be left empty for no bound.
bool ParseRange(std::string_view text, LibraryFigure figure, FigureRange& out) {
    const std::size_t colon = text.find(':');
    // Text without a colon is not a range, so "0.3" is rejected.
    if (colon == std::string_view::npos) return false;
    const std::string_view low = text.substr(0, colon), high = text.substr(colon + 1);
    const auto bound = [&](std::string_view side, double open, double& v) {
        if (side.empty()) {
            v = open;
            return true;
        }
        // The side must be a number as a whole; any text that is not part of the number makes the
        // range fail.
        const auto n = WholeTextNumber(side);
        if (!n) return false;
        // Length bounds are turned from the display unit back into the stored unit, so they
        // compare with the stored figures.
        v = LibraryFigureIsLength(figure) ? FromDisplay(*n) : *n;
        return true;
    };
    out.Figure = figure;
    // An empty side gives an unbounded end: ":0.4" means High 0.4 and Low -HUGE_VAL. A reversed
    // range such as "300:200" fails the Low <= High test.
    return bound(low, -HUGE_VAL, out.Low) && bound(high, HUGE_VAL, out.High) && out.Low <= out.High;
}

int Search(CliContext& ctx) {
    // The only positional argument allowed is the word "search"; everything else must come as
    // options.
    if (ctx.Args.Positional().size() != 1) return UsageError(ctx, "library search takes options only");
    LibraryQuery query;
    if (ctx.Args.Has("--kind")) {
        query.Kind = LobeKindFromKey(ctx.Args.Value("--kind"));
        if (!query.Kind) return UsageError(ctx, "--kind takes intake, exhaust or other");
    }
    // Each range option present adds one FigureRange to query.Ranges. An option that fails to
    // parse ends the command with a usage error.
    for (const auto& [option, figure] : kRangeOptions) {
        if (!ctx.Args.Has(option)) continue;
        FigureRange r;
        if (!ParseRange(ctx.Args.Value(option), figure, r))
            return UsageError(ctx, std::string(option) + " takes a range LOW:HIGH");
        query.Ranges.push_back(r);
    }
    query.Text = ctx.Args.Value("--text");
    if (ctx.Args.Has("--sort")) {
        const auto sort = LibrarySortFromKey(ctx.Args.Value("--sort"));
        if (!sort)
            return UsageError(ctx, "--sort takes id, file, shaft, lobe, kind, setup, measured, max_cam_lift, "
                                   "max_valve_lift, duration_006, duration_050, duration_200, centerline, lsa, "
                                   "lash or rocker_ratio");
        query.Sort = *sort;
    }
    // Applied even without --sort, so --descending reverses the query's default sort.
    query.Sort.Descending = ctx.Args.Has("--descending");
    int rc = kExitOk;
    auto lib = OpenLibrary(ctx, false, rc);
    if (!lib) return rc;
    JsonWriter json(ctx.Out);
    json.BeginObject();
    json.Key("lobes").BeginArray();
    // Search returns indexes into lib->Lobes(), not copies of the lobes.
    for (std::size_t i : lib->Search(query)) WriteLobe(json, lib->Lobes()[i]);
    json.EndArray();
    json.EndObject();
    json.Finish();
    return kExitOk;
}

// The lobe named by a library id or FILE.LBF:SHAFT:LOBE (read from its file when the library does
// not hold it).
int TargetLobe(CliContext& ctx, const LobeLibrary& lib, const std::string& name, LibraryLobe& target) {
    // A name that parses as a number with no fractional part is taken as a library id. "42" looks
    // up id 42, while "42.5" falls through to ParseLobeRef.
    if (const auto id = WholeTextNumber(name); id && *id == std::floor(*id)) {
        const LibraryLobe* l = lib.FindId(static_cast<std::int64_t>(*id));
        if (!l) return FileError(ctx, -1, "no lobe with id " + name + " in the library");
        target = *l;
        return kExitOk;
    }
    LobeRef ref;
    if (!ParseLobeRef(name, ref)) return UsageError(ctx, "library similar takes a library id or FILE.LBF:SHAFT:LOBE");
    // The library's own entry for file, shaft and lobe is preferred.
    if (const LibraryLobe* l = lib.Find(ref.File, ref.Shaft, ref.Lobe)) {
        target = *l;
        return kExitOk;
    }
    // Otherwise the file itself is read with ReadLibraryFile, so a lobe that has not been indexed
    // can still be the target.
    std::vector<LibraryLobe> lobes;
    std::string setup, reason;
    if (!ReadLibraryFile(LibraryPath(ref.File), lobes, setup, reason))
        return FileError(ctx, -1, ref.File + ": " + reason);
    for (const LibraryLobe& l : lobes)
        if (l.Shaft == ref.Shaft && l.Lobe == ref.Lobe) {
            target = l;
            return kExitOk;
        }
    return FileError(ctx, -1, "no lobe " + name);
}

int Similar(CliContext& ctx) {
    // Positional()[0] is "similar" and Positional()[1] names the lobe.
    if (ctx.Args.Positional().size() != 2) return UsageError(ctx, "library similar takes one LOBE");
    SimilarOptions options;
    options.AnyKind = ctx.Args.Has("--any-kind");
    if (ctx.Args.Has("--top")) {
        const auto top = WholeTextNumber(ctx.Args.Value("--top"));
        // The count must be whole and at least 1: "0" and "2.5" are both rejected.
        if (!top || *top < 1 || *top != std::floor(*top)) return UsageError(ctx, "--top takes a count of 1 or more");
        options.Top = static_cast<std::size_t>(*top);
    }
    if (ctx.Args.Has("--figure-weight")) {
        const auto w = WholeTextNumber(ctx.Args.Value("--figure-weight"));
        if (!w || *w < 0) return UsageError(ctx, "--figure-weight takes a weight of 0 or more");
        options.FigureWeight = *w;
    }
    int rc = kExitOk;
    auto lib = OpenLibrary(ctx, false, rc);
    if (!lib) return rc;
    LibraryLobe target;
    // rc is reused from OpenLibrary. Any error from TargetLobe ends the command before any JSON is
    // started.
    if (rc = TargetLobe(ctx, *lib, ctx.Args.Positional()[1], target); rc != kExitOk) return rc;
    JsonWriter json(ctx.Out);
    json.BeginObject();
    json.Key("target");
    WriteLobe(json, target);
    json.Key("lobes").BeginArray();
    // Each match carries its distance from the target, written after the figures.
    for (const SimilarLobe& s : lib->Similar(target, options)) WriteLobe(json, lib->Lobes()[s.Index], &s.Distance);
    json.EndArray();
    json.EndObject();
    json.Finish();
    return kExitOk;
}

int RunLibrary(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    // With no positional arguments, sub is empty, matches no subcommand and gives the usage error.
    const std::string sub = pos.empty() ? "" : pos[0];
    if (sub == "index") return Index(ctx);
    if (sub == "search") return Search(ctx);
    if (sub == "similar") return Similar(ctx);
    return UsageError(ctx, "library needs index, search or similar");
}

const CommandRegistrar kLibrary{
    {"library",
     "index [FOLDER...] | search [--kind intake|exhaust|other] [--duration-050 A:B] [--lift A:B] [--lsa A:B] "
     "[--centerline A:B] [--text S] [--sort FIGURE [--descending]] | similar LOBE|ID [--top N] [--any-kind] "
     "[--figure-weight W]  [--db FILE.sqlite]",
     "the lobe library (default ROOT/Library.sqlite): index the lobe data files under the data root or the "
     "folders given (only new and changed files are read), search it by figure ranges (also --duration-006, "
     "--duration-200, --valve-lift, --lash, --rocker-ratio) and text, or list the lobes nearest in shape",
     {"--descending", "--any-kind"},
     RunLibrary}};

}  // namespace
}  // namespace ridgeline::cli
