/*
 * Tests reading, writing, listing and defaulting of project files. A recording user interface and
 * a fake workspace stand in for the program. ProjectFileRw writes settings and the workspace's
 * open lobe list, then reads them back, clears the workspace and applies the lobes that could be
 * opened. ReadProjectSettings parses ini text, repairs out-of-range values and either takes the
 * whole file or changes nothing. Smaller tests cover custom column code mapping, drive prefixing,
 * the ordered key listing and the program defaults.
 */
#include "storage/project_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "support/project_test_print.h"
#include "util/error_trace.h"
#include "util/file_io.h"
#include "util/user_interface.h"

namespace ridgeline {
namespace {

namespace fs = std::filesystem;

// Records every message and progress caption and counts beeps. It answers No to every question and
// returns true from every progress call.
struct RecordingUi : UserInterface {
    std::vector<std::string> messages, progress;
    int beeps = 0;
    void Message(std::string_view text, std::string_view, MsgIcon) override { messages.emplace_back(text); }
    Answer Ask(std::string_view, std::string_view, MsgIcon, bool) override { return Answer::No; }
    void Beep() override { ++beeps; }
    bool Progress(std::string_view what, int, int) override {
        progress.emplace_back(what);
        return true;
    }
};

// Opens the files it is told exist; remembers what it was asked.
struct FakeWorkspace : ProjectWorkspace {
    // Files that LoadProjectLobe reports as opened. Any other file counts as missing and is left
    // out of what gets applied.
    std::set<std::string> existing;
    ProjectLobeList open;        // what ProjectLobes hands to the writer
    // Every file the reader asked to load, in order, including missing ones.
    std::vector<std::string> asked;
    // The last lobe list and reference passed to ApplyProjectLobes.
    LoadedProjectLobes applied;
    // Counts ClearLobes calls, so a test can check that a failed read leaves the workspace
    // untouched.
    int clears = 0;
    ProjectLobeList ProjectLobes() const override { return open; }
    void ClearLobes() override { ++clears; }
    bool LoadProjectLobe(const ProjectLobeEntry& e) override {
        asked.push_back(e.File);
        return existing.count(e.File) > 0;
    }
    void ApplyProjectLobes(const LoadedProjectLobes& loaded) override { applied = loaded; }
};

// The identification section that marks text as a project file, with the CR LF line ends a written
// file uses.
const std::string kHeader = "[IDENTIFICATION]\r\nPurpose = Ridgeline Project File\r\n";

// Parses text as a project file under the given data root and expects the read to succeed. The
// lobe list is handed back only when the caller asks for it.
ProjectSettings ReadText(const std::string& text, const std::string& root = "/data/RidgelineApp/",
                         ProjectLobeList* lobes = nullptr) {
    ProjectSettings s;
    ProjectLobeList l;
    ProjectFileOptions o;
    o.DataRoot = root;
    EXPECT_TRUE(ReadProjectSettings(IniFile(text), s, l, o));
    if (lobes) *lobes = l;
    return s;
}

class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder named after the process id, so test runs in separate processes do not share
        // files. The data root inside it ends with "/".
        m_dir = fs::temp_directory_path() / ("rl_prj_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        m_options.DataRoot = (m_dir / "root").string() + "/";
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }
    void WriteText(const std::string& name, const std::string& text) const {
        ASSERT_TRUE(WriteFileAtomically(PathOf(name), text));
    }

    fs::path m_dir;
    ProjectFileOptions m_options;
    RecordingUi m_ui;
    FakeWorkspace m_ws;
};

// Every key set to a value other than its default, valid after validation.
ProjectSettings ChangedSettings() {
    ProjectSettings s;
    const std::int16_t customCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 101, 102, 103};
    int i = 0;
    for (const ProjectKey& key : ProjectKeyTable()) {
        ++i;
        if (!key.Field) continue;
        ProjectField f = key.Field(s);
        switch (key.Kind) {
            case ProjectKeyKind::Flag: *std::get<bool*>(f) = !*std::get<bool*>(f); break;
            case ProjectKeyKind::Short: *std::get<std::int16_t*>(f) = static_cast<std::int16_t>(*std::get<std::int16_t*>(f) + 1 + i % 3); break;
            case ProjectKeyKind::CustomColumn: *std::get<std::int16_t*>(f) = customCodes[i % 15]; break;
            case ProjectKeyKind::Long: *std::get<std::int32_t*>(f) += 7 + i; break;
            case ProjectKeyKind::Float: *std::get<float*>(f) = *std::get<float*>(f) * 1.5f + 0.25f + 0.001f * static_cast<float>(i); break;
            case ProjectKeyKind::Text: *std::get<std::string*>(f) = "text of " + key.Key; break;
            case ProjectKeyKind::Path: *std::get<std::string*>(f) = "/elsewhere/" + key.Key + ".x"; break;
            default: break;
        }
    }
    // These fields are set directly to in-range, non-default values. The two column orders stay
    // permutations: 9 down to 0, and 4,0,3,1,2.
    s.Reports.HeadingLines = {"Ridgeline Racing", "", "Bench 2"};
    for (std::size_t k = 0; k < s.Graph.TestListColumnOrder.size(); ++k)
        s.Graph.TestListColumnOrder[k] = static_cast<std::int16_t>(9 - k);
    s.Graph.CurveListColumnOrder = {4, 0, 3, 1, 2};
    s.Window.ListsLocation = 1;
    s.Graph.LeftScale = 6;
    s.Graph.RightScale = 3;
    s.Graph.GridThreshold = 9;
    s.Measuring.DefaultCenterlineMethod = 6;
    ValidateProjectSettings(s);
    return s;
}

// Fields run file, shaft, lobe, colour, mate, tagged, reference, rpm, as the read-back in the
// other-machine test shows. The first two are lobes 101 and -101 of one file, each naming the
// other as mate. The second is the reference.
ProjectLobeList SomeLobes() {
    ProjectLobeList l(3);
    l[0] = {"/data/LBF/V8.LBF", 1, 101, 0x800000, 2, true, false, 0};
    l[1] = {"/data/LBF/V8.LBF", 1, -101, 0x008000, 1, false, true, 0};
    l[2] = {"/data/Spintron/run.csv", 0, 0, 0x606060, 0, true, false, 6500};
    return l;
}

TEST_F(ProjectFileTest, WrittenAndReadBackGivesTheSameSettingsAndLobes) {
    const ProjectSettings written = ChangedSettings();
    ASSERT_NE(written, ProjectSettings());
    m_ws.open = SomeLobes();
    for (const char* f : {"/data/LBF/V8.LBF", "/data/Spintron/run.csv"}) m_ws.existing.insert(f);

    // Written with "," as the user's separator, read back on a system using ".".
    ProjectFileOptions commaUser = m_options;
    // The file is written with "," as the decimal separator and read back with the default
    // options, so the reader must accept either separator.
    commaUser.DecimalSeparator = ',';
    ProjectSettings copy = written;
    ASSERT_TRUE(ProjectFileRw(PathOf("a.PRJ"), false, false, copy, m_ws, m_ui, commaUser));

    ProjectSettings read;
    FakeWorkspace ws2;
    ws2.existing = m_ws.existing;
    ASSERT_TRUE(ProjectFileRw(PathOf("a.PRJ"), true, false, read, ws2, m_ui, m_options));
    EXPECT_EQ(read, written);
    // Reading clears the workspace once before applying the lobes.
    EXPECT_EQ(ws2.clears, 1);
    ProjectLobeList expected = m_ws.open;
    for (auto& e : expected) e.Color = 0;  // colours are written only
    EXPECT_EQ(ws2.applied.Lobes, expected);
    // Reference is the 1-based position of the reference lobe among the applied lobes: entry index
    // 1 gives 2.
    EXPECT_EQ(ws2.applied.Reference, 2);
    EXPECT_TRUE(m_ui.messages.empty());

    // Writing what was read gives the same file again.
    ws2.open = m_ws.open;
    // Writing the settings and lobes that were just read, with the same options, must give a
    // byte-identical file.
    ASSERT_TRUE(ProjectFileRw(PathOf("b.PRJ"), false, false, read, ws2, m_ui, commaUser));
    EXPECT_EQ(ReadWholeFile(PathOf("a.PRJ")), ReadWholeFile(PathOf("b.PRJ")));
}

// A workspace holds a full lobe data file and more; the project keeps every open lobe and the
// settings written after them in the same section.
TEST_F(ProjectFileTest, ThreeHundredLobesAndTheLaterSettingsReopen) {
    ProjectSettings written = ChangedSettings();
    for (int n = 1; n <= 300; ++n) {
        // The first 280 lobes come from one file and the rest from a second. Lobe numbers
        // alternate 1, -1, 2, -2 and so on. Each odd n names n + 1 as its mate and each even n
        // names n - 1, so n = 1 (lobe 1) and n = 2 (lobe -1) are mates. Every third entry is
        // tagged, and only n = 299 is the reference.
        const std::string file = "/data/RidgelineApp/LBF/" + std::string(n <= 280 ? "FULL-SHAFT-FILE" : "SECOND") + ".LBF";
        const auto lobe = static_cast<std::int16_t>(n % 2 ? (n + 1) / 2 : -(n / 2));
        m_ws.open.push_back({file, 1, lobe, 0, static_cast<std::int16_t>(n % 2 ? n + 1 : n - 1), n % 3 == 0, n == 299, 0});
        m_ws.existing.insert(file);
    }
    ProjectSettings copy = written;
    ASSERT_TRUE(ProjectFileRw(PathOf("big.PRJ"), false, false, copy, m_ws, m_ui, m_options));

    ProjectSettings read;
    FakeWorkspace back;
    back.existing = m_ws.existing;
    ASSERT_TRUE(ProjectFileRw(PathOf("big.PRJ"), true, false, read, back, m_ui, m_options));
    ASSERT_EQ(back.applied.Lobes.size(), 300u);
    EXPECT_EQ(back.applied.Lobes, m_ws.open);
    EXPECT_EQ(back.applied.Reference, 299);
    // "Column n Order" and "AutoSave" follow the lobes in LOADED DATA.
    EXPECT_EQ(read.Graph.TestListColumnOrder, written.Graph.TestListColumnOrder);
    EXPECT_EQ(read.Measuring.AutoSave, written.Measuring.AutoSave);
    EXPECT_EQ(read, written);

    // Reading and writing again (as exit does) keeps them all.
    back.open = back.applied.Lobes;
    ASSERT_TRUE(ProjectFileRw(PathOf("big.PRJ"), false, false, read, back, m_ui, m_options));
    FakeWorkspace again;
    again.existing = m_ws.existing;
    ASSERT_TRUE(ProjectFileRw(PathOf("big.PRJ"), true, false, read, again, m_ui, m_options));
    EXPECT_EQ(again.applied.Lobes.size(), 300u);
}

TEST_F(ProjectFileTest, MissingKeysTakeTheirDefaults) {
    ProjectLobeList lobes;
    // A file holding only the identification section gives exactly the key defaults for the same
    // data root and no lobes. The data-root paths below are built from that root.
    ProjectSettings s = ReadText(kHeader, m_options.DataRoot, &lobes);
    ProjectSettings expected;
    ApplyProjectKeyDefaults(expected, m_options.DataRoot);
    EXPECT_EQ(s, expected);
    EXPECT_TRUE(lobes.empty());
    EXPECT_FLOAT_EQ(s.Graph.LiftScaleTop, 1);
    EXPECT_FLOAT_EQ(s.Graph.LiftScaleBottom, -0.01f);
    EXPECT_FLOAT_EQ(s.Graph.LineStep, 1);
    EXPECT_FLOAT_EQ(s.Measuring.CLSpec[5], 0.018f);
    EXPECT_EQ(s.Graph.CurveColors[0], 0x800000);  // C LIFT: palette entry 1
    EXPECT_EQ(s.Graph.CurveColors[6], 0x000000);  // V ACC: kind 7, entry 0
    EXPECT_EQ(s.Reports.AnalysisDefs[0].Title, "Important Specs");
    EXPECT_TRUE(s.Reports.DetailsDefs[0].VariationFooter);
    EXPECT_FALSE(s.Reports.DetailsDefs[1].VariationFooter);
    EXPECT_EQ(s.Reports.ByLobeOptions[0], true);
    EXPECT_EQ(s.Reports.ByLobeOptions[24], false);
    // One empty heading line is the default. The listing test shows it stored as "Heading Lines"
    // 0, the last index rather than a count.
    EXPECT_EQ(s.Reports.HeadingLines, std::vector<std::string>{""});
    EXPECT_EQ(s.Paths.MeasurementSetup, m_options.DataRoot + "CDF/");
    EXPECT_EQ(s.Paths.FourStHeadPath, m_options.DataRoot + "4stHEAD");
    EXPECT_EQ(s.Paths.GraphCapture, m_options.DataRoot + "Graph Captures/");
}

// The section and lines are placed after kHeader. The check then inspects the settings as repaired
// by the read.
struct EdgeCase {
    const char* name;
    const char* section;
    const char* lines;
    std::function<void(const ProjectSettings&)> check;
};

TEST(ProjectFileRead, EdgeCasesAreRepairedOnReading) {
    // A root with a drive letter, so that the path case beginning with a separator picks up "D:".
    const std::string winRoot = "D:\\RidgelineApp\\";
    const EdgeCase cases[] = {
        {"equal lift scale top and bottom", "GRAPH PARAMETERS", "Lift Scale Top = 0.5\nLift Scale Bottom = 0.5",
         [](const ProjectSettings& s) {
             // Equal top and bottom are both replaced by the defaults, 1 and -0.01.
             EXPECT_FLOAT_EQ(s.Graph.LiftScaleTop, 1);
             EXPECT_FLOAT_EQ(s.Graph.LiftScaleBottom, -0.01f);
         }},
        {"deviation scale upside down", "GRAPH PARAMETERS", "Devi Scale Top = 0.01\nDevi Scale Bottom = 0.02",
         [](const ProjectSettings& s) {
             EXPECT_FLOAT_EQ(s.Graph.DeviScaleTop, 0.05f);
             EXPECT_FLOAT_EQ(s.Graph.DeviScaleBottom, -0.02f);
         }},
        {"repeated test-list column order", "LOADED DATA",
         "Column 0 Order = 9\nColumn 1 Order = 1\nColumn 2 Order = 2\nColumn 3 Order = 2\nColumn 9 Order = 0",
         [](const ProjectSettings& s) {
             // One repeated entry (2 appears twice) resets the whole test-list order to 0 through
             // 9.
             for (int i = 0; i < 10; ++i) EXPECT_EQ(s.Graph.TestListColumnOrder[static_cast<std::size_t>(i)], i);
         }},
        {"valid swapped test-list order kept", "LOADED DATA", "Column 0 Order = 9\nColumn 9 Order = 0",
         [](const ProjectSettings& s) {
             EXPECT_EQ(s.Graph.TestListColumnOrder[0], 9);
             EXPECT_EQ(s.Graph.TestListColumnOrder[9], 0);
         }},
        {"curve-list order out of range", "CURVE LIST DATA", "Column 4 Order = 5",
         [](const ProjectSettings& s) { EXPECT_EQ(s.Graph.CurveListColumnOrder[4], 4); }},
        {"comma decimal separator", "GRAPH PARAMETERS", "Line Step = 1,5",
         [](const ProjectSettings& s) { EXPECT_FLOAT_EQ(s.Graph.LineStep, 1.5f); }},
        {"path starting with a separator", "OTHER SETTINGS", "Measurement Setup = \\CAMS\\V8.CDF",
         [](const ProjectSettings& s) { EXPECT_EQ(s.Paths.MeasurementSetup, "D:\\CAMS\\V8.CDF"); }},
        {"heading lines -5", "REPORTS", "Heading Lines = -5\nHeading0 = lost",
         [](const ProjectSettings& s) { EXPECT_TRUE(s.Reports.HeadingLines.empty()); }},
        {"heading lines 1", "REPORTS", "Heading Lines = 1\nHeading0 = First\nHeading1 = Second\nHeading2 = extra",
         [](const ProjectSettings& s) {
             // "Heading Lines" holds the last index, so 1 means two lines. Heading2 is ignored,
             // and a negative value gives no lines at all.
             EXPECT_EQ(s.Reports.HeadingLines, (std::vector<std::string>{"First", "Second"}));
         }},
        {"layout above 9 loses 10", "WINDOW LOCATIONS", "Layout = 11",
         [](const ProjectSettings& s) { EXPECT_EQ(s.Window.ListsLocation, 1); }},
        {"layout 12 is not a layout", "WINDOW LOCATIONS", "Layout = 12",
         [](const ProjectSettings& s) { EXPECT_EQ(s.Window.ListsLocation, 0); }},
        {"narrow lists", "GRAPH PARAMETERS", "Test List Width3 = 100\nCurve List Width4 = -5",
         [](const ProjectSettings& s) {
             // Widths below 150, such as 100 and -5, are raised to 150.
             EXPECT_EQ(s.Graph.TestListWidths[2], 150);
             EXPECT_EQ(s.Graph.CurveListWidths[3], 150);
         }},
        {"lines beyond a turn and equal", "GRAPH PARAMETERS", "Left Bound Line = 400\nRight Bound Line = 500\nValue Line = -999",
         [](const ProjectSettings& s) {
             EXPECT_FLOAT_EQ(s.Graph.LeftBoundLine, -80);
             EXPECT_FLOAT_EQ(s.Graph.RightBoundLine, 80);
             EXPECT_FLOAT_EQ(s.Graph.ValueLine, -350);
         }},
        {"bound lines swapped", "GRAPH PARAMETERS", "Left Bound Line = 30\nRight Bound Line = -30",
         [](const ProjectSettings& s) {
             EXPECT_FLOAT_EQ(s.Graph.LeftBoundLine, -30);
             EXPECT_FLOAT_EQ(s.Graph.RightBoundLine, 30);
         }},
        {"scales outside the list", "GRAPH PARAMETERS", "Left Scale = 7\nRight Scale = 0",
         [](const ProjectSettings& s) {
             // Scale numbers outside the accepted list fall back: 7 becomes 1 on the left and 0
             // becomes 2 on the right.
             EXPECT_EQ(s.Graph.LeftScale, 1);
             EXPECT_EQ(s.Graph.RightScale, 2);
         }},
        {"zoom out of order", "GRAPH PARAMETERS", "Y1 Zoom = 0.5\nY2 Zoom = 0.2\nX1 Zoom = 0.1\nX2 Zoom = 1.5",
         [](const ProjectSettings& s) {
             // When a zoom pair is out of order or outside 0 to 1, the read gives the full range 0
             // to 1 on both axes.
             EXPECT_FLOAT_EQ(s.Graph.Y1Zoom, 0);
             EXPECT_FLOAT_EQ(s.Graph.Y2Zoom, 1);
             EXPECT_FLOAT_EQ(s.Graph.X1Zoom, 0);
             EXPECT_FLOAT_EQ(s.Graph.X2Zoom, 1);
         }},
        {"grid threshold 0", "GRAPH PARAMETERS", "Grid Threshold = 0",
         [](const ProjectSettings& s) { EXPECT_EQ(s.Graph.GridThreshold, 3); }},
        {"custom columns in file numbering", "REPORTS",
         "Custom1 Column1 = 12\nCustom1 Column2 = 13\nCustom1 Column3 = 14\nCustom1 Column4 = 15\nCustom1 Column5 = 9",
         [](const ProjectSettings& s) {
             // File codes are mapped to memory codes as in the table in
             // CustomColumnCodesMapBothWays: 12 becomes 103, 13 becomes 11, 14 becomes 10 and 15
             // becomes 12. Code 9 is the same in both numberings.
             const auto& c = s.Reports.CustomDefs[0].CustomColumns;
             EXPECT_EQ(c[0], 103);
             EXPECT_EQ(c[1], 11);
             EXPECT_EQ(c[2], 10);
             EXPECT_EQ(c[3], 12);
             EXPECT_EQ(c[4], 9);
         }},
        {"sensor port and centerline method outside their lists", "OTHER SETTINGS", "COM Port = 40\nCL Method = 9",
         [](const ProjectSettings& s) {
             EXPECT_EQ(s.Measuring.SensorPort, 1);
             EXPECT_EQ(s.Measuring.DefaultCenterlineMethod, 0);
         }},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(ReadText(kHeader + "[" + c.section + "]\n" + c.lines + "\n", winRoot));
    }
}

TEST(ProjectFileRead, PathPrefixNeedsADriveOnTheRoot) {
    // Only a path starting with a backslash gets a drive, and only when the root has one. A path
    // that already has a drive or starts with "/" is kept as it is.
    EXPECT_EQ(PrefixRootDrive("\\CAMS\\V8.CDF", "D:\\RidgelineApp\\"), "D:\\CAMS\\V8.CDF");
    EXPECT_EQ(PrefixRootDrive("\\CAMS\\V8.CDF", "/home/u/RidgelineApp/"), "\\CAMS\\V8.CDF");
    EXPECT_EQ(PrefixRootDrive("C:\\CAMS\\V8.CDF", "D:\\RidgelineApp\\"), "C:\\CAMS\\V8.CDF");
    EXPECT_EQ(PrefixRootDrive("/srv/V8.CDF", "D:\\RidgelineApp\\"), "/srv/V8.CDF");
}

TEST(ProjectFileRead, CustomColumnCodesMapBothWays) {
    struct Case {
        int memory, file;
    } cases[] = {{0, 0}, {1, 1}, {9, 9}, {10, 14}, {11, 13}, {12, 15}, {101, 10}, {102, 11}, {103, 12}};
    for (const auto& c : cases) {
        EXPECT_EQ(CustomColumnToFile(static_cast<std::int16_t>(c.memory)), c.file) << c.memory;
        EXPECT_EQ(CustomColumnFromFile(static_cast<std::int16_t>(c.file)), c.memory) << c.file;
    }
}

TEST(ProjectFileRead, AProjectFromAnotherMachineReads) {
    // Written on a system with "," as decimal separator and Windows paths; CR LF line ends.
    const std::string text =
        "[IDENTIFICATION]\r\nPurpose = Ridgeline Project File\r\n\r\n"
        "[GRAPH PARAMETERS]\r\nMetric = -1\r\nLift Scale Top = 0,75\r\nLift Scale Bottom = -0,02\r\n"
        "Runout Scale Bottom = -1E-05\r\nLine Step = 0,5\r\nBackground Color = 16777215\r\n\r\n"
        "[LOADED DATA]\r\nLobes Loaded = 2\r\n"
        "Lobe 1 File = C:\\RidgelineApp\\LBF\\SBC.LBF\r\nLobe 1 Shaft = 1\r\nLobe 1 Lobe = 101\r\n"
        "Lobe 1 Color = 255\r\nLobe 1 Mate = 2\r\nLobe 1 Tag = -1\r\nLobe 1Ref = -1\r\nLobe 1Rpm = 0\r\n"
        "Lobe 2 File = C:\\RidgelineApp\\LBF\\SBC.LBF\r\nLobe 2 Shaft = 1\r\nLobe 2 Lobe = -101\r\n"
        "Lobe 2 Mate = 1\r\nLobe 2 Tag = 0\r\nLobe 2Ref = 0\r\nAutoSave = 0\r\n\r\n"
        "[REPORTS]\r\nCCCH1 = 0,05\r\nCustom2 Title = Valve Lift\r\n\r\n"
        "[OTHER SETTINGS]\r\nMeasurement Setup = C:\\RidgelineApp\\CDF\\SBC.CDF\r\nLoadPath = \\RidgelineApp\\LBF\\\r\n"
        "CLSpec1 = 0,004\r\n";
    ProjectLobeList lobes;
    ProjectSettings s = ReadText(text, "/home/u/RidgelineApp/", &lobes);
    // Metric = -1 reads as true, as Tag and Ref -1 do below. Numbered keys such as CCCH1, CLSpec1
    // and Custom2 count from 1, so they land at index 0 or 1.
    EXPECT_TRUE(s.Measuring.UseMM);
    EXPECT_FLOAT_EQ(s.Graph.LiftScaleTop, 0.75f);
    EXPECT_FLOAT_EQ(s.Graph.LiftScaleBottom, -0.02f);
    EXPECT_FLOAT_EQ(s.Graph.RunoutScaleBottom, -1e-5f);
    EXPECT_FLOAT_EQ(s.Graph.LineStep, 0.5f);
    EXPECT_EQ(s.Graph.BackgroundColor, 16777215);
    EXPECT_FALSE(s.Measuring.AutoSave);
    EXPECT_FLOAT_EQ(s.Reports.CamCardHeights[0], 0.05f);
    EXPECT_EQ(s.Reports.CustomDefs[1].Title, "Valve Lift");
    EXPECT_EQ(s.Paths.MeasurementSetup, "C:\\RidgelineApp\\CDF\\SBC.CDF");
    // The root here has no drive, so the leading-backslash LoadPath is kept unchanged.
    EXPECT_EQ(s.Paths.LoadPath, "\\RidgelineApp\\LBF\\");
    EXPECT_FLOAT_EQ(s.Measuring.CLSpec[0], 0.004f);
    ASSERT_EQ(lobes.size(), 2u);
    // Lobe 1's "Lobe 1Ref" key, written without a space, still reads. Colour comes back as 0 even
    // though the file has 255, and the missing Rpm and Color keys of lobe 2 read as 0.
    EXPECT_EQ(lobes[0], (ProjectLobeEntry{"C:\\RidgelineApp\\LBF\\SBC.LBF", 1, 101, 0, 2, true, true, 0}));
    EXPECT_EQ(lobes[1], (ProjectLobeEntry{"C:\\RidgelineApp\\LBF\\SBC.LBF", 1, -101, 0, 1, false, false, 0}));
}

TEST(ProjectFileRead, ATextWithALineBreakIsWrittenOnOneLine) {
    ProjectSettings s;
    // The CR LF inside the comment is written as two spaces. That keeps "second = not a key" on
    // the comment's line instead of turning it into a key of its own.
    s.Graph.GraphComment = "first\r\nsecond = not a key";
    IniFile f;
    WriteProjectSettings(f, s, {}, {});
    ProjectSettings back = ReadText(f.Text());
    EXPECT_EQ(back.Graph.GraphComment, "first  second = not a key");
    EXPECT_EQ(back.Graph.BackgroundColor, s.Graph.BackgroundColor);  // the key after it still reads
}

TEST(ProjectFileRead, ANonNumericShortAbandonsTheReadAndChangesNothing) {
    ProjectSettings s;
    s.Graph.LineStep = 4;
    ProjectLobeList lobes = {ProjectLobeEntry{"keep.LBF", 1, 1, 0, 0, false, false, 0}};
    const ProjectSettings before = s;
    // Line Step is read before the bad short value. The test then checks that s is unchanged, so
    // nothing is applied unless the whole read succeeds.
    IniFile f(kHeader + "[GRAPH PARAMETERS]\nLine Step = 2\n[REPORTS]\nHeading Lines = many\n");
    try {
        ReadProjectSettings(f, s, lobes, {});
        ADD_FAILURE() << "no error raised";
    } catch (const RidgelineError& e) {
        EXPECT_EQ(e.Number(), 13);
    }
    // Clears the error trace the raised error left behind, so later tests start with an empty
    // trace.
    EStackTrace::Global().Clear();
    EXPECT_EQ(s, before);
    EXPECT_EQ(lobes.size(), 1u);
}

TEST(ProjectFileRead, AnotherPurposeIsRefused) {
    ProjectSettings s;
    s.Graph.LineStep = 4;
    ProjectLobeList lobes;
    // A different Purpose makes the read return false before Line Step is applied.
    EXPECT_FALSE(ReadProjectSettings(IniFile("[IDENTIFICATION]\nPurpose = Something Else\n[GRAPH PARAMETERS]\nLine Step = 2\n"),
                                     s, lobes, {}));
    EXPECT_FLOAT_EQ(s.Graph.LineStep, 4);
}

TEST_F(ProjectFileTest, MissingFileOutsideStartUpIsReportedAndChangesNothing) {
    ProjectSettings s;
    s.Graph.LineStep = 4;
    // Outside start-up, a missing file returns false with one message. The settings and the
    // workspace are left untouched.
    EXPECT_FALSE(ProjectFileRw(PathOf("none.PRJ"), true, false, s, m_ws, m_ui, m_options));
    EXPECT_EQ(m_ui.messages, std::vector<std::string>{PathOf("none.PRJ") + " project file not found."});
    EXPECT_FLOAT_EQ(s.Graph.LineStep, 4);
    EXPECT_EQ(m_ws.clears, 0);
    m_ui.messages.clear();
    // An empty path gives the same message with an empty name.
    EXPECT_FALSE(ProjectFileRw("", true, false, s, m_ws, m_ui, m_options));
    EXPECT_EQ(m_ui.messages, std::vector<std::string>{" project file not found."});
}

TEST_F(ProjectFileTest, MissingFileAtStartUpGoesOnWithKeyDefaults) {
    ProjectSettings s;
    DefaultIniValues(s, "/opt/ridgeline/");
    // At start-up, a missing file still returns true. The settings are reset to the key defaults
    // for the options' data root, not the /opt root installed just before, and the workspace is
    // cleared once.
    EXPECT_TRUE(ProjectFileRw(PathOf("none.PRJ"), true, true, s, m_ws, m_ui, m_options));
    EXPECT_EQ(m_ui.messages,
              std::vector<std::string>{PathOf("none.PRJ") + " project file not found.\nUsing default values"});
    ProjectSettings expected;
    ApplyProjectKeyDefaults(expected, m_options.DataRoot);
    EXPECT_EQ(s, expected);
    EXPECT_EQ(m_ws.clears, 1);
}

TEST_F(ProjectFileTest, NotAProjectFileBeepsAndKeepsEverything) {
    WriteText("other.PRJ", "[IDENTIFICATION]\r\nPurpose = Spreadsheet\r\n[GRAPH PARAMETERS]\r\nLine Step = 9\r\n");
    for (bool atStartUp : {false, true}) {
        ProjectSettings s;
        m_ui.messages.clear();
        // Both outside start-up and at start-up, a file of another purpose returns false, beeps
        // and leaves the settings at their defaults. Only the message differs, with "Using default
        // values" added at start-up.
        EXPECT_FALSE(ProjectFileRw(PathOf("other.PRJ"), true, atStartUp, s, m_ws, m_ui, m_options));
        EXPECT_EQ(s, ProjectSettings());
        std::string expected = PathOf("other.PRJ") + " is not a Ridgeline project file.";
        if (atStartUp) expected += "\nUsing default values";
        EXPECT_EQ(m_ui.messages, std::vector<std::string>{expected});
    }
    EXPECT_EQ(m_ui.beeps, 2);
    EXPECT_EQ(m_ws.clears, 0);
}

TEST_F(ProjectFileTest, StartUpReadShowsProgressAndSkipsAMissingLobe) {
    WriteText("three.PRJ", kHeader +
                               "[LOADED DATA]\r\nLobes Loaded = 3\r\n"
                               "Lobe 1 File = A.LBF\r\nLobe 1 Shaft = 1\r\nLobe 1 Lobe = 101\r\nLobe 1 Mate = 3\r\n"
                               "Lobe 2 File = B.LBF\r\nLobe 2 Shaft = 1\r\nLobe 2 Lobe = 102\r\nLobe 2 Mate = 1\r\n"
                               "Lobe 3 File = C.LBF\r\nLobe 3 Shaft = 1\r\nLobe 3 Lobe = -101\r\nLobe 3 Mate = 2\r\n"
                               "Lobe 3 Tag = -1\r\nLobe 3Ref = -1\r\n");
    m_ws.existing = {"A.LBF", "C.LBF"};
    ProjectSettings s;
    // B.LBF is asked for but is missing, so only A and C are applied. Progress shows the read, one
    // caption for each lobe asked for, and then initializing.
    ASSERT_TRUE(ProjectFileRw(PathOf("three.PRJ"), true, true, s, m_ws, m_ui, m_options));
    EXPECT_EQ(m_ui.progress, (std::vector<std::string>{"READING PROJECT FILE", "LOADING:  A.LBF", "LOADING:  B.LBF",
                                                        "LOADING:  C.LBF", "INITIALIZING"}));
    EXPECT_EQ(m_ws.asked, (std::vector<std::string>{"A.LBF", "B.LBF", "C.LBF"}));
    ASSERT_EQ(m_ws.applied.Lobes.size(), 2u);
    // Mates are renumbered to the kept lobes. A's mate 3 (C) becomes 2. C's mate 2 (B) is gone and
    // becomes 0. The reference moves from 3 to 2 in the same way.
    EXPECT_EQ(m_ws.applied.Lobes[0].Mate, 2);
    EXPECT_EQ(m_ws.applied.Lobes[1].Mate, 0);
    EXPECT_TRUE(m_ws.applied.Lobes[1].Tagged);
    EXPECT_EQ(m_ws.applied.Reference, 2);
    EXPECT_TRUE(m_ui.messages.empty());
}

TEST_F(ProjectFileTest, WritingKeepsForeignSectionsAndFailsCleanly) {
    WriteText("mine.PRJ", "[MY NOTES]\r\nowner = bench 2\r\n");
    ProjectSettings s;
    // Writing over an existing file keeps a section the program does not own and adds its own
    // identification.
    ASSERT_TRUE(ProjectFileRw(PathOf("mine.PRJ"), false, false, s, m_ws, m_ui, m_options));
    auto file = IniFile::Load(PathOf("mine.PRJ"));
    ASSERT_TRUE(file);
    EXPECT_EQ(IniSection(file->Section("MY NOTES")).Get("owner"), "bench 2");
    EXPECT_EQ(IniSection(file->Section("IDENTIFICATION")).Get("Purpose"), "Ridgeline Project File");
    // Failures to write return false, both for a folder that does not exist and for an empty path.
    EXPECT_FALSE(ProjectFileRw(PathOf("no/such/folder/x.PRJ"), false, false, s, m_ws, m_ui, m_options));
    EXPECT_FALSE(ProjectFileRw("", false, false, s, m_ws, m_ui, m_options));
}

TEST(ProjectFileList, KeysComeInFileOrderWithTheirFileSpelling) {
    ProjectSettings s;
    s.Reports.CustomDefs[0].CustomColumns[0] = 101;
    // The listing gives section, key as spelled in the file, and a typed value, in the order keys
    // are written.
    auto list = ListProjectSettings(s, {ProjectLobeEntry{"x.LBF", 1, 101, 5, 0, true, true, 0}});
    ASSERT_GT(list.size(), 10u);
    EXPECT_EQ(list[0].Section, "IDENTIFICATION");
    EXPECT_EQ(list[0].Key, "Purpose");
    EXPECT_EQ(list[1].Section, "GRAPH PARAMETERS");
    EXPECT_EQ(list[1].Key, "Metric");
    EXPECT_EQ(std::get<bool>(list[1].Value), false);
    std::map<std::string, ProjectValue> byKey;
    std::vector<std::string_view> sectionOrder;
    for (const auto& e : list) {
        if (sectionOrder.empty() || sectionOrder.back() != e.Section) sectionOrder.push_back(e.Section);
        byKey.emplace(std::string(e.Section) + "/" + e.Key, e.Value);
    }
    EXPECT_EQ(sectionOrder, (std::vector<std::string_view>{"IDENTIFICATION", "GRAPH PARAMETERS", "WINDOW LOCATIONS",
                                                           "CURVE LIST DATA", "LOADED DATA", "REPORTS",
                                                           "OTHER SETTINGS"}));
    EXPECT_EQ(std::get<bool>(byKey.at("LOADED DATA/Lobe 1Ref")), true);
    EXPECT_EQ(std::get<std::int32_t>(byKey.at("LOADED DATA/Lobe 1 Lobe")), 101);
    // The listing shows custom columns in memory numbering (101). The written file below holds the
    // file code 10 for the same column.
    EXPECT_EQ(std::get<std::int32_t>(byKey.at("REPORTS/Custom1 Column1")), 101);  // memory numbering
    EXPECT_EQ(std::get<std::int32_t>(byKey.at("REPORTS/Heading Lines")), 0);
    EXPECT_EQ(std::get<std::string>(byKey.at("REPORTS/Heading0")), "");
    // Lift Scale Bottom is listed as a double widened from the float -0.01f, so it is compared
    // with the float literal.
    EXPECT_DOUBLE_EQ(std::get<double>(byKey.at("GRAPH PARAMETERS/Lift Scale Bottom")), -0.01f);
    EXPECT_EQ(std::get<std::int32_t>(byKey.at("CURVE LIST DATA/RAD CURVE Color")), 0x800080);
    EXPECT_EQ(byKey.count("GRAPH PARAMETERS/Test List Width1"), 1u);
    EXPECT_EQ(byKey.count("CURVE LIST DATA/Column 4 Order"), 1u);
    EXPECT_EQ(byKey.count("OTHER SETTINGS/CLSpec6"), 1u);
    // The written file holds the custom column in file numbering.
    IniFile f;
    WriteProjectSettings(f, s, {}, {});
    EXPECT_EQ(IniSection(f.Section("REPORTS", 32000)).Get("Custom1 Column1"), "10");
}

TEST(ProjectFileList, TheFullDefaultSectionsFitTheirLimits) {
    // Every section written with all definitions filled must read back whole.
    ProjectSettings s;
    DefaultIniValues(s, "/opt/ridgeline/");
    // Every definition is filled with long titles and values, so each written section is as large
    // as it can be. It must still read back equal to what was written.
    for (auto& d : s.Reports.AnalysisDefs) d.Lines.fill(36), d.Lifts.fill(0.123456f), d.Title = std::string(40, 'A');
    for (auto& d : s.Reports.DetailsDefs) d.ColumnItems.fill(41), d.Lifts.fill(0.123456f), d.Title = std::string(40, 'D');
    for (auto& d : s.Reports.CustomDefs) d.CustomColumns.fill(103), d.Title = std::string(40, 'C');
    s.Reports.HeadingLines.assign(5, std::string(60, 'H'));
    IniFile f;
    WriteProjectSettings(f, s, {}, {});
    EXPECT_EQ(ReadText(f.Text()), s);
}

TEST(ProjectFileDefaults, DefaultIniValuesInstallsTheProgramDefaults) {
    ProjectSettings s;
    // Smoothing is not among the values DefaultIniValues sets, so the 7 survives while Line Step
    // is replaced.
    s.Measuring.Smoothing = 7;  // not one of the program defaults: left alone
    s.Graph.LineStep = 9;
    DefaultIniValues(s, "/opt/ridgeline/");
    EXPECT_FLOAT_EQ(s.Graph.LineStep, 2);
    EXPECT_FLOAT_EQ(s.Graph.RunoutScaleTop, 0.002f);
    EXPECT_EQ(s.Measuring.Smoothing, 7);
    EXPECT_FLOAT_EQ(s.Reports.CheckHeights[0], 0.006f);
    EXPECT_FLOAT_EQ(s.Reports.CheckHeights[22], 0.04f);
    EXPECT_FLOAT_EQ(s.Reports.CheckHeights[79], 0.85f);
    EXPECT_FALSE(s.Measuring.RawEnabled);  // a new data root writes no raw data files
    EXPECT_TRUE(s.Reports.ByLiftOptions[13]);
    EXPECT_EQ(s.Reports.CustomDefs[2].Title, "Cam Lift Variation");
    EXPECT_EQ(s.Reports.CustomDefs[2].CustomColumns[1], 12);
    EXPECT_FLOAT_EQ(s.Reports.CustomDefs[9].DegStep, 1);
    EXPECT_FLOAT_EQ(s.Measuring.CLSpec[3], 0.003f);
    // The output and capture paths are set to the root passed in.
    EXPECT_EQ(s.Paths.NewCamFile, "/opt/ridgeline/");
    EXPECT_EQ(s.Paths.ReportFile, "/opt/ridgeline/");
    EXPECT_EQ(s.Paths.GraphCapture, "/opt/ridgeline/");
}

TEST(ProjectFileDefaults, DataFoldersAndAnalysisSettingsComeFromTheProject) {
    PathSettings p;
    // With a Windows root, each data folder is the root plus a subfolder. The folders end in a
    // backslash, except 4stHEAD.
    SetDefaultDataFolders(p, "D:\\RidgelineApp\\");
    EXPECT_EQ(p.MeasurementSetup, "D:\\RidgelineApp\\CDF\\");
    EXPECT_EQ(p.ExportTarget, "D:\\RidgelineApp\\LBF-OLD\\");
    EXPECT_EQ(p.FourStHeadPath, "D:\\RidgelineApp\\4stHEAD");

    ProjectSettings s;
    s.Measuring.DefaultCenterlineMethod = 3;
    s.Measuring.CLSpec = {0.01f, 0.02f, 0.03f, 0.4f, 0.5f, 0.6f};
    // MakeAnalysisSettings copies the centerline method and the CLSpec values, CLSpec[2] landing
    // in CustomValues[2].
    AnalysisSettings a = MakeAnalysisSettings(s);
    EXPECT_EQ(a.DefaultCenterlineMethod, 3);
    EXPECT_FLOAT_EQ(a.CustomValues[2], 0.03f);
    // An out-of-range method such as 70000 becomes 0 in the analysis settings.
    s.Measuring.DefaultCenterlineMethod = 70000;
    EXPECT_EQ(MakeAnalysisSettings(s).DefaultCenterlineMethod, 0);
}

}  // namespace
}  // namespace ridgeline
