/*
 * Reads Spintron CSV text and turns one speed column into a CamLobe held only in the workspace.
 * ReadSpintronHeader collects up to four note lines and the column names from the "Degree," header
 * line. ReadSpintronColumn uses those names to locate a column's field and samples it onto the cam
 * grid. SpintronLobeOf re-centres that lift on its centerline, builds the contents entry and a
 * valve-side setup, and hands everything to StoreCsvDetails. AddSpintronColumn appends the result
 * to the workspace, and SpintronRows lists every column of a folder's CSV files, marking those
 * already open by their path and display name.
 */
#include "convert/spintron_import.h"

#include <cmath>

#include "convert/lobe_edits.h"
#include "convert/text_lines.h"
#include "lobe/cam_lobe.h"
#include "lobe/centerline.h"
#include "lobe/measurement_helpers.h"
#include "util/file_io.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "util/text.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

constexpr std::size_t kKeptNotes = 4;
// Reading stops at the first data line at or past this crank degree.
constexpr double kLastCrankDegree = 719;
// Column rows of the list are padded to this width.
constexpr std::size_t kRowWidth = 34;

// Only the first seven characters are compared, ignoring case.
bool IsHeader(std::string_view line) { return line.size() >= 7 && EqualsNoCase(line.substr(0, 7), "Degree,"); }

// Empty fields are kept: "a,,b" gives three fields, and a trailing comma gives an empty last
// field.
std::vector<std::string_view> SplitCommas(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t at; (at = line.find(',', start)) != std::string_view::npos; start = at + 1)
        fields.push_back(line.substr(start, at - start));
    fields.push_back(line.substr(start));
    return fields;
}

std::string BaseName(const std::string& path) { return SplitOffFileExt(SplitPathFromFileName(path).Name).Base; }

std::string TextOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string DisplayNameOf(const std::string& path, const std::string& column) { return BaseName(path) + " - " + column; }

}  // namespace

SpintronCsv ReadSpintronHeader(std::string_view text) {
    SpintronCsv csv;
    for (std::string_view line : SplitTextLines(text)) {
        if (!IsHeader(line)) {
            // Every line before the header, blank ones included, counts as a note; only the first
            // four are kept, but scanning goes on to the header.
            if (csv.Notes.size() < kKeptNotes) csv.Notes.emplace_back(line);
            continue;
        }
        std::vector<std::string_view> fields = SplitCommas(line);
        // A trailing comma on the header would add an empty name, so it is dropped; field 0
        // ("Degree") is skipped, and "4000" becomes "4000 RPM".
        if (fields.size() > 1 && QPTrim(fields.back()).empty()) fields.pop_back();
        for (std::size_t j = 1; j < fields.size(); ++j) csv.Columns.push_back(QPTrim(fields[j]) + " RPM");
        csv.HasHeader = true;
        // Only the first header line is used.
        break;
    }
    return csv;
}

bool ReadSpintronColumn(std::string_view text, const std::string& column, CurveGrid& lift) {
    const std::vector<std::string_view> lines = SplitTextLines(text);
    std::size_t i = 0;
    while (i < lines.size() && !IsHeader(lines[i])) ++i;
    if (i == lines.size()) return false;
    // The header is parsed again for the names; `field` is the matching name's position in a data
    // line, counting the degree as 0, and the first match wins.
    const SpintronCsv header = ReadSpintronHeader(text);
    std::size_t field = 0;
    for (std::size_t j = 0; j < header.Columns.size() && field == 0; ++j)
        if (header.Columns[j] == column) field = j + 1;
    if (field == 0) return false;

    struct Row {
        double Crank;
        float Lift;
    };
    std::vector<Row> rows;
    for (++i; i < lines.size(); ++i) {
        // Blank lines are skipped; a line too short for the field gives lift 0 for that line.
        if (IsBlankLine(lines[i])) continue;
        const std::vector<std::string_view> f = SplitCommas(lines[i]);
        const double crank = SafeDouble(f[0]);
        rows.push_back({crank, field < f.size() ? SafeSingle(f[field]) : 0.0f});
        // The line at crank 719 or beyond is kept, and nothing after it is read.
        if (crank >= kLastCrankDegree) break;
    }
    if (rows.empty()) return false;
    // Cam degree d takes the first line whose crank degree / 2 reaches d: the first line at which the
    // largest crank degree so far does.
    int d = 0;
    // Rows at crank 0 (lift a) and 3 (lift b) give cam degree 0 lift a, because 0 / 2 >= 0, and
    // degree 1 lift b, because 3 / 2 = 1.5 >= 1.
    for (const Row& row : rows)
        for (; d < 360 && row.Crank / 2 >= d; ++d) lift[d - 179] = row.Lift;
    // Degrees beyond the last row take the last row's lift.
    for (; d < 360; ++d) lift[d - 179] = rows.back().Lift;
    lift[kGridMin] = lift[kGridMax];
    return true;
}

bool SpintronLobeOf(const std::string& path, std::string_view text, const std::string& column,
                    const AnalysisSettings& settings, CamLobe& lobe) {
    CurveGrid read;
    if (!ReadSpintronColumn(text, column, read)) return false;
    // The lobe is reset so that nothing from the caller's object carries over.
    lobe = CamLobe{};
    lobe.CenterlineMethod = settings.DefaultCenterlineMethod;
    double x = CenterlineByMethod({read.data(), read.size()}, lobe.CenterlineMethod, 360,
                                  settings.SpintronCustomValues, kGridMin);
    x = std::isfinite(x) ? WrapAngle180(x) : 0.0;  // only its angle on the revolution counts
    // The raw grid starts at the centerline (as a measured lobe's does); the remainder below a
    // degree goes into OLFShift, so the lift sits at its true cam angle.
    const int shift = static_cast<int>(RoundHalfEven(x));
    CurveGrid lift;
    for (int j = kGridMin; j <= kGridMax; ++j) lift[j] = read.At(j + shift);
    // A centerline of 12.3 gives shift 12 and OLFShift -0.3.
    lobe.OLFShift = static_cast<float>(shift - x);

    ContentsEntry e;
    e.ShaftNumber = 1;
    e.LobeNumber = 1;
    // Rounded to 1/200 degree, with no setup adjustment: 12.3427 becomes 12.345.
    e.MeasuredCL = static_cast<float>(WrapAngle180(RoundHalfEven(x * 200.0) / 200.0));
    // Rocker ratio 1 because the lift is valve lift; lash is left unset.
    e.RockerRatio = 1;
    e.RawOpenDeg = static_cast<std::int16_t>(EventExtent(lift, kGridMin, -1));
    e.RawCloseDeg = static_cast<std::int16_t>(EventExtent(lift, 179, +1));
    e.BCRunout = BaseCircleRunout(lift, e.RawOpenDeg, e.RawCloseDeg, settings.RunoutMethod);

    MeasurementSetup setup = ConverterSetup("Spintron CSV ", kFromSpintron, static_cast<int>(SlotKind::Intake));
    setup.LinearOnValve = true;
    ValveTrainAdj valveTrain;
    valveTrain.MeasFollowerRadius = -0.375f;  // a flat follower

    std::string notes;
    for (const std::string& line : ReadSpintronHeader(text).Notes)
        if (!QPTrim(line).empty()) notes += line + "\r";
    lobe.SetNotes(notes);
    lobe.PlotColor = NextPlotColor();
    // The speed is the text before the first space of the column name: "4000 RPM" gives 4000.
    const std::int32_t rpm = SafeLong(column.substr(0, column.find(' ')));
    // StoreCsvDetails replaces Header.Def from `setup` and runs DataCalc, so the Spintron marks
    // below must come after it.
    StoreCsvDetails(lobe, path, rpm, setup, valveTrain, lift, e, settings);
    // The header marks the linear encoder as being on the valve the way Spintron lobes are stored.
    lobe.Header.Def.LinearOnValve = kFromSpintron;
    lobe.LinearLoc = kFromSpintron;
    return true;
}

bool AddSpintronColumn(Workspace& lobes, const std::string& path, const std::string& column,
                       const AnalysisSettings& settings) {
    const auto bytes = ReadWholeFile(NativePath(path));
    if (!bytes) return false;
    CamLobe lobe;
    if (!SpintronLobeOf(path, TextOf(*bytes), column, settings, lobe)) return false;
    lobes.AddLobe(std::move(lobe));
    // The new lobe is the last row, so Count gives its 1-based row.
    const int row = lobes.Count();
    lobes.Row(row).DisplayName = DisplayNameOf(path, column);
    // Deviations are recalculated only after the display name is set.
    lobes.RecalcDeviations(row);
    return true;
}

bool OpenSpintronColumn(const std::string& path, const std::string& column, ConversionContext& ctx) {
    // False when no workspace is open.
    return ctx.Lobes && AddSpintronColumn(*ctx.Lobes, path, column, ctx.Settings);
}

std::vector<SpintronRow> SpintronRows(const std::string& folder, const Workspace* open) {
    std::vector<SpintronRow> rows;
    for (const std::string& name : dirLister(JoinPath(folder, "*.CSV"), true)) {
        const std::string path = JoinPath(folder, name);
        const auto bytes = ReadWholeFile(NativePath(path));
        // Unreadable files and files without a header line are left out silently.
        if (!bytes) continue;
        const SpintronCsv csv = ReadSpintronHeader(TextOf(*bytes));
        if (!csv.HasHeader) continue;
        std::string notes;
        // Notes are joined by CR with no trailing CR.
        for (std::size_t i = 0; i < csv.Notes.size(); ++i) notes += (i ? "\r" : "") + csv.Notes[i];
        // The header row of a file has an empty column; names shorter than 30 are padded.
        rows.push_back({name.size() < 30 ? PadRight(name, 30) : name, path, "", notes});
        for (const std::string& column : csv.Columns) {
            bool isOpen = false;
            // The scan of the open lobes stops at the first match.
            for (int r = 1; open && r <= open->Count() && !isOpen; ++r)
                isOpen = open->Lobe(r).PathFile == path && open->Row(r).DisplayName == DisplayNameOf(path, column);
            // For example, "*    4000 RPM" padded to 34 characters.
            rows.push_back({PadRight(std::string(isOpen ? "*" : " ") + "    " + column, kRowWidth), path, column, notes});
        }
    }
    return rows;
}

}  // namespace ridgeline
