// ridgeline-cli setup and project: what a measurement setup file and a project file hold.

#include <map>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/record_json.h"
#include "setup/setup_file.h"
#include "setup/setup_rules.h"
#include "storage/project_file.h"
#include "storage/project_settings.h"
#include "util/data_folders.h"
#include "util/user_interface.h"
#include "program/workspace_project.h"

namespace ridgeline::cli {

// Messages of the core go to stderr; questions are answered No.
class CliUserInterface : public UserInterface {
public:
    // The stream is held by reference and must outlive this interface.
    explicit CliUserInterface(std::ostream& err) : m_err(err) {}
    void Message(std::string_view text, std::string_view title, MsgIcon) override {
        // An empty title prints the text alone; otherwise the line reads "title: text".
        m_err << (title.empty() ? "" : std::string(title) + ": ") << text << '\n';
    }
    // Every question gets Answer::No. The text is echoed with " -> No" so the log shows what was
    // declined, and the default answer flag is ignored.
    Answer Ask(std::string_view text, std::string_view, MsgIcon, bool) override {
        m_err << text << " -> No\n";
        return Answer::No;
    }

private:
    std::ostream& m_err;
};

namespace {

int RunSetup(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    // Exactly one positional argument is accepted.
    if (pos.size() != 1) return UsageError(ctx, "setup takes one FILE.CDF");
    MeasurementSetup setup = DefaultMeasurementSetup();
    ValveTrainPair vt{};
    // Any nonzero result from CdfRW counts as a failed read and ends the command with flag -1.
    if (CdfRW(pos[0], kCdfRead, setup, vt)) return FileError(ctx, -1, "cannot read measurement setup file " + pos[0]);
    // ExitChecks is given a copy, so the setup written below is the one as read.
    MeasurementSetup checked = setup;
    SetupCheck check = ExitChecks(checked);
    JsonWriter json(ctx.Out);
    json.BeginObject();
    json.Key("setup");
    WriteSetupJson(json, setup);
    json.Key("valve_train").BeginArray();
    WriteValveTrainJson(json, vt[0]);
    WriteValveTrainJson(json, vt[1]);
    json.EndArray();
    json.Key("check").Value(check.Message);
    // The page is the dialog page of the first failing check, next to its message.
    json.Key("page").Value(check.Page);
    json.EndObject();
    json.Finish();
    return kExitOk;
}

void WriteProjectValue(JsonWriter& json, const ProjectValue& v) {
    // std::visit passes whichever alternative the ProjectValue holds to the matching
    // JsonWriter::Value overload, so every alternative needs one.
    std::visit([&](const auto& x) { json.Value(x); }, v);
}

int RunProject(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    if (pos.size() != 1) return UsageError(ctx, "project takes one FILE.PRJ");
    CliUserInterface ui(ctx.Err);
    Workspace ws;
    ProjectSettings settings;
    ProjectFileOptions options;
    options.DataRoot = DataFolders::Under(DataFolders::DefaultRoot()).Root;
    // Key defaults are applied and the workspace gets its analysis settings before the read, and
    // before any lobe reaches the workspace through `lobes`.
    ApplyProjectKeyDefaults(settings, options.DataRoot);
    ws.SetSettings(MakeAnalysisSettings(settings));
    WorkspaceProjectLobes lobes(ws);
    // A failed read is not an error exit: `ok` goes into the JSON and the command still returns
    // kExitOk with whatever the settings then hold.
    bool ok = ProjectFileRw(pos[0], true, false, settings, lobes, ui, options);

    JsonWriter json(ctx.Out);
    json.BeginObject();
    json.Key("ok").Value(ok);
    json.Key("settings").BeginObject();
    // One object per section, in the order the sections first appear.
    std::vector<std::string> order;
    // A std::map alone would sort the sections by name, so `order` keeps first appearance. For
    // entries in sections A, B, A, order is [A, B] and A holds two entries.
    std::map<std::string, std::vector<ProjectSettingEntry>> bySection;
    for (auto& e : ListProjectSettings(settings, lobes.ProjectLobes())) {
        std::string section(e.Section);
        if (!bySection.count(section)) order.push_back(section);
        bySection[section].push_back(std::move(e));
    }
    for (const auto& section : order) {
        json.Key(section).BeginObject();
        for (const auto& e : bySection[section]) {
            json.Key(e.Key);
            WriteProjectValue(json, e.Value);
        }
        json.EndObject();
    }
    json.EndObject();
    json.Key("lobes").BeginArray();
    for (const auto& e : lobes.ProjectLobes()) {
        json.BeginObject();
        json.Key("file").Value(e.File);
        json.Key("shaft").Value(e.Shaft);
        json.Key("lobe").Value(e.Lobe);
        json.Key("tagged").Value(e.Tagged);
        json.Key("mate").Value(e.Mate);
        json.Key("reference").Value(e.Reference);
        // Rpm is cast so the int64 overload of Value is chosen.
        json.Key("rpm").Value(static_cast<std::int64_t>(e.Rpm));
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.Finish();
    return kExitOk;
}

const CommandRegistrar kSetup{{"setup", "FILE.CDF",
                               "the measurement setup file as JSON: every setup field, the two valve-train "
                               "records, and the first failing check with its dialog page",
                               {}, RunSetup}};
const CommandRegistrar kProject{{"project", "FILE.PRJ",
                                 "the project file as JSON: the read's result, every key of every section after "
                                 "reading and validation, and the lobes that opened",
                                 {}, RunProject}};

}  // namespace
}  // namespace ridgeline::cli
