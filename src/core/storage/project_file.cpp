/*
 * Maps the program's settings and its list of open lobes to and from the sections of an INI
 * project file, all driven by one key table. BuildKeyTable registers every key with its section,
 * kind, default and an accessor to its settings field. ReadProjectSettings walks the table and
 * reads each key, or takes its default, into a copy of the settings, which is validated before it
 * replaces the caller's. ListProjectSettings walks the same table in the same order and produces
 * the entries that WriteProjectSettings groups into sections. The lobe-list and heading keys have
 * no field and get their own code on both paths. ProjectFileRw joins reading with the loading of
 * lobes, and LoadProjectLobes renumbers mate links around entries that fail to load.
 */
#include "storage/project_file.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <type_traits>

#include "storage/ini_values.h"
#include "util/error_trace.h"
#include "util/file_names.h"
#include "util/text.h"
#include "util/user_interface.h"

namespace ridgeline {
namespace {

constexpr std::string_view kAppTitle = "Ridgeline";
// The order is the curve-kind index minus one, and CurveListKeys builds file key names from these
// texts, so changing one renames a key in every project file.
constexpr std::array<std::string_view, kCurveKindCount> kCurveKindNames = {
    "C LIFT", "C VEL", "C ACC", "C JERK", "V LIFT", "V VEL",
    "V ACC",  "V JERK", "RUNOUT", "DEVIATION", "PRESS ANG", "RAD CURVE"};

// At turns an int index into a size_t for array subscripts; the macros convert once, when the
// accessor is built.
std::string Num(int n) { return std::to_string(n); }
std::size_t At(int i) { return static_cast<std::size_t>(i); }
// The number's standard text form with its leading blank, as the lobe keys carry it.
std::string Blank(int n) { return " " + std::to_string(n); }

template <class T>
using FieldOf = T& (*)(ProjectSettings&);

// Builds the table of keys section by section. Each adder fixes the kind and the field type
// together, so a key cannot be read as one type and written as another.
class KeyTableBuilder {
public:
    // Keys are kept in the order they are registered, which is also the order in which they are
    // written. Section is stamped onto each key as it is added, so it must be set before a
    // section's adders run.
    std::vector<ProjectKey> Keys;
    std::string_view Section;

    template <class F>
    void Flag(std::string key, bool def, F get) { Add<bool>(std::move(key), ProjectKeyKind::Flag, def, get); }
    template <class F>
    void Short(std::string key, int def, F get) {
        Add<std::int16_t>(std::move(key), ProjectKeyKind::Short, static_cast<std::int16_t>(def), get);
    }
    template <class F>
    void Long(std::string key, std::int32_t def, F get) { Add<std::int32_t>(std::move(key), ProjectKeyKind::Long, def, get); }
    template <class F>
    void Float(std::string key, double def, F get) {
        Add<float>(std::move(key), ProjectKeyKind::Float, static_cast<float>(def), get);
    }
    template <class F>
    void Text(std::string key, std::string def, F get) { Add<std::string>(std::move(key), ProjectKeyKind::Text, std::move(def), get); }
    // The default is a folder relative to the data root, not a full path; readers resolve it with
    // UnderRoot against ProjectFileOptions.DataRoot.
    template <class F>
    void Path(std::string key, std::string underRoot, F get) {
        Add<std::string>(std::move(key), ProjectKeyKind::Path, std::move(underRoot), get);
    }
    // The field holds the in-memory column number; ReadKey converts from the file numbering and
    // FormatValue converts back. The default 0 is the same in both numberings.
    template <class F>
    void CustomColumn(std::string key, F get) {
        Add<std::int16_t>(std::move(key), ProjectKeyKind::CustomColumn, std::int16_t{0}, get);
    }
    // List keys carry no field accessor, so ReadKey ignores them. ReadProjectSettings and
    // ListProjectSettings handle these kinds by their own code, at the key's place in the table.
    void List(std::string key, ProjectKeyKind kind, ProjectDefault def) {
        Keys.push_back({Section, std::move(key), kind, std::move(def), {}});
    }

private:
    // The static_assert ties the kind chosen by the adder to the type the accessor returns. The
    // stored lambda returns a pointer into whichever settings object it is given, so a
    // ProjectField is valid only while that object lives.
    template <class T, class F>
    void Add(std::string key, ProjectKeyKind kind, ProjectDefault def, F get) {
        static_assert(std::is_same_v<decltype(get(std::declval<ProjectSettings&>())), T&>,
                      "the key's kind does not match the type of its field");
        Keys.push_back({Section, std::move(key), kind, std::move(def),
                        [get](ProjectSettings& s) -> ProjectField { return &get(s); }});
    }
};

// Field access for the table: AT(x) is the member x of the settings, ATI(x, i) its element i.
#define AT(member) [](ProjectSettings& s) -> auto& { return s.member; }
#define ATI(member, i) [at = At(i)](ProjectSettings& s) -> auto& { return s.member[at]; }
// ATD(defs, i, field): the field of report definition i; ATDI(defs, i, field, j): its element j.
#define ATD(defs, i, field) [at = At(i)](ProjectSettings& s) -> auto& { return s.defs[at].field; }
#define ATDI(defs, i, field, j) [at = At(i), el = At(j)](ProjectSettings& s) -> auto& { return s.defs[at].field[el]; }

void GraphKeys(KeyTableBuilder& b) {
    b.Section = kGraphSection;
    // The Metric key sits in the graph section but holds the measuring unit flag.
    b.Flag("Metric", false, AT(Measuring.UseMM));
    b.Float("Y1 Zoom", 0, AT(Graph.Y1Zoom));
    b.Float("Y2 Zoom", 1, AT(Graph.Y2Zoom));
    b.Float("X1 Zoom", 0, AT(Graph.X1Zoom));
    b.Float("X2 Zoom", 1, AT(Graph.X2Zoom));
    b.Float("Lift Scale Top", 1, AT(Graph.LiftScaleTop));
    // The graph, its options and the reset rule all use -0.01; a positive bottom would hide the
    // base circle.
    b.Float("Lift Scale Bottom", -0.01, AT(Graph.LiftScaleBottom));
    b.Float("Runout Scale Top", 0.01, AT(Graph.RunoutScaleTop));
    b.Float("Runout Scale Bottom", -0.00001, AT(Graph.RunoutScaleBottom));
    b.Float("Vel Scale Top", 0.01, AT(Graph.VelScaleTop));
    b.Float("Vel Scale Bottom", -0.01, AT(Graph.VelScaleBottom));
    b.Float("Acc Scale Top", 0.001, AT(Graph.AccScaleTop));
    b.Float("Acc Scale Bottom", -0.001, AT(Graph.AccScaleBottom));
    b.Float("Jerk Scale Top", 0.0001, AT(Graph.JerkScaleTop));
    b.Float("Jerk Scale Bottom", -0.0001, AT(Graph.JerkScaleBottom));
    b.Float("Devi Scale Top", 0.05, AT(Graph.DeviScaleTop));
    b.Float("Devi Scale Bottom", -0.05, AT(Graph.DeviScaleBottom));
    b.Float("RCrv Scale Top", 10, AT(Graph.RCrvScaleTop));
    b.Float("RCrv Scale Bottom", 0, AT(Graph.RCrvScaleBottom));
    b.Float("PAng Scale Top", 90, AT(Graph.PAngScaleTop));
    b.Float("PAng Scale Bottom", -90, AT(Graph.PAngScaleBottom));
    b.Short("Grid Threshold", 3, AT(Graph.GridThreshold));
    b.Flag("Two Scales", false, AT(Graph.TwoScales));
    b.Flag("Test Controls Color", true, AT(Graph.CamControlsColor));
    b.Flag("Grid Lines", true, AT(Graph.GridLines));
    b.Flag("Cursor Lines", true, AT(Graph.CursorLines));
    b.Flag("Thick Lines", false, AT(Graph.ThickLines));
    b.Short("Left Scale", 1, AT(Graph.LeftScale));
    b.Short("Right Scale", 2, AT(Graph.RightScale));
    b.Float("Left Bound Line", -90, AT(Graph.LeftBoundLine));
    b.Float("Right Bound Line", 90, AT(Graph.RightBoundLine));
    b.Float("Value Line", 0, AT(Graph.ValueLine));
    b.Float("Reference Line", 45, AT(Graph.ReferenceLine));
    b.Flag("Reference Used", false, AT(Graph.ReferenceUsed));
    b.Float("Line Step", 1, AT(Graph.LineStep));
    b.Flag("Annotate", false, AT(Graph.GraphComments));
    // Key numbers start at 1 while array indexes start at 0: "Test List Width1" is element 0,
    // which defaults to 1000; all other widths default to 700.
    for (int n = 1; n <= kTestListWidthCount; ++n)
        b.Short("Test List Width" + Num(n), n == 1 ? 1000 : 700, ATI(Graph.TestListWidths, n - 1));
    for (int n = 1; n <= kCurveListWidthCount; ++n)
        b.Short("Curve List Width" + Num(n), 700, ATI(Graph.CurveListWidths, n - 1));
    b.Text("Graph Annotation", "", AT(Graph.GraphComment));
    b.Long("Background Color", 12632256, AT(Graph.BackgroundColor));
}

void WindowKeys(KeyTableBuilder& b) {
    b.Section = kWindowSection;
    b.Float("Panel0 Height", 3528, AT(Window.Panel0Height));
    b.Float("Panel0 Width", 2160, AT(Window.Panel0Width));
    b.Float("Panel2 Height", 192, AT(Window.Panel2Height));
    b.Float("BPanel0 Height", 2000, AT(Window.BPanel0Height));
    b.Float("BPanel0 Width", 4000, AT(Window.BPanel0Width));
    b.Float("BPanel2 Height", 192, AT(Window.BPanel2Height));
    b.Flag("Toolbar", true, AT(Window.Toolbar));
    b.Flag("Status Bar", true, AT(Window.StatusBar));
    b.Short("Layout", 0, AT(Window.ListsLocation));
    b.Short("List Font Size", 9, AT(Window.ListFontSize));
}

void CurveListKeys(KeyTableBuilder& b) {
    b.Section = kCurveListSection;
    // The colour default cycles through palette entries 0..6: kind 1 gets entry 1, kind 7 gets
    // entry 0 and kind 8 gets entry 1 again.
    for (int k = 1; k <= kCurveKindCount; ++k) {
        std::string name(kCurveKindNames[static_cast<std::size_t>(k - 1)]);
        b.Flag(name + " Tag", false, ATI(Graph.CurveTags, k - 1));
        b.Long(name + " Color", PaletteColor(k % 7), ATI(Graph.CurveColors, k - 1));
    }
    // Blank gives keys such as "Column 0 Order". The default makes the identity order, and
    // ValidateProjectSettings falls back to it unless the stored values form a permutation.
    for (int n = 0; n < kCurveListColumns; ++n)
        b.Short("Column" + Blank(n) + " Order", n, ATI(Graph.CurveListColumnOrder, n));
}

void LoadedDataKeys(KeyTableBuilder& b) {
    b.Section = kLoadedDataSection;
    // Registered here so that the lobe list is read and written at this point of the section. Its
    // count key is followed by eight keys per lobe, all made with LobeKey.
    b.List("Lobes Loaded", ProjectKeyKind::LobeList, std::int16_t{0});
    for (int n = 0; n < kTestListColumns; ++n)
        b.Short("Column" + Blank(n) + " Order", n, ATI(Graph.TestListColumnOrder, n));
    b.Flag("AutoSave", true, AT(Measuring.AutoSave));
}

void CustomReportKeys(KeyTableBuilder& b) {
    for (int r = 0; r < kCustomReportCount; ++r) {
        // Report r writes under prefix "Custom" plus r+1: report 0 uses "Custom1 Column1" and so
        // on.
        std::string p = "Custom" + Num(r + 1);
        for (int c = 0; c < kCustomColumns; ++c)
            b.CustomColumn(p + " Column" + Num(c + 1), ATDI(Reports.CustomDefs, r, CustomColumns, c));
        b.Text(p + " Title", "", ATD(Reports.CustomDefs, r, Title));
        b.Float(p + " Deg Step", 1, ATD(Reports.CustomDefs, r, DegStep));
        b.Flag(p + " Crank Degrees", false, ATD(Reports.CustomDefs, r, CrankDegrees));
        b.Flag(p + " No BCircle", false, ATD(Reports.CustomDefs, r, ExcludeBaseCircle));
    }
}

void AnalysisReportKeys(KeyTableBuilder& b) {
    // Defaults come from the same DefaultAnalysisDefs that DefaultIniValues assigns, so a missing
    // key falls back to those values.
    const auto defs = DefaultAnalysisDefs();
    for (int a = 0; a < kAnalysisReportCount; ++a) {
        const AnalysisReportDef& d = defs[At(a)];
        std::string p = "Analysis" + Num(a + 1);
        for (int i = 0; i < kAnalysisLines; ++i)
            b.Long(p + " Row" + Num(i + 1), d.Lines[At(i)], ATDI(Reports.AnalysisDefs, a, Lines, i));
        for (int i = 0; i < kAnalysisLines; ++i)
            b.Float(p + " Lift" + Num(i + 1), d.Lifts[At(i)], ATDI(Reports.AnalysisDefs, a, Lifts, i));
        for (int i = 0; i < kAnalysisStatColumns; ++i)
            b.Long(p + " Column" + Num(i + 1), d.StatColumns[At(i)], ATDI(Reports.AnalysisDefs, a, StatColumns, i));
        b.Text(p + " Title", d.Title, ATD(Reports.AnalysisDefs, a, Title));
        b.Flag(p + " Valve Lift", d.ValveLift, ATD(Reports.AnalysisDefs, a, ValveLift));
    }
}

void DetailsReportKeys(KeyTableBuilder& b) {
    const auto defs = DefaultDetailsDefs();
    for (int r = 0; r < kDetailsReportCount; ++r) {
        const DetailsReportDef& d = defs[At(r)];
        std::string p = "Det" + Num(r + 1);
        for (int i = 0; i < kDetailsColumns; ++i)
            b.Long(p + " Col" + Num(i + 1), d.ColumnItems[At(i)], ATDI(Reports.DetailsDefs, r, ColumnItems, i));
        for (int i = 0; i < kDetailsColumns; ++i)
            b.Float(p + " Lift" + Num(i + 1), d.Lifts[At(i)], ATDI(Reports.DetailsDefs, r, Lifts, i));
        b.Text(p + " Title", d.Title, ATD(Reports.DetailsDefs, r, Title));
        b.Flag(p + " VLift", d.ValveLift, ATD(Reports.DetailsDefs, r, ValveLift));
        b.Flag(p + " Var", d.VariationFooter, ATD(Reports.DetailsDefs, r, VariationFooter));
    }
}

void ReportKeys(KeyTableBuilder& b) {
    b.Section = kReportsSection;
    b.Flag("Annotate", false, AT(Reports.ReportComments));
    b.Text("Report Annotation", "", AT(Reports.ReportComment));
    b.Flag("Notes", false, AT(Reports.IncludeNotes));
    b.Flag("Date", false, AT(Reports.IncludeDate));
    b.Flag("Time", false, AT(Reports.IncludeTime));
    b.Flag("Column80", false, AT(Reports.Limit80));
    // The heading count must precede the Heading key in the table: ReadProjectSettings reads the
    // upper index here and uses it when it reaches the texts.
    b.List("Heading Lines", ProjectKeyKind::HeadingCount, std::int16_t{0});
    b.Float("Vivi Deg", 5, AT(Reports.OpenCloseStep));
    // CCCH1..CCCH3 fill CamCardHeights elements 0..2.
    for (int n = 1; n <= 3; ++n) b.Float("CCCH" + Num(n), 0, ATI(Reports.CamCardHeights, n - 1));
    b.List("Heading", ProjectKeyKind::HeadingTexts, std::string());
    for (int n = 0; n < kCheckHeightCount; ++n) b.Float("Report Lift" + Num(n), 0, ATI(Reports.CheckHeights, n));
    for (int n = 0; n < kByLiftOptionCount; ++n) b.Flag("Report Option" + Num(n), false, ATI(Reports.ByLiftOptions, n));
    // Only options 0..8 and 20..28 have keys. Each defaults to true except k = 4, 5 and 6, so Rp
    // Opt4..6 and Rp Opt24..26 start false.
    for (int group : {0, 20})
        for (int k = 0; k <= 8; ++k)
            b.Flag("Rp Opt" + Num(group + k), k < 4 || k > 6, ATI(Reports.ByLobeOptions, group + k));
    CustomReportKeys(b);
    AnalysisReportKeys(b);
    DetailsReportKeys(b);
    b.Flag("DevLft", true, AT(Reports.DeviationLifts));
    b.Float("DevDeg", 1, AT(Reports.DeviationStep));
}

void OtherKeys(KeyTableBuilder& b) {
    b.Section = kOtherSection;
    b.Flag("Raw Data File", true, AT(Measuring.RawEnabled));
    b.Flag("Raw Data Center Lobe", true, AT(Measuring.RawCenterLobe));
    b.Float("Raw Data Offset", 0, AT(Measuring.RawOffset));
    b.Long("Raw Data Format", 0, AT(Measuring.RawFormat));
    b.Short("COM Port", 1, AT(Measuring.SensorPort));
    b.Flag("Name Advance", false, AT(Measuring.NameAdvance));
    b.Flag("Use Test Order", true, AT(Measuring.UseTestOrder));
    b.Short("Smoothing", 3, AT(Measuring.Smoothing));
    // Each Path default is a folder name under the data root, joined by UnderRoot with the root's
    // separator.
    b.Path("Measurement Setup", "CDF/", AT(Paths.MeasurementSetup));
    b.Path("TRMSetup", "Tracer/", AT(Paths.TracerSetup));
    b.Path("QTMSetup", "Quillon/", AT(Paths.QuillonSetup));
    b.Flag("TRRvP", true, AT(Conversion.TracerReverseCenterlines));
    b.Flag("DDSwap", false, AT(Conversion.DrDrSwap));
    b.Path("New Cam File", "LBF/", AT(Paths.NewCamFile));
    b.Path("BmpF", "Graph Captures/", AT(Paths.GraphCapture));
    b.Path("Report File", "Reports/", AT(Paths.ReportFile));
    b.Short("After Measuring", 0, AT(Measuring.AfterMeasuring));
    b.Flag("Flipped", false, AT(Measuring.Flipped));
    b.Short("Runout Method", 0, AT(Measuring.RunoutMethod));
    b.Long("CL Method", 0, AT(Measuring.DefaultCenterlineMethod));
    // Defaults step by 0.003: CLSpec1 is 0.003 and CLSpec6 is 0.018.
    for (int n = 1; n <= 6; ++n) b.Float("CLSpec" + Num(n), 0.003 * n, ATI(Measuring.CLSpec, n - 1));
    b.Path("LoadPath", "LBF/", AT(Paths.LoadPath));
    b.Path("CnvLbfS", "LBF/", AT(Paths.ExportSource));
    b.Path("CnvLbfD", "LBF-OLD/", AT(Paths.ExportTarget));
    b.Path("CnvP1Path", "CT/", AT(Paths.ContourPath));
    b.Path("CnvDrPath", "DrDr/", AT(Paths.DrDrPath));
    b.Path("Cnv96Path", "S96/", AT(Paths.S96Path));
    b.Path("Cnv4stPath", "4stHEAD", AT(Paths.FourStHeadPath));
    b.Path("CnvTrPath", "Tracer/", AT(Paths.TracerPath));
    b.Path("SpntrnPath", "Spintron/", AT(Paths.SpintronPath));
    b.Path("QuillonPath", "Quillon/", AT(Paths.QuillonPath));
    b.Flag("DrMM", false, AT(Conversion.DrDrMetric));
    b.Flag("S96At198", false, AT(Conversion.S96At198));
}

#undef AT
#undef ATI
#undef ATD
#undef ATDI

// The call order fixes the order of sections and keys, and so the order in which
// WriteProjectSettings emits them.
std::vector<ProjectKey> BuildKeyTable() {
    KeyTableBuilder b;
    GraphKeys(b);
    WindowKeys(b);
    CurveListKeys(b);
    LoadedDataKeys(b);
    ReportKeys(b);
    OtherKeys(b);
    return std::move(b.Keys);
}

// ---- Lobe keys --------------------------------------------------------------------------------

std::string LobeKey(int n, std::string_view suffix) { return "Lobe" + Blank(n) + std::string(suffix); }

// ---- Path defaults ----------------------------------------------------------------------------

// A folder below the data root, written with the root's own separator.
std::string UnderRoot(std::string_view dataRoot, std::string_view folder) {
    // With no data root the path stays empty rather than becoming a bare relative folder.
    if (dataRoot.empty()) return "";
    std::string root(dataRoot);
    // A backslash is used only when the root has backslashes and no forward slash: "C:\Data" with
    // "LBF/" gives "C:\Data\LBF\", while "/home/x" gives "/home/x/LBF/".
    char sep = root.find('\\') != std::string::npos && root.find('/') == std::string::npos ? '\\' : '/';
    if (root.back() != '/' && root.back() != '\\') root += sep;
    std::string rel(folder);
    std::replace(rel.begin(), rel.end(), '/', sep);
    return root + rel;
}

// Texts are written on one line: a line break inside a value would end the key there and could
// stop the reading of the whole section at the next line.
std::string OneLine(std::string_view text) {
    std::string s(text);
    std::replace(s.begin(), s.end(), '\r', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

// ---- Reading ----------------------------------------------------------------------------------

class SectionReader {
public:
    // Only references are held, so the file and options must outlive the reader.
    SectionReader(const IniFile& file, const ProjectFileOptions& options) : m_file(file), m_options(options) {}

    // Each section is cut to ProjectSectionLimit and parsed once, then cached. The map keys are
    // string_views, so the section names passed in must outlive the reader; this file passes only
    // section constants and table entries.
    const IniSection& Of(std::string_view section) {
        auto it = m_sections.find(section);
        if (it == m_sections.end())
            it = m_sections.emplace(section, IniSection(m_file.Section(section, ProjectSectionLimit(section)))).first;
        return it->second;
    }

    // A key that is absent takes the table default. A Path that is present gets PrefixRootDrive,
    // while an absent one becomes its folder under the data root. The std::get calls rely on the
    // builder having paired each kind with a matching default and field type.
    void ReadKey(const ProjectKey& key, ProjectSettings& s) {
        if (!key.Field) return;
        auto text = Of(key.Section).Get(key.Key);
        ProjectField field = key.Field(s);
        switch (key.Kind) {
            case ProjectKeyKind::Flag:
                *std::get<bool*>(field) = text ? ParseIniFlag(*text) : std::get<bool>(key.Default);
                break;
            case ProjectKeyKind::Short:
                *std::get<std::int16_t*>(field) = text ? ParseIniShort(*text) : std::get<std::int16_t>(key.Default);
                break;
            case ProjectKeyKind::CustomColumn:
                *std::get<std::int16_t*>(field) =
                    text ? CustomColumnFromFile(ParseIniShort(*text)) : std::get<std::int16_t>(key.Default);
                break;
            case ProjectKeyKind::Long:
                *std::get<std::int32_t*>(field) = text ? ParseIniLong(*text) : std::get<std::int32_t>(key.Default);
                break;
            case ProjectKeyKind::Float:
                *std::get<float*>(field) = text ? ParseIniFloat(*text) : std::get<float>(key.Default);
                break;
            case ProjectKeyKind::Text:
                *std::get<std::string*>(field) = text ? std::string(*text) : std::get<std::string>(key.Default);
                break;
            case ProjectKeyKind::Path:
                *std::get<std::string*>(field) = text ? PrefixRootDrive(*text, m_options.DataRoot)
                                                      : UnderRoot(m_options.DataRoot, std::get<std::string>(key.Default));
                break;
            default:
                break;
        }
    }

    // Reads keys that are not in the table, such as the lobe count and the per-lobe keys.
    std::int16_t Short(std::string_view section, std::string_view key, std::int16_t def) {
        auto text = Of(section).Get(key);
        return text ? ParseIniShort(*text) : def;
    }
    std::optional<std::string_view> Get(std::string_view section, std::string_view key) {
        return Of(section).Get(key);
    }

private:
    const IniFile& m_file;
    const ProjectFileOptions& m_options;
    std::map<std::string_view, IniSection> m_sections;
};

// Lobes are numbered from 1 to the stored count, and a count of 0 or below gives an empty list. A
// missing per-lobe key leaves that field at its ProjectLobeEntry default.
ProjectLobeList ReadLobeEntries(SectionReader& r) {
    ProjectLobeList lobes;
    std::int16_t count = r.Short(kLoadedDataSection, "Lobes Loaded", 0);
    for (int n = 1; n <= count; ++n) {
        ProjectLobeEntry e;
        auto text = [&](std::string_view suffix) { return r.Get(kLoadedDataSection, LobeKey(n, suffix)); };
        if (auto v = text(" File")) e.File = std::string(*v);
        e.Shaft = r.Short(kLoadedDataSection, LobeKey(n, " Shaft"), 0);
        e.Lobe = r.Short(kLoadedDataSection, LobeKey(n, " Lobe"), 0);
        e.Mate = r.Short(kLoadedDataSection, LobeKey(n, " Mate"), 0);
        if (auto v = text(" Tag")) e.Tagged = ParseIniFlag(*v);
        // "Ref" and "Rpm" have no leading blank, so the keys read "Lobe 3Ref" and "Lobe 3Rpm";
        // ListLobes must use the same suffixes.
        if (auto v = text("Ref")) e.Reference = ParseIniFlag(*v);
        if (auto v = text("Rpm")) e.Rpm = ParseIniLong(*v);
        lobes.push_back(std::move(e));
    }
    return lobes;
}

// Reads Heading0 through Heading<upperIndex>, with missing ones as empty text. An upperIndex of -1
// gives no headings.
std::vector<std::string> ReadHeadings(SectionReader& r, int upperIndex) {
    std::vector<std::string> headings;
    for (int n = 0; n <= upperIndex; ++n) {
        auto v = r.Get(kReportsSection, "Heading" + Num(n));
        headings.emplace_back(v ? std::string(*v) : std::string());
    }
    return headings;
}

// ---- Writing ----------------------------------------------------------------------------------

std::string FormatValue(const ProjectSettingEntry& e, const ProjectFileOptions& options) {
    // Short and Long values both travel as int32 and Float as double, which is narrowed back to
    // float and formatted with the options' decimal separator. Every other kind (Text and Path) is
    // written flattened to one line.
    switch (e.Kind) {
        case ProjectKeyKind::Flag:
            return FormatIniFlag(std::get<bool>(e.Value));
        case ProjectKeyKind::CustomColumn:
            // The entry holds the in-memory column number, which is written in file numbering.
            return Num(CustomColumnToFile(static_cast<std::int16_t>(std::get<std::int32_t>(e.Value))));
        case ProjectKeyKind::Short:
        case ProjectKeyKind::Long:
            return Num(std::get<std::int32_t>(e.Value));
        case ProjectKeyKind::Float:
            return FormatIniFloat(static_cast<float>(std::get<double>(e.Value)), options.DecimalSeparator);
        default:
            return OneLine(std::get<std::string>(e.Value));
    }
}

void ListLobes(std::vector<ProjectSettingEntry>& out, const ProjectLobeList& lobes) {
    auto add = [&out](std::string key, ProjectKeyKind kind, ProjectValue v) {
        out.push_back({kLoadedDataSection, std::move(key), kind, std::move(v)});
    };
    // The count is written first because ReadLobeEntries reads it to know how many numbered lobes
    // to look for.
    add("Lobes Loaded", ProjectKeyKind::Short, static_cast<std::int32_t>(lobes.size()));
    int n = 0;
    for (const ProjectLobeEntry& e : lobes) {
        ++n;
        add(LobeKey(n, " File"), ProjectKeyKind::Text, e.File);
        add(LobeKey(n, " Shaft"), ProjectKeyKind::Short, std::int32_t{e.Shaft});
        add(LobeKey(n, " Lobe"), ProjectKeyKind::Short, std::int32_t{e.Lobe});
        add(LobeKey(n, " Color"), ProjectKeyKind::Long, e.Color);
        add(LobeKey(n, " Mate"), ProjectKeyKind::Short, std::int32_t{e.Mate});
        add(LobeKey(n, " Tag"), ProjectKeyKind::Flag, e.Tagged);
        add(LobeKey(n, "Ref"), ProjectKeyKind::Flag, e.Reference);
        add(LobeKey(n, "Rpm"), ProjectKeyKind::Long, e.Rpm);
    }
}

// Values are widened for the entry list: float becomes double and int16 becomes int32; bool and
// string keep their types.
ProjectValue ValueOf(const ProjectField& field) {
    return std::visit(
        [](auto* p) -> ProjectValue {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, bool>) return *p;
            else if constexpr (std::is_same_v<T, float>) return static_cast<double>(*p);
            else if constexpr (std::is_same_v<T, std::string>) return *p;
            else return static_cast<std::int32_t>(*p);
        },
        field);
}

// ---- Validation helpers -----------------------------------------------------------------------

template <std::size_t N>
bool IsPermutation(const std::array<std::int16_t, N>& order) {
    // Every value must lie in 0..N-1 and appear once. For N = 3, {1,0,2} passes and {0,2,2} fails
    // at the second 2.
    std::array<bool, N> seen{};
    for (std::int16_t v : order) {
        if (v < 0 || static_cast<std::size_t>(v) >= N || seen[static_cast<std::size_t>(v)]) return false;
        seen[static_cast<std::size_t>(v)] = true;
    }
    return true;
}

template <std::size_t N>
void ResetOrderUnlessPermutation(std::array<std::int16_t, N>& order) {
    if (IsPermutation(order)) return;
    for (std::size_t i = 0; i < N; ++i) order[i] = static_cast<std::int16_t>(i);
}

// Out-of-range lines are pulled in to ±350, not to ±360: 400 becomes 350 and -500 becomes -350.
void LimitLine(float& line) {
    if (line < -360) line = -350;
    if (line > 360) line = 350;
}

void ResetScaleUnlessOrdered(float& top, float& bottom, float newTop, float newBottom) {
    // A pair is kept only when bottom is strictly below top; equal values are reset too.
    if (bottom < top) return;
    top = newTop;
    bottom = newBottom;
}

void ResetZoomUnlessOrdered(float& first, float& second) {
    // A pair is kept when first < second <= 1, with no lower bound on first. 0.2/0.8 stays, while
    // 0.5/0.5 or 0.3/1.2 becomes 0/1.
    if (first < second && second <= 1) return;
    first = 0;
    second = 1;
}

}  // namespace

// ---- Public -----------------------------------------------------------------------------------

std::size_t ProjectSectionLimit(std::string_view section) {
    // Eight lines per open lobe: any fixed buffer drops lobes (and the keys after them) once the
    // workspace holds more than about a hundred, and the next save writes the shortened list.
    if (section == kLoadedDataSection) return kIniSectionUnlimited;
    // Larger read limits for sections with many keys; every other section uses the default limit.
    if (section == kReportsSection) return 32000;
    if (section == kOtherSection) return 8192;
    return kIniSectionLimit;
}

const std::vector<ProjectKey>& ProjectKeyTable() {
    // Built once, on first use, and shared by reading, listing, defaults and data-folder setup.
    static const std::vector<ProjectKey> table = BuildKeyTable();
    return table;
}

// An entry is a CSV lobe by its file extension, compared without regard to case.
bool IsSpintronEntry(const ProjectLobeEntry& entry) { return EndsWithNoCase(entry.File, ".CSV"); }

// For example, 6000 gives "6000 RPM".
std::string SpintronColumnName(std::int32_t rpm) { return Num(rpm) + " RPM"; }

bool IsLoadableEntry(const ProjectLobeEntry& entry) {
    if (IsSpintronEntry(entry)) return true;
    // A lobe data file entry also needs a non-empty file name and non-zero shaft and lobe numbers.
    return !entry.File.empty() && entry.Shaft != 0 && entry.Lobe != 0;
}

LoadedProjectLobes LoadProjectLobes(const ProjectLobeList& entries,
                                    const std::function<bool(const ProjectLobeEntry&)>& load) {
    // The mate table, one entry per list position still to be filled or already filled.
    std::vector<int> mates;
    // Mates are 1-based list positions (0 means none). This table tracks every position still
    // pending as well as those already filled, and is renumbered each time an entry drops out.
    mates.reserve(entries.size());
    for (const ProjectLobeEntry& e : entries) mates.push_back(e.Mate);

    LoadedProjectLobes out;
    for (const ProjectLobeEntry& e : entries) {
        if (IsLoadableEntry(e) && load(e)) {
            out.Lobes.push_back(e);
            // The Reference flag is cleared on each loaded lobe and later set back only on the
            // first loaded reference, so at most one lobe ends up marked.
            out.Lobes.back().Reference = false;
            // out.Reference is the 1-based position of that lobe in the loaded list.
            if (e.Reference && out.Reference == 0) out.Reference = static_cast<int>(out.Lobes.size());
            continue;
        }
        // The failed entry would have stood at this position.
        int failed = static_cast<int>(out.Lobes.size()) + 1;
        // Earlier failures were already erased, so slot failed-1 is this entry's own. Example:
        // mates [3,0,1] with entry 2 failing become [2,1], so entries 1 and 3 still point at each
        // other.
        mates.erase(mates.begin() + (failed - 1));
        for (int& m : mates) {
            if (m == failed) m = 0;
            else if (m > failed) --m;
        }
    }
    const int count = static_cast<int>(out.Lobes.size());
    for (int i = 0; i < count; ++i) {
        int m = mates[static_cast<std::size_t>(i)];
        // A mate outside 1..count becomes 0.
        out.Lobes[static_cast<std::size_t>(i)].Mate = static_cast<std::int16_t>(m >= 1 && m <= count ? m : 0);
    }
    if (out.Reference > 0) out.Lobes[static_cast<std::size_t>(out.Reference - 1)].Reference = true;
    return out;
}

std::int16_t CustomColumnToFile(std::int16_t m) {
    if (m >= 101 && m <= 103) return static_cast<std::int16_t>(m - 91);
    if (m == 11) return 13;
    if (m == 10) return 14;
    if (m >= 12 && m < 101) return static_cast<std::int16_t>(m + 3);
    return m;
}

std::int16_t CustomColumnFromFile(std::int16_t f) {
    if (f >= 10 && f <= 12) return static_cast<std::int16_t>(f + 91);
    if (f == 13) return 11;
    if (f == 14) return 10;
    if (f >= 15) return static_cast<std::int16_t>(f - 3);
    return f;
}

std::string PrefixRootDrive(std::string_view path, std::string_view dataRoot) {
    // Only a path that starts with a backslash takes the root's drive: root "D:\Cams" and
    // "\LBF\a.lbf" give "D:\LBF\a.lbf". Every other path is returned as it is.
    bool rootHasDrive = dataRoot.size() >= 2 && dataRoot[1] == ':';
    if (!path.empty() && path.front() == '\\' && rootHasDrive) return std::string(dataRoot.substr(0, 2)) + std::string(path);
    return std::string(path);
}

std::vector<ProjectSettingEntry> ListProjectSettings(const ProjectSettings& settings, const ProjectLobeList& lobes) {
    // The table's fields give write access; listing only reads through them.
    auto& s = const_cast<ProjectSettings&>(settings);
    std::vector<ProjectSettingEntry> out;
    // Purpose is written first; ReadProjectSettings rejects a file whose Purpose differs from this
    // text.
    out.push_back({kIdentificationSection, "Purpose", ProjectKeyKind::Text, std::string(kProjectPurpose)});
    const auto& headings = settings.Reports.HeadingLines;
    for (const ProjectKey& key : ProjectKeyTable()) {
        switch (key.Kind) {
            case ProjectKeyKind::LobeList:
                ListLobes(out, lobes);
                break;
            case ProjectKeyKind::HeadingCount:
                // The stored value is the upper index, not the count: one heading writes 0 and
                // none writes -1.
                out.push_back({key.Section, key.Key, ProjectKeyKind::Short, static_cast<std::int32_t>(headings.size()) - 1});
                break;
            case ProjectKeyKind::HeadingTexts:
                for (std::size_t n = 0; n < headings.size(); ++n)
                    out.push_back({key.Section, key.Key + Num(static_cast<int>(n)), ProjectKeyKind::Text, headings[n]});
                break;
            default:
                out.push_back({key.Section, key.Key, key.Kind, ValueOf(key.Field(s))});
                break;
        }
    }
    return out;
}

void ApplyProjectKeyDefaults(ProjectSettings& settings, std::string_view dataRoot) {
    ProjectFileOptions options;
    options.DataRoot = std::string(dataRoot);
    // Reading from an empty IniFile makes every table key take its default, with Path keys
    // resolved under dataRoot. The lobe list is not touched.
    IniFile empty;
    SectionReader r(empty, options);
    for (const ProjectKey& key : ProjectKeyTable()) r.ReadKey(key, settings);
    // One empty heading, which matches an upper index of 0.
    settings.Reports.HeadingLines.assign(1, std::string());
}

void SetDefaultDataFolders(PathSettings& paths, std::string_view dataRoot) {
    // The Path accessors reach into a full ProjectSettings, so the paths are copied into a
    // temporary and copied back. Path fields without a key keep their values.
    ProjectSettings s;
    s.Paths = paths;
    for (const ProjectKey& key : ProjectKeyTable())
        if (key.Kind == ProjectKeyKind::Path)
            *std::get<std::string*>(key.Field(s)) = UnderRoot(dataRoot, std::get<std::string>(key.Default));
    paths = s.Paths;
}

bool ReadProjectSettings(const IniFile& file, ProjectSettings& settings, ProjectLobeList& lobes,
                         const ProjectFileOptions& options) {
    ETracker t("ProjectFile", "ReadProjectSettings");
    SectionReader r(file, options);
    // A missing Purpose is accepted; only a different one is rejected, and then settings and lobes
    // are left unchanged.
    if (auto purpose = r.Get(kIdentificationSection, "Purpose"); purpose && *purpose != kProjectPurpose) return false;

    // Reading into a copy keeps the caller's settings whole until validation is done. Fields that
    // have no key keep their current values.
    ProjectSettings next = settings;
    ProjectLobeList nextLobes;
    int headingUpper = 0;
    for (const ProjectKey& key : ProjectKeyTable()) {
        switch (key.Kind) {
            case ProjectKeyKind::LobeList:
                nextLobes = ReadLobeEntries(r);
                break;
            case ProjectKeyKind::HeadingCount:
                // A value below -1 is clamped to -1, which means no headings.
                headingUpper = std::max<int>(-1, r.Short(key.Section, key.Key, 0));
                break;
            case ProjectKeyKind::HeadingTexts:
                next.Reports.HeadingLines = ReadHeadings(r, headingUpper);
                break;
            default:
                r.ReadKey(key, next);
                break;
        }
    }
    ValidateProjectSettings(next);
    settings = std::move(next);
    lobes = std::move(nextLobes);
    return true;
}

void WriteProjectSettings(IniFile& file, const ProjectSettings& settings, const ProjectLobeList& lobes,
                          const ProjectFileOptions& options) {
    // Entries are grouped into runs of consecutive equal sections, in listing order.
    std::vector<std::pair<std::string_view, std::vector<std::string>>> sections;
    for (const ProjectSettingEntry& e : ListProjectSettings(settings, lobes)) {
        if (sections.empty() || sections.back().first != e.Section) sections.push_back({e.Section, {}});
        sections.back().second.push_back(IniLine(e.Key, FormatValue(e, options)));
    }
    for (const auto& [name, lines] : sections) file.ReplaceSection(name, lines);
}

bool ProjectFileRw(const std::string& path, bool reading, bool atStartUp, ProjectSettings& settings,
                   ProjectWorkspace& workspace, UserInterface& ui, const ProjectFileOptions& options) {
    ETracker t("ProjectFile", "ProjectFileRw");
    const std::string startUpTail = atStartUp ? "\nUsing default values" : "";
    if (!reading) {
        // A missing or unreadable file starts as an empty IniFile, so writing creates it.
        IniFile file = IniFile::Load(NativePath(path)).value_or(IniFile());
        WriteProjectSettings(file, settings, workspace.ProjectLobes(), options);
        // With an empty path the settings are still formatted, but nothing is saved and the result
        // is false.
        return !path.empty() && file.Save(NativePath(path));
    }

    std::optional<IniFile> file;
    if (!path.empty() && FileExists(path)) file = IniFile::Load(NativePath(path));
    if (!file) {
        ui.Message(path + " project file not found." + startUpTail, kAppTitle, MsgIcon::None);
        // At start-up a missing file goes on with an empty IniFile, so every key takes its
        // default, as the message says.
        if (!atStartUp) return false;
        file = IniFile();
    }
    if (atStartUp) ui.Progress("READING PROJECT FILE", 0, 0);
    ProjectLobeList entries;
    // On rejection the workspace's lobes are left loaded and the settings are unchanged.
    if (!ReadProjectSettings(*file, settings, entries, options)) {
        ui.Beep();
        ui.Message(path + " is not a Ridgeline project file." + startUpTail, kAppTitle, MsgIcon::None);
        return false;
    }
    // The open lobes are cleared only after the settings have been accepted.
    workspace.ClearLobes();
    const int total = static_cast<int>(entries.size());
    int done = 0;
    // The callback runs only for entries that pass IsLoadableEntry, so done can stay below total
    // when some entries are skipped.
    auto loaded = LoadProjectLobes(entries, [&](const ProjectLobeEntry& e) {
        if (atStartUp) ui.Progress("LOADING:  " + e.File, done, total);
        ++done;
        return workspace.LoadProjectLobe(e);
    });
    workspace.ApplyProjectLobes(loaded);
    if (atStartUp) ui.Progress("INITIALIZING", total, total);
    return true;
}

void ValidateProjectSettings(ProjectSettings& settings) {
    GraphSettings& g = settings.Graph;
    WindowSettings& w = settings.Window;
    // Values above 9 lose 10 (11 becomes 1), and anything still not 0 or 1 becomes 0.
    if (w.ListsLocation > 9) w.ListsLocation = static_cast<std::int16_t>(w.ListsLocation - 10);
    if (w.ListsLocation != 0 && w.ListsLocation != 1) w.ListsLocation = 0;

    ResetOrderUnlessPermutation(g.TestListColumnOrder);
    ResetOrderUnlessPermutation(g.CurveListColumnOrder);
    // Column widths are raised to at least 150.
    for (auto& width : g.TestListWidths) width = std::max<std::int16_t>(width, 150);
    for (auto& width : g.CurveListWidths) width = std::max<std::int16_t>(width, 150);

    for (float* line : {&g.LeftBoundLine, &g.RightBoundLine, &g.ValueLine, &g.ReferenceLine}) LimitLine(*line);
    // After clamping, equal bounds reset to -80/80, and reversed bounds are swapped: 30 and -20
    // become -20 and 30.
    if (g.LeftBoundLine == g.RightBoundLine) {
        g.LeftBoundLine = -80;
        g.RightBoundLine = 80;
    }
    if (g.LeftBoundLine > g.RightBoundLine) std::swap(g.LeftBoundLine, g.RightBoundLine);

    // Scale selections must lie in 1..6; the left scale falls back to 1 and the right scale to 2.
    if (g.LeftScale < 1 || g.LeftScale > 6) g.LeftScale = 1;
    if (g.RightScale < 1 || g.RightScale > 6) g.RightScale = 2;

    // Each top/bottom pair falls back to the fixed values given here whenever bottom is not below
    // top.
    ResetScaleUnlessOrdered(g.LiftScaleTop, g.LiftScaleBottom, 1, -0.01f);
    ResetScaleUnlessOrdered(g.RunoutScaleTop, g.RunoutScaleBottom, 0.01f, -0.00001f);
    ResetScaleUnlessOrdered(g.VelScaleTop, g.VelScaleBottom, 0.01f, -0.01f);
    ResetScaleUnlessOrdered(g.AccScaleTop, g.AccScaleBottom, 0.01f, -0.01f);
    ResetScaleUnlessOrdered(g.JerkScaleTop, g.JerkScaleBottom, 0.01f, -0.01f);
    ResetScaleUnlessOrdered(g.DeviScaleTop, g.DeviScaleBottom, 0.05f, -0.02f);
    ResetScaleUnlessOrdered(g.RCrvScaleTop, g.RCrvScaleBottom, 10, 0);
    ResetScaleUnlessOrdered(g.PAngScaleTop, g.PAngScaleBottom, 90, -90);

    ResetZoomUnlessOrdered(g.Y1Zoom, g.Y2Zoom);
    ResetZoomUnlessOrdered(g.X1Zoom, g.X2Zoom);

    if (g.GridThreshold < 1 || g.GridThreshold > 9) g.GridThreshold = 3;

    // The options dialog offers "USB" and COM 1..32, and centerline methods 0..6.
    MeasuringSettings& m = settings.Measuring;
    // Values up to 32 are kept, including zero and negative values.
    if (m.SensorPort > 32) m.SensorPort = 1;
    // Centerline methods outside 0..6 fall back to 0.
    if (m.DefaultCenterlineMethod < 0 || m.DefaultCenterlineMethod > 6) m.DefaultCenterlineMethod = 0;
}

// Assigns only the fields named here; every other field keeps its value.
void DefaultIniValues(ProjectSettings& settings, std::string_view programFolder) {
    GraphSettings& g = settings.Graph;
    g.LiftScaleTop = 1, g.LiftScaleBottom = -0.01f;
    g.RunoutScaleTop = 0.002f, g.RunoutScaleBottom = -0.00001f;
    g.VelScaleTop = 0.01f, g.VelScaleBottom = -0.01f;
    g.AccScaleTop = 0.001f, g.AccScaleBottom = -0.001f;
    g.JerkScaleTop = 0.0001f, g.JerkScaleBottom = -0.0001f;
    g.DeviScaleTop = 0.05f, g.DeviScaleBottom = -0.05f;
    g.RCrvScaleTop = 10, g.RCrvScaleBottom = 0;
    g.PAngScaleTop = 90, g.PAngScaleBottom = -90;
    g.BackgroundColor = 12632256;
    g.CamControlsColor = g.GridLines = g.CursorLines = true;
    g.GridThreshold = 3;
    g.ReferenceUsed = false;
    g.LineStep = 2;
    g.Y1Zoom = 0, g.Y2Zoom = 1, g.X1Zoom = 0, g.X2Zoom = 1;
    g.TestListWidths.fill(700);
    g.TestListWidths[0] = 1000;
    g.CurveListWidths.fill(700);
    for (std::size_t i = 0; i < g.TestListColumnOrder.size(); ++i) g.TestListColumnOrder[i] = static_cast<std::int16_t>(i);
    for (std::size_t i = 0; i < g.CurveListColumnOrder.size(); ++i) g.CurveListColumnOrder[i] = static_cast<std::int16_t>(i);

    WindowSettings& w = settings.Window;
    w.ListsLocation = 0;
    w.Panel0Height = 3528, w.Panel0Width = 2160, w.Panel2Height = 192;
    w.BPanel0Height = 2000, w.BPanel0Width = 4000, w.BPanel2Height = 192;
    w.Toolbar = true;

    // Raw data files are for the few who feed a grinder with them: a new data root starts without.
    settings.Measuring.RawEnabled = false;

    ReportSettings& r = settings.Reports;
    r.IncludeNotes = r.IncludeDate = true;
    r.IncludeTime = r.Limit80 = false;
    r.OpenCloseStep = 5;
    // Four groups of 20 heights (starting at 0, 20, 40 and 60) each get 0.006, 0.02 and 0.04, then
    // 0.05 * (i - 2), that is 0.05, 0.10 and up to 0.85 for i = 19. CheckHeights must hold at
    // least 80 entries.
    for (std::size_t group = 0; group < 80; group += 20) {
        r.CheckHeights[group] = 0.006f;
        r.CheckHeights[group + 1] = 0.02f;
        r.CheckHeights[group + 2] = 0.04f;
        for (std::size_t i = 3; i <= 19; ++i) r.CheckHeights[group + i] = static_cast<float>(0.05 * static_cast<double>(i - 2));
    }
    r.ByLiftOptions.fill(true);
    r.CustomDefs.fill(CustomReportDef{});
    for (CustomReportDef& d : r.CustomDefs) d.DegStep = 1;
    r.CustomDefs[0].Title = "Cam Lift";
    // Column numbers here are in memory numbering, the form CustomColumnToFile converts when
    // writing.
    r.CustomDefs[0].CustomColumns[0] = 1;
    r.CustomDefs[1].Title = "Valve Lift";
    r.CustomDefs[1].CustomColumns[0] = 5;
    r.CustomDefs[2].Title = "Cam Lift Variation";
    r.CustomDefs[2].CustomColumns[0] = 1;
    r.CustomDefs[2].CustomColumns[1] = 12;
    r.AnalysisDefs = DefaultAnalysisDefs();
    r.DetailsDefs = DefaultDetailsDefs();

    MeasuringSettings& m = settings.Measuring;
    m.SensorPort = 1;
    m.CLSpec = {0.003f, 0.006f, 0.009f, 0.003f, 0.006f, 0.009f};

    PathSettings& p = settings.Paths;
    // All three output folders start at the program folder.
    p.NewCamFile = p.ReportFile = p.GraphCapture = std::string(programFolder);
}

}  // namespace ridgeline
