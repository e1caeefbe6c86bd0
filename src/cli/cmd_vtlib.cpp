// ridgeline-cli vtlib: list, fill and import the valve-train library.

#include <ostream>

#include "cli/cli_command.h"
#include "setup/valve_train_library.h"
#include "util/data_folders.h"

namespace ridgeline::cli {
namespace {

std::string LibraryPath(const CliContext& ctx) {
    // --library overrides the default path. The default appends kValveTrainLibraryName directly to
    // the data root text.
    return ctx.Args.Value("--library", DataFolders::Under(DataFolders::DefaultRoot()).Root + kValveTrainLibraryName);
}

int List(CliContext& ctx, const std::string& path) {
    // One tab-separated line per row: RecNo, Description, type name.
    for (const auto& row : ListValveTrainLibrary(path))
        ctx.Out << row.RecNo << '\t' << row.Description << '\t' << row.TypeName << '\n';
    return kExitOk;
}

int Add(CliContext& ctx, const std::string& path) {
    ValveTrainFields fields;
    // Only options named by ValveTrainFieldNames are taken; any other --option is not read here.
    for (const auto& name : ValveTrainFieldNames())
        if (ctx.Args.Has("--" + name)) fields[name] = ctx.Args.Value("--" + name);
    if (fields.empty()) return UsageError(ctx, "vtlib add needs at least one --FIELD VALUE");
    // A non-empty message from AddValveTrain means the row was not added, and it is reported with
    // flag -1.
    if (std::string m = AddValveTrain(path, fields); !m.empty()) return FileError(ctx, -1, m);
    ctx.Out << path << '\n';
    return kExitOk;
}

int Import(CliContext& ctx, const std::string& path) {
    const auto& pos = ctx.Args.Positional();
    // pos[0] is "import" itself, so the .mdb file is pos[1].
    if (pos.size() != 2) return UsageError(ctx, "vtlib import takes one FILE.mdb");
    int imported = 0;
    // `imported` receives the count that is printed on success.
    if (std::string m = ImportValveTrainMdb(pos[1], path, imported); !m.empty()) return FileError(ctx, -1, m);
    ctx.Out << imported << " valve trains imported into " << path << '\n';
    return kExitOk;
}

int RunVtLib(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    if (pos.empty()) return UsageError(ctx, "vtlib needs list, add or import");
    // The library path is worked out before dispatch and shared by all three subcommands.
    std::string path = LibraryPath(ctx);
    if (pos[0] == "list") return List(ctx, path);
    if (pos[0] == "add") return Add(ctx, path);
    if (pos[0] == "import") return Import(ctx, path);
    // An unknown subcommand gets the same usage error as a missing one.
    return UsageError(ctx, "vtlib needs list, add or import");
}

const CommandRegistrar kVtLib{
    {"vtlib", "list|add --FIELD VALUE...|import FILE.mdb [--library FILE.sqlite]",
     "the valve-train library (default ROOT/LBF_Trains.sqlite): list its rows (RecNo, Description, type), add a "
     "row with fields such as --Description, --Type, --I_PadRadius, or import the VT table of a legacy .mdb "
     "file (needs mdbtools)",
     {},
     RunVtLib}};

}  // namespace
}  // namespace ridgeline::cli
