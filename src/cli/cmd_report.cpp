// ridgeline-cli report: any report of a project's open lobes, as the program writes it to a file
// (or, with --page, as printed pages separated by form feeds).

#include <array>
#include <optional>
#include <ostream>
#include <string>

#include "cli/cli_command.h"
#include "cli/project_opening.h"
#include "cli/stream_ui.h"
#include "inspect/inspection_report.h"
#include "inspect/master_choice.h"
#include "inspect/open_lobes_inspection.h"
#include "util/numbers.h"
#include "reports/report_inputs.h"
#include "reports/report_runner.h"
#include "util/user_interface.h"

namespace ridgeline::cli {
namespace {

// What the options chose, checked against the open lobes.
struct ReportChoice {
    int lobeRow = 1;  // the highlighted row after a project opens
    int definition = 0;
    int intakeRow = 0;
    int exhaustRow = 0;
};

// A report kind of the command line: its report number (the first of ten for the kinds with
// definitions); the core's report runner knows which builder makes it.
struct ReportKind {
    std::string_view name;
    int reportNo;
    bool byDefinition = false;
};

constexpr std::array<ReportKind, 11> kReportKinds{{
    {"camcard", kReportCamCard},
    {"bylobe-cam", kReportCamByLobe},
    {"bylobe-valve", kReportValveByLobe},
    {"bylift-cam", kReportCamByLift},
    {"bylift-valve", kReportValveByLift},
    {"custom", kReportCustomFirst, true},
    {"analysis", kReportAnalysisFirst, true},
    {"details", kReportDetailsFirst, true},
    {"deviation", kReportDeviation},
    {"openclose", kReportOpenClose},
    {"notes", kReportNotes},
}};

const ReportKind* FindKind(std::string_view name) {
    for (const auto& k : kReportKinds)
        if (k.name == name) return &k;
    return nullptr;
}

ReportRequest RequestOf(const ReportKind& kind, const ReportChoice& c) {
    ReportRequest r;
    r.ReportNo = kind.reportNo + (kind.byDefinition ? c.definition : 0);
    r.LobeNo = c.lobeRow;
    r.IntakeLobe = c.intakeRow;
    r.ExhaustLobe = c.exhaustRow;
    return r;
}

// A whole number, or nothing when the text is not one.
std::optional<int> WholeNumber(const std::string& text) {
    std::size_t used = 0;
    try {
        int v = std::stoi(text, &used);
        if (used == text.size()) return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// "LINESxCOLUMNS", both above 0.
bool ParsePage(const std::string& text, PageGeometry& page) {
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    auto lines = WholeNumber(text.substr(0, x)), columns = WholeNumber(text.substr(x + 1));
    if (!lines || !columns || *lines <= 0 || *columns <= 0) return false;
    page.Lines = *lines;
    page.Columns = *columns;
    return true;
}

// A row option: absent gives `fallback`; present it must name an open lobe.
bool RowOption(const CliContext& ctx, std::string_view name, int fallback, const Workspace& ws, int& row) {
    if (!ctx.Args.Has(name)) {
        row = fallback;
        return true;
    }
    auto v = WholeNumber(ctx.Args.Value(name));
    if (!v || !ws.IsValidRow(*v)) return false;
    row = *v;
    return true;
}

// The open/close report's pair when --intake and --exhaust are not given: the lobe of --lobe and
// its mate, each on its side (an exhaust lobe has a negative lobe number).
void DefaultOpenClosePair(const Workspace& ws, ReportChoice& c) {
    if (!ws.IsValidRow(c.lobeRow)) return;
    const CamLobe& lobe = ws.Lobe(c.lobeRow);
    const int mate = ws.IsValidRow(lobe.Mate) ? lobe.Mate : 0;
    if (lobe.LobeNumber < 0) {
        c.exhaustRow = c.lobeRow;
        c.intakeRow = mate;
    } else {
        c.intakeRow = c.lobeRow;
        c.exhaustRow = mate;
    }
}

// Fills the choice from --lobe, --def, --intake and --exhaust; false (after the usage error) when
// one is not valid for this project.
bool ReadChoice(CliContext& ctx, std::string_view kind, const Workspace& ws, ReportChoice& c) {
    // By-lobe reports cover every tagged lobe unless one is named.
    const bool byLobe = kind.rfind("bylobe", 0) == 0;
    if (!RowOption(ctx, "--lobe", byLobe ? 0 : 1, ws, c.lobeRow)) {
        UsageError(ctx,
                   "--lobe takes a row of the project's open lobes (1.." + std::to_string(ws.Count()) + ")");
        return false;
    }
    auto def = WholeNumber(ctx.Args.Value("--def", "1"));
    if (!def || *def < 1 || *def > 10) {
        UsageError(ctx, "--def takes a definition number 1..10");
        return false;
    }
    c.definition = *def - 1;
    if (kind != "openclose") return true;
    DefaultOpenClosePair(ws, c);
    if (!RowOption(ctx, "--intake", c.intakeRow, ws, c.intakeRow) ||
        !RowOption(ctx, "--exhaust", c.exhaustRow, ws, c.exhaustRow)) {
        UsageError(ctx, "--intake and --exhaust take rows of the project's open lobes");
        return false;
    }
    return true;
}

// The inspection report of the project's open lobes, by the masters and the band its inspection
// section holds, as the program's inspection report window prints or saves it.
int InspectionReportOf(CliContext& ctx, const ReportTarget& target, const std::optional<int>& width) {
    const std::string path = ctx.Args.Value("--project");
    ProjectSettings settings;
    Workspace ws;
    if (int rc = OpenProject(ctx, path, settings, ws); rc != kExitOk) return rc;
    MasterChoice choice;
    ToleranceBand band;
    if (!ReadInspectionFromProject(path, choice, band))
        ctx.Err << "the project's tolerance band cannot be read; the default band is used\n";
    ReportSettings reportSettings = settings.Reports;
    if (width) reportSettings.Limit80 = *width == 80;
    const std::vector<InspectionResult> results = InspectOpenLobes(ws.Lobes(), choice, band, ws.Settings());
    std::vector<InspectedLobe> lobes;
    for (int i = 1; i <= ws.Count(); ++i) lobes.push_back({&ws.Lobe(i), results[static_cast<std::size_t>(i - 1)]});
    ctx.Out << InspectionReport(lobes, band, reportSettings, target, IsMetricDisplay()).Output();
    return kExitOk;
}

int RunReport(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    if (pos.size() != 1 || !ctx.Args.Has("--project"))
        return UsageError(ctx, "report takes one KIND and --project FILE.PRJ");
    const bool inspection = pos[0] == "inspection";
    const ReportKind* kind = FindKind(pos[0]);
    if (!kind && !inspection) return UsageError(ctx, "unknown report kind \"" + pos[0] + "\"");
    // The text as written to a file (the runner builds the notes report in its screen form).
    ReportTarget target;
    target.device = OutDevice::File;
    if (ctx.Args.Has("--page")) {
        if (!ParsePage(ctx.Args.Value("--page"), target.page))
            return UsageError(ctx, "--page takes LINESxCOLUMNS");
        target.device = OutDevice::Printer;
        target.comment = ctx.Args.Value("--comment");
    }
    std::optional<int> width;
    if (ctx.Args.Has("--width") && !(width = WholeNumber(ctx.Args.Value("--width"))))
        return UsageError(ctx, "--width takes a number of columns");
    if (inspection) return InspectionReportOf(ctx, target, width);

    ProjectSettings settings;
    Workspace ws;
    if (int rc = OpenProject(ctx, ctx.Args.Value("--project"), settings, ws); rc != kExitOk) return rc;
    ReportChoice choice;
    if (!ReadChoice(ctx, kind->name, ws, choice)) return kExitUsage;

    ReportSettings reportSettings = settings.Reports;
    // The program's "Limit on-screen reports to 80 columns" switch: on for 80, off for any other width.
    if (width) reportSettings.Limit80 = *width == 80;
    const std::vector<bool> tagged = ws.TaggedFlags();
    StreamUi ui(ctx.Err);
    ReportInputs in{ws.Lobes(), tagged, ws.Reference(), reportSettings, &ui};
    Report report = BuildReport(in, RequestOf(*kind, choice), target);
    if (report.Refused) return kExitFileError;
    ctx.Out << report.Output();
    return kExitOk;
}

const CommandRegistrar kReport{
    {"report",
     "KIND --project FILE.PRJ [--lobe ROW] [--def N] [--width W] [--intake ROW] [--exhaust ROW] "
     "[--page LINESxCOLUMNS [--comment TEXT]]",
     "a report of the project's open lobes as written to a file. KIND: camcard, bylobe-cam, bylobe-valve, "
     "bylift-cam, bylift-valve, custom, analysis, details, deviation, openclose, notes, inspection. "
     "inspection: the open lobes against the masters and band of the project's inspection section. --lobe: the cam "
     "card's lobe (row 1 by default) or the one lobe of a by-lobe report; --def: the custom, analysis or "
     "details definition 1..10; --width 80 limits the report to 80 columns; openclose takes --lobe and its "
     "mate unless --intake/--exhaust name the rows; --page prints pages separated by form feeds",
     {},
     RunReport}};

}  // namespace
}  // namespace ridgeline::cli
