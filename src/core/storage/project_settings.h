#pragma once
// The settings a project file carries: graph and window layout, curve list, report definitions,
// measuring options, converter switches and folders. Windows read and change these objects; the
// project file (project_file.h) reads and writes them. Lengths are inches, angles degrees.
//
// A default-constructed ProjectSettings holds the defaults that reading a project gives to keys
// missing from the file (paths empty: they depend on the data root, see SetDefaultDataFolders).
// The program's own start-up defaults are installed by DefaultIniValues (project_file.h).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lobe/analysis_settings.h"

namespace ridgeline {

// Graph scales, numbered as the graph's scale lists store them.
enum GraphScale : int {
    kLiftScale = 1,
    kRunoutScale = 2,
    kVelScale = 3,
    kAccScale = 4,
    kJerkScale = 5,
    kDeviScale = 6,
    kRCrvScale = 7,
    kPAngScale = 8,
};
inline constexpr int kGraphScaleCount = 8;
inline constexpr int kCurveKindCount = 12;       // curve kinds 1..12 ("C LIFT" .. "RAD CURVE")
inline constexpr int kTestListColumns = 10;      // columns of the graph's test list
inline constexpr int kCurveListColumns = 5;      // columns of the graph's curve list
inline constexpr int kTestListWidthCount = 9;    // "Test List Width1".."Test List Width9"
inline constexpr int kCurveListWidthCount = 4;   // "Curve List Width1".."Curve List Width4"

struct GraphSettings {
    // Y scales in inches (velocity per degree and so on); pressure angle in degrees.
    float LiftScaleTop = 0, LiftScaleBottom = 0;
    float RunoutScaleTop = 0, RunoutScaleBottom = 0;
    float VelScaleTop = 0, VelScaleBottom = 0;
    float AccScaleTop = 0, AccScaleBottom = 0;
    float JerkScaleTop = 0, JerkScaleBottom = 0;
    float DeviScaleTop = 0, DeviScaleBottom = 0;
    float RCrvScaleTop = 0, RCrvScaleBottom = 0;
    float PAngScaleTop = 0, PAngScaleBottom = 0;
    // Zoom window as fractions of the full graph (0..1).
    float Y1Zoom = 0, Y2Zoom = 0, X1Zoom = 0, X2Zoom = 0;
    std::int16_t GridThreshold = 0;  // 1..9
    bool TwoScales = false;
    bool CamControlsColor = false;   // curves coloured by lobe rather than by curve kind
    bool GridLines = false;
    bool CursorLines = false;
    bool ThickLines = false;
    std::int16_t LeftScale = 0, RightScale = 0;  // GraphScale 1..6
    // Vertical lines of the graph, cam degrees.
    float LeftBoundLine = 0, RightBoundLine = 0, ValueLine = 0, ReferenceLine = 0;
    bool ReferenceUsed = false;
    float LineStep = 0;
    bool GraphComments = false;      // ask for a comment before printing the graph
    std::string GraphComment;        // the last graph comment
    std::array<std::int16_t, kTestListWidthCount> TestListWidths{};    // twips
    std::array<std::int16_t, kCurveListWidthCount> CurveListWidths{};  // twips
    std::int32_t BackgroundColor = 0;  // 0xBBGGRR
    // Curve list: per curve kind 1..12 (index kind - 1).
    std::array<bool, kCurveKindCount> CurveTags{};
    std::array<std::int32_t, kCurveKindCount> CurveColors{};
    std::array<std::int16_t, kCurveListColumns> CurveListColumnOrder{};
    std::array<std::int16_t, kTestListColumns> TestListColumnOrder{};

    // Top and bottom of a scale by number (1..8); other numbers give the lift scale.
    float& ScaleTop(int scale);
    float& ScaleBottom(int scale);
    float ScaleTop(int scale) const { return const_cast<GraphSettings*>(this)->ScaleTop(scale); }
    float ScaleBottom(int scale) const { return const_cast<GraphSettings*>(this)->ScaleBottom(scale); }
    bool operator==(const GraphSettings&) const = default;
};

// Sizes of the main window's panels (twips) and the window menu's switches.
struct WindowSettings {
    float Panel0Height = 0, Panel0Width = 0, Panel2Height = 0;
    float BPanel0Height = 0, BPanel0Width = 0, BPanel2Height = 0;
    bool Toolbar = false;     // check mark of "&Toolbar"
    bool StatusBar = false;   // check mark of "&Status Window"
    std::int16_t ListsLocation = 0;  // 0 lists left of the graph, 1 above; +10 while hidden
    std::int16_t ListFontSize = 0;
    bool operator==(const WindowSettings&) const = default;
};

inline constexpr int kCustomReportCount = 10;
inline constexpr int kCustomColumns = 12;
inline constexpr int kAnalysisReportCount = 10;
inline constexpr int kAnalysisLines = 20;
inline constexpr int kAnalysisStatColumns = 4;
inline constexpr int kDetailsReportCount = 10;
inline constexpr int kDetailsColumns = 18;
inline constexpr int kCheckHeightCount = 80;
inline constexpr int kByLobeOptionCount = 29;  // 0..8 cam, 20..28 valve; 9..19 unused
inline constexpr int kByLiftOptionCount = 14;  // 0..6 cam, 7..13 valve

struct CustomReportDef {
    std::string Title;
    // Content code per column, in memory numbering: 0 none, 1..12 the curves, 101 total,
    // 102 average, 103 variance.
    std::array<std::int16_t, kCustomColumns> CustomColumns{};
    bool CrankDegrees = false;
    bool ExcludeBaseCircle = false;
    float DegStep = 0;  // angle spacing, greater than 0
    bool operator==(const CustomReportDef&) const = default;
};

struct AnalysisReportDef {
    std::string Title;
    std::array<std::int32_t, kAnalysisLines> Lines{};  // quantity code per line, 0 unused
    std::array<float, kAnalysisLines> Lifts{};         // checking height per line, inches
    std::array<std::int32_t, kAnalysisStatColumns> StatColumns{};  // 0 none, 1 min, 2 max, 3 avg, 4 var
    bool ValveLift = false;
    bool operator==(const AnalysisReportDef&) const = default;
};

struct DetailsReportDef {
    std::string Title;
    std::array<std::int32_t, kDetailsColumns> ColumnItems{};
    std::array<float, kDetailsColumns> Lifts{};
    bool ValveLift = false;
    bool VariationFooter = false;
    bool operator==(const DetailsReportDef&) const = default;
};

struct ReportSettings {
    bool ReportComments = false;   // ask for a comment before printing a report
    std::string ReportComment;     // the last report comment
    bool IncludeNotes = false;
    bool IncludeDate = false;
    bool IncludeTime = false;
    bool Limit80 = false;
    // Printout heading lines; the file keeps the upper index (size - 1, -1 for none).
    std::vector<std::string> HeadingLines;
    float OpenCloseStep = 0;                                 // degrees, 1..180
    std::array<float, 3> CamCardHeights{};                   // inches, 0 = skip
    std::array<float, kCheckHeightCount> CheckHeights{};     // inches, 0 = not used
    std::array<bool, kByLiftOptionCount> ByLiftOptions{};
    std::array<bool, kByLobeOptionCount> ByLobeOptions{};
    std::array<CustomReportDef, kCustomReportCount> CustomDefs{};
    std::array<AnalysisReportDef, kAnalysisReportCount> AnalysisDefs{};
    std::array<DetailsReportDef, kDetailsReportCount> DetailsDefs{};
    bool DeviationLifts = false;
    float DeviationStep = 0;  // cam degrees
    // Definitions last shown in the report setup dialog (1..10); not kept in the project file.
    std::int16_t CurrentCustom = 1, CurrentAnalysis = 1, CurrentDetails = 1;
    bool operator==(const ReportSettings&) const = default;
};

struct MeasuringSettings {
    bool UseMM = false;               // display in millimetres
    bool RawEnabled = false;          // write raw data files
    bool RawCenterLobe = false;
    float RawOffset = 0;              // inches
    std::int32_t RawFormat = 0;       // 0..6
    std::int16_t SensorPort = 0;      // 0 USB, 1..32 COM port
    bool NameAdvance = false;         // "Increment name of new data files"
    bool UseTestOrder = false;        // measuring-order switch
    std::int16_t Smoothing = 0;       // for newly measured lobes
    std::int16_t AfterMeasuring = 0;  // 0 stay, 1 by-lift report, 2 graph, 3 quick report
    bool Flipped = false;             // shaft flip state of the measuring window
    std::int16_t RunoutMethod = 0;    // 0 remove T.I.R., 1 remove half, 2 lift zero at TDC
    std::int32_t DefaultCenterlineMethod = 0;
    std::array<float, 6> CLSpec{};    // custom centerline values: 1..3 lobes, 4..6 Spintron files
    bool AutoSave = false;            // "Auto-Save Changes to Lobes"
    bool operator==(const MeasuringSettings&) const = default;
};

struct ConversionSettings {
    bool TracerReverseCenterlines = false;  // "Reverse Centerlines"
    bool DrDrSwap = false;                  // "Swap Intake/Exhaust"
    bool DrDrMetric = false;                // "Source file is metric"
    bool S96At198 = false;                  // "Place max lift at line 198"
    bool operator==(const ConversionSettings&) const = default;
};

// Files and folders the program remembers (native or foreign paths, as stored).
struct PathSettings {
    std::string MeasurementSetup;  // the setup file in use
    std::string TracerSetup;       // setup of Tracer conversions
    std::string QuillonSetup;      // setup of Quillon conversions
    std::string NewCamFile;        // lobe data file that measuring writes
    std::string GraphCapture;      // graph picture file
    std::string ReportFile;        // report output file
    std::string LoadPath;          // folder of the open-lobes dialog
    std::string ExportSource;      // early-version export: source folder
    std::string ExportTarget;      // early-version export: target folder
    std::string ContourPath;
    std::string DrDrPath;
    std::string S96Path;
    std::string FourStHeadPath;    // 4stHEAD export file stem
    std::string TracerPath;
    std::string SpintronPath;
    std::string QuillonPath;
    bool operator==(const PathSettings&) const = default;
};

struct ProjectSettings {
    ProjectSettings();

    GraphSettings Graph;
    WindowSettings Window;
    ReportSettings Reports;
    MeasuringSettings Measuring;
    ConversionSettings Conversion;
    PathSettings Paths;
    bool operator==(const ProjectSettings&) const = default;
};

// The program-wide evaluation settings of lobe calculations, taken from the measuring settings:
// the default centerline method (a method outside the list 0..6 counts as 0) and the lobes'
// custom centerline values 1..3.
AnalysisSettings MakeAnalysisSettings(const ProjectSettings& settings);

// The standard 16-colour palette entries 0..6 (0xBBGGRR): black, blue, green, cyan, red,
// magenta, brown. Curve kind k defaults to entry k mod 7.
std::int32_t PaletteColor(int entry);

// The default report definitions that both the project file's key defaults and the program's
// defaults use: analysis 1 "Important Specs", analysis 2 "Centerlines", details 1
// "Quality Report"; every lift 0.05.
std::array<AnalysisReportDef, kAnalysisReportCount> DefaultAnalysisDefs();
std::array<DetailsReportDef, kDetailsReportCount> DefaultDetailsDefs();

}  // namespace ridgeline
