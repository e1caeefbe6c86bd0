// ridgeline-cli lobes and info: what a lobe data file holds.

#include <ostream>

#include "cli/cli_command.h"
#include "cli/record_json.h"
#include "setup/cam_def_conversion.h"
#include "storage/lobe_data_file.h"
#include "util/text.h"

namespace ridgeline::cli {

namespace {

int RunLobes(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    if (pos.size() != 1) return UsageError(ctx, "lobes takes one FILE.LBF");
    std::vector<LobeDescription> lobes;
    // A read failure returns the file flag as the exit code, with LbfErrorText(flag) naming the
    // problem.
    if (int flag = C2DataDescriptionRead(pos[0], lobes, true); flag != kLbfOk)
        return FileError(ctx, flag, std::string(LbfErrorText(flag)) + ": " + pos[0]);
    // Each line is a lobe's listing text, a TAB and its shaft number, in the order
    // C2DataDescriptionRead returned them.
    for (const auto& l : lobes) ctx.Out << l.Text << '\t' << l.ShaftNumber << '\n';
    return kExitOk;
}

int RunInfo(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    if (pos.size() != 1) return UsageError(ctx, "info takes one FILE.LBF");
    LbfImage image;
    // C2HeadRead fills an LbfImage whose header and contents entries are all that this command
    // prints. A failure uses the same flag-and-text error as lobes.
    if (int flag = C2HeadRead(pos[0], image); flag != kLbfOk)
        return FileError(ctx, flag, std::string(LbfErrorText(flag)) + ": " + pos[0]);
    const LbfHeader& h = image.Header;
    JsonWriter json(ctx.Out);
    json.BeginObject();
    // The version is written as a one-character string.
    json.Key("version").Value(std::string(1, h.VersionLetter()));
    json.Key("finished").Value(h.Finished);
    json.Key("count").Value(h.Count);
    json.Key("capacity").Value(h.Capacity);
    json.Key("follower_radius").Value(h.FollowerRadius);
    json.Key("base_circle_radius").Value(h.BaseCircleRadius);
    json.Key("per_shaft").Array(h.PerShaft);
    json.Key("notes").BeginArray();
    for (std::size_t line = 0; line < 12; ++line) json.Value(TrimRight(std::string_view(h.Notes).substr(line * 80, 80)));
    json.EndArray();
    json.Key("setup");
    // The header's camshaft definition is converted to a measurement setup before it is written.
    WriteSetupJson(json, GetMeasurementSetup(h.Def));
    json.Key("entries").BeginArray();
    for (const auto& e : image.Entries) WriteContentsEntryJson(json, e);
    json.EndArray();
    json.EndObject();
    json.Finish();
    return kExitOk;
}

const CommandRegistrar kLobes{{"lobes", "FILE.LBF",
                               "one line per lobe in listing order: its listing text, a TAB, its shaft number",
                               {}, RunLobes}};
const CommandRegistrar kInfo{{"info", "FILE.LBF",
                              "the file's header, camshaft definition and contents table as JSON", {}, RunInfo}};

}  // namespace
}  // namespace ridgeline::cli
