/*
 * Exercises AppSession against a scratch data root. It covers which project the session reads or
 * creates at start-up, what exit does with unsaved lobes, and how a project carries its
 * measurement setup and centerline settings. It also covers how opening, saving and Save As treat
 * unreadable, unchanged, factory-reset and recent projects. Each session is built on an in-memory
 * settings store and a ScriptedUi, whose answer field replies to every question while its
 * questions and messages record what was shown. The usual order is construct, Load, act, then
 * Unload, after which stored values are read back.
 */
#include "program/app_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "lobe/analysis_settings.h"
#include "setup/setup_file.h"
#include "setup/setup_rules.h"
#include "storage/lobe_data_file.h"
#include "util/file_names.h"
#include "util/user_interface.h"
#include "support/lobe_fixtures.h"
#include "support/scripted_ui.h"
#include "support/scratch_dir.h"

namespace ridgeline {
namespace {

using testing::ScriptedUi;

// Each test gets a fresh scratch root with an empty PRJ folder, where the session picks and writes
// project names.
class AppSessionTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(root / "PRJ"); }
    // Ends in a slash so expected paths can be built by plain concatenation, as in Root() +
    // "PRJ/LBF.PRJ", and compared with the session's strings.
    std::string Root() const { return root.string() + "/"; }
    testing::ScratchDir scratch;
    // Must stay declared after scratch, since members are initialised in declaration order and
    // scratch.Root() needs a constructed scratch.
    const std::filesystem::path root = scratch.Root();
};

TEST_F(AppSessionTest, FactoryResetProjectIsOnlyEverRead) {
    std::ofstream(root / "PRJ/FactoryReset.PRJ") << "[IDENTIFICATION]\r\nPurpose=Ridgeline Project File\r\n";
    std::ofstream(root / "PRJ/LBF.PRJ") << "[IDENTIFICATION]\r\nPurpose=Ridgeline Project File\r\n";
    // The text "x" is not a valid project; the file exists only to occupy the name LBF00000.PRJ.
    std::ofstream(root / "PRJ/LBF00000.PRJ") << "x";
    // Only the size is compared afterwards, which catches a rewrite that changes the file's
    // length.
    auto factoryBefore = std::filesystem::file_size(root / "PRJ/FactoryReset.PRJ");
    MemorySettingsStore store;
    ScriptedUi ui;
    AppSession session(store, ui, "/opt/ridgeline/", Root());
    session.Load();
    // LBF.PRJ and LBF00000.PRJ exist: the first free name is taken and written.
    EXPECT_EQ(session.ProjectFile(), Root() + "PRJ/LBF00001.PRJ");
    EXPECT_TRUE(FileExists(session.ProjectFile()));
    EXPECT_EQ(std::filesystem::file_size(root / "PRJ/FactoryReset.PRJ"), factoryBefore);
    // Unload stores the project path and Mode; the fallbacks "" and -1 given to the readers make a
    // value that was never stored fail the checks.
    session.Unload(std::nullopt, false, true);
    EXPECT_EQ(ReadRegistryText(store, "ProjectFile", ""), Root() + "PRJ/LBF00001.PRJ");
    EXPECT_EQ(ReadRegistryLong(store, "Mode", -1), 0);
    // No placement given (maximised window): the stored placement stays at its defaults.
    EXPECT_FALSE(store.Get(kSettingsKey, "MainLeft").has_value());
}

// Both lobes sit in one file on shaft 1 as numbers 1 and -1, listed in the exit question as CAM I1
// and CAM E1.
TEST_F(AppSessionTest, ExitWithTwoDirtyLobesStopsAtTheFailingWrite) {
    std::string lbf = Root() + "CAM.LBF";
    MemorySettingsStore store;
    ScriptedUi ui;
    AppSession session(store, ui, "/opt/ridgeline/", Root());
    for (int number : {1, -1}) {
        CamLobe l;
        l.ShaftNumber = 1;
        l.LobeNumber = static_cast<std::int16_t>(number);
        l.RockerRatio = 1.5f;
        ASSERT_EQ(C2DataWrite(l, lbf), 0);
        // Rows follow load order, so lobe 1 becomes row 1 and lobe -1 row 2.
        ASSERT_EQ(session.Lobes().LoadLBFFile(lbf, 1, number), 0);
    }
    // Lash is changed on row 1 so that rereading the file can show the save really wrote it.
    session.Lobes().Lobe(1).Dirty = 2;
    session.Lobes().Lobe(1).Lash = 0.02f;
    session.Lobes().Lobe(2).Dirty = 1;
    session.Lobes().Lobe(2).PathFile = Root() + "GONE.LBF";  // its write fails

    // Cancel refuses exit, and the question names every unsaved lobe, one per line after "\r   ".
    ui.answer = Answer::Cancel;
    EXPECT_FALSE(session.QueryExit());
    EXPECT_EQ(ui.questions.back(), "Save changes to these lobes?\r   CAM I1\r   CAM E1");
    // Yes saves in row order: row 1 succeeds, row 2 fails with its path in the message, and exit
    // is still refused.
    ui.answer = Answer::Yes;
    EXPECT_FALSE(session.QueryExit());
    EXPECT_EQ(ui.messages.back(), "An error occurred while writing to file\r" + Root() + "GONE.LBF");
    EXPECT_EQ(session.Lobes().Lobe(1).Dirty, 0);  // the first lobe was saved
    CamLobe back;
    ASSERT_EQ(C2DataRead(back, lbf, 1, 1), 0);
    EXPECT_FLOAT_EQ(back.Lash, 0.02f);
    // No lets exit go ahead although row 2 is still unsaved.
    ui.answer = Answer::No;
    EXPECT_TRUE(session.QueryExit());
}

TEST_F(AppSessionTest, ProjectBringsItsMeasurementSetupAndAnUnreadableOneKeepsTheSetupInUse) {
    const std::string cdf = Root() + "STAND.CDF";
    MeasurementSetup stand = DefaultMeasurementSetup();
    stand.Name = "V8 STAND";
    stand.CylinderCount = 8;
    ValveTrainPair valveTrain{};
    // A successful CdfRW write is expected to return false here.
    ASSERT_FALSE(CdfRW(cdf, kCdfWrite, stand, valveTrain));
    // Rewrites PRJ/LBF.PRJ, the project this session reads, so each call changes which setup the
    // project names.
    const auto writeProject = [&](const std::string& setupPath) {
        std::ofstream(root / "PRJ/LBF.PRJ") << "[IDENTIFICATION]\r\nPurpose=Ridgeline Project File\r\n"
                                            << "[OTHER SETTINGS]\r\nMeasurement Setup=" << setupPath << "\r\n";
    };
    MemorySettingsStore store;
    ScriptedUi ui;

    writeProject(cdf);
    AppSession session(store, ui, "/opt/ridgeline/", Root());
    session.Load();
    EXPECT_EQ(session.Setup().Name, "V8 STAND");
    EXPECT_EQ(session.Setup().CylinderCount, 8);

    // Opening a project whose setup is gone keeps the setup in use.
    writeProject(Root() + "GONE.CDF");
    // Rereads the same project, now naming GONE.CDF, and applies it to the running session; the
    // failed setup read leaves V8 STAND in place.
    ASSERT_TRUE(session.ProjectFileRw(true, false));
    session.ActivateNewProjectFileData(false);
    EXPECT_EQ(session.Setup().Name, "V8 STAND");

    // At start-up the default setup is installed instead.
    AppSession fresh(store, ui, "/opt/ridgeline/", Root());
    fresh.Load();
    EXPECT_EQ(fresh.Setup().Name, DefaultMeasurementSetup().Name);
    EXPECT_EQ(fresh.Setup().CylinderCount, DefaultMeasurementSetup().CylinderCount);
}

TEST_F(AppSessionTest, ExitSavesACsvLobeAsANewLobeFileOrStaysOnCancel) {
    const std::string csv = Root() + "RUNS.CSV";
    std::ofstream(csv) << "deg,lift\n";
    MemorySettingsStore store;
    ScriptedUi ui;
    AppSession session(store, ui, "/opt/ridgeline/", Root());
    CamLobe lobe;
    lobe.ShaftNumber = 1;
    lobe.LobeNumber = 2;
    lobe.PathFile = csv;
    lobe.Dirty = 1;
    session.Lobes().AddLobe(lobe);
    ui.answer = Answer::Yes;

    std::vector<std::string> proposals;
    std::optional<std::string> choice;  // cancelled
    // Records each proposed path and returns choice, so an empty choice acts as Cancel.
    session.SetSaveAsChooser([&](const std::string& proposed) {
        proposals.push_back(proposed);
        return choice;
    });
    EXPECT_FALSE(session.QueryExit());
    ASSERT_EQ(proposals.size(), 1u);
    // A lobe data file of the lobe's name in the LBF folder, not the CSV file itself.
    EXPECT_EQ(proposals[0], Root() + "LBF/" + session.Lobes().Row(1).DisplayName + ".LBF");

    // Accepting the CSV file itself leaves it as it is and the program open.
    choice = csv;
    // The CSV path is refused with a message, and the file keeps the bytes written above.
    EXPECT_FALSE(session.QueryExit());
    EXPECT_EQ(ui.messages.back(), "Lobe data are not written over the CSV file " + csv + ".");
    std::ifstream kept(csv);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "deg,lift\n");

    // A new .LBF path: the lobe is written there, PathFile and the display name switch to it (RUNS
    // plus I2 for lobe 2), and Dirty is cleared.
    choice = Root() + "RUNS.LBF";
    EXPECT_TRUE(session.QueryExit());
    EXPECT_EQ(session.Lobes().Lobe(1).PathFile, *choice);
    EXPECT_EQ(session.Lobes().Lobe(1).Dirty, 0);
    EXPECT_EQ(session.Lobes().Row(1).DisplayName, "RUNS I2");
    CamLobe back;
    EXPECT_EQ(C2DataRead(back, *choice, 1, 2), 0);
}

TEST_F(AppSessionTest, ProjectLobesAreDerivedUnderTheProjectsCenterlineSettings) {
    // An uneven lobe (60 degrees up, 40 down) whose custom centerline depends on its custom values.
    const std::string lbf = Root() + "CAM.LBF";
    CamLobe l;
    l.ShaftNumber = 1;
    l.LobeNumber = 1;
    l.CenterlineMethod = 3;
    l.RockerRatio = 1;
    l.ValveTrain.AdjustType = 1;  // equal followers: the centerline is taken on the valve lift
    l.ValveTrain.VTRollerRadius = static_cast<float>(l.MeasurementFollowerRadius);
    // Raw is indexed by degree; lift is set only from -60 to 40.
    for (int k = -60; k <= 40; ++k) l.Raw()[k] = static_cast<float>(testing::LobeLift(k, 0, 0.4, 60, 40));
    ASSERT_EQ(C2DataWrite(l, lbf), 0);
    // Spaces around '=' are accepted: Load still finds CLSpec1 and the one listed lobe.
    std::ofstream(root / "PRJ/LBF.PRJ") << "[IDENTIFICATION]\r\nPurpose=Ridgeline Project File\r\n"
                                        << "[OTHER SETTINGS]\r\nCLSpec1 = 0.25\r\n"
                                        << "[LOADED DATA]\r\nLobes Loaded = 1\r\nLobe 1 File = " << lbf
                                        << "\r\nLobe 1 Shaft = 1\r\nLobe 1 Lobe = 1\r\n";
    MemorySettingsStore store;
    ScriptedUi ui;
    AppSession session(store, ui, "/opt/ridgeline/", Root());
    session.Load();
    ASSERT_EQ(session.Lobes().Count(), 1);

    CamLobe underProject, underDefaults;
    ASSERT_EQ(C2DataRead(underProject, lbf, 1, 1, MakeAnalysisSettings(session.Settings())), 0);
    ASSERT_EQ(C2DataRead(underDefaults, lbf, 1, 1, AnalysisSettings{}), 0);
    // The gap of over half a degree ensures the project setting matters; without it, the last
    // check would pass even if the session ignored the project.
    ASSERT_GT(std::abs(underProject.Centerline() - underDefaults.Centerline()), 0.5f);
    EXPECT_FLOAT_EQ(session.Lobes().Lobe(1).Centerline(), underProject.Centerline());
}

// Binary mode keeps the \r\n line ends, so files compare byte for byte.
std::string FileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr const char* kProjectHead = "[IDENTIFICATION]\r\nPurpose=Ridgeline Project File\r\n";

// A session on PRJ/LBF.PRJ with Line Step 2 and one lobe of CAM.LBF open.
struct OpenSession {
    // Line Step 2 is the value later tests check to tell whether another project's settings were
    // applied.
    OpenSession(const std::filesystem::path& root, const std::string& rootText)
        : session(store, ui, "/opt/ridgeline/", rootText) {
        CamLobe l;
        l.ShaftNumber = 1;
        l.LobeNumber = 101;
        EXPECT_EQ(C2DataWrite(l, rootText + "CAM.LBF"), 0);
        std::ofstream(root / "PRJ/LBF.PRJ") << kProjectHead << "[GRAPH PARAMETERS]\r\nLine Step=2\r\n"
                                            << "[LOADED DATA]\r\nLobes Loaded=1\r\nLobe 1 File=" << rootText
                                            << "CAM.LBF\r\nLobe 1 Shaft=1\r\nLobe 1 Lobe=101\r\n";
        session.Load();
    }
    MemorySettingsStore store;
    ScriptedUi ui;
    // Declared after store and ui, so both are built before the session is constructed on them.
    AppSession session;
};

TEST_F(AppSessionTest, AProjectThatCannotBeReadLeavesTheProjectInUse) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no such file
    };
    // The last case holds a valid Line Step 9 beside one value that is no number, and shows that
    // the whole file is rejected.
    const Case cases[] = {
        {"missing", nullptr},
        {"not a project",
         "[IDENTIFICATION]\r\nPurpose=Something Else\r\n[GRAPH PARAMETERS]\r\nLine Step=9\r\n"},
        {"short that is no number",
         "[IDENTIFICATION]\r\nPurpose=Ridgeline Project File\r\n"
         "[GRAPH PARAMETERS]\r\nLine Step=9\r\nGrid Threshold=many\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session per case, so a failed open cannot carry into the next case.
        OpenSession s(root, Root());
        ASSERT_EQ(s.session.ProjectFile(), Root() + "PRJ/LBF.PRJ");
        ASSERT_EQ(s.session.Lobes().Count(), 1);
        const std::filesystem::path chosen = root / "PRJ/OTHER.PRJ";
        // Removed first so the missing case truly has no file, and again at the end of each case.
        std::filesystem::remove(chosen);
        if (c.text) std::ofstream(chosen, std::ios::binary) << c.text;

        EXPECT_FALSE(s.session.OpenProject(chosen.string()));
        EXPECT_FALSE(s.ui.messages.empty());
        EXPECT_EQ(s.session.ProjectFile(), Root() + "PRJ/LBF.PRJ");
        EXPECT_EQ(s.session.Lobes().Count(), 1);
        // Still 2, so none of the chosen file's Line Step 9 was applied.
        EXPECT_FLOAT_EQ(s.session.Settings().Graph.LineStep, 2);
        EXPECT_FALSE(s.session.ProjectChanged());

        // Exit writes the project in use, never the file that was chosen.
        s.session.Unload(std::nullopt, false, true);
        if (c.text) {
            EXPECT_EQ(FileText(chosen), c.text);
        } else {
            EXPECT_FALSE(std::filesystem::exists(chosen));
        }
        EXPECT_EQ(ReadRegistryText(s.store, "ProjectFile", ""), Root() + "PRJ/LBF.PRJ");
        std::filesystem::remove(chosen);
    }
}

TEST_F(AppSessionTest, OpenProjectOffersToSaveOnlyAChangedProject) {
    OpenSession s(root, Root());
    const std::filesystem::path prj = root / "PRJ/LBF.PRJ";
    const std::string before = FileText(prj);

    // Nothing changed since it was read: no question.
    EXPECT_TRUE(s.session.OfferToSaveProject());
    EXPECT_TRUE(s.ui.questions.empty());

    // Both a graph setting and a lobe row's Tagged flag count; flipping Tagged changes it whatever
    // its value was.
    s.session.Settings().Graph.LineStep = 3;
    const bool tagged = !s.session.Lobes().Row(1).Tagged;
    s.session.Lobes().Row(1).Tagged = tagged;
    ASSERT_TRUE(s.session.ProjectChanged());
    // Cancel returns false and writes nothing, No returns true and writes nothing, and Yes writes
    // the project and clears ProjectChanged.
    s.ui.answer = Answer::Cancel;
    EXPECT_FALSE(s.session.OfferToSaveProject());
    ASSERT_EQ(s.ui.questions.size(), 1u);
    EXPECT_EQ(s.ui.questions[0], "Save changes to " + Root() + "PRJ/LBF.PRJ");
    EXPECT_EQ(FileText(prj), before);

    s.ui.answer = Answer::No;
    EXPECT_TRUE(s.session.OfferToSaveProject());
    EXPECT_EQ(FileText(prj), before);

    s.ui.answer = Answer::Yes;
    EXPECT_TRUE(s.session.OfferToSaveProject());
    EXPECT_FALSE(s.session.ProjectChanged());
    // Reopening the saved file shows both changes were written.
    ASSERT_TRUE(s.session.OpenProject(prj.string()));
    EXPECT_FLOAT_EQ(s.session.Settings().Graph.LineStep, 3);
    EXPECT_EQ(s.session.Lobes().Row(1).Tagged, tagged);

    // Changing a value and changing it back is no change.
    s.ui.questions.clear();
    s.session.Settings().Graph.LineStep = 5;
    s.session.Settings().Graph.LineStep = 3;
    EXPECT_TRUE(s.session.OfferToSaveProject());
    EXPECT_TRUE(s.ui.questions.empty());
}

TEST_F(AppSessionTest, OpenedFactoryResetProjectGivesItsSettingsButStaysReadOnly) {
    OpenSession s(root, Root());
    const std::filesystem::path factory = root / "PRJ/FactoryReset.PRJ";
    const std::string factoryText = std::string(kProjectHead) + "[GRAPH PARAMETERS]\r\nLine Step=7\r\n";
    std::ofstream(factory, std::ios::binary) << factoryText;
    const std::string lbfBefore = FileText(root / "PRJ/LBF.PRJ");

    ASSERT_TRUE(s.session.OpenProject(factory.string()));
    EXPECT_FLOAT_EQ(s.session.Settings().Graph.LineStep, 7);
    // The factory project lists no lobes, so the one that was open is gone.
    EXPECT_EQ(s.session.Lobes().Count(), 0);
    // LBF.PRJ is taken (by the project that was in use): the first free name gets the settings.
    EXPECT_EQ(s.session.ProjectFile(), Root() + "PRJ/LBF00000.PRJ");
    EXPECT_EQ(FileText(root / "PRJ/LBF.PRJ"), lbfBefore);

    // Save Project As refuses the factory-reset project, in any case of its name.
    s.session.Settings().Graph.LineStep = 4;
    for (const char* name : {"FactoryReset.PRJ", "factoryreset.prj"}) {
        s.ui.messages.clear();
        EXPECT_FALSE(s.session.SaveProjectAs(Root() + "PRJ/" + name));
        EXPECT_EQ(s.ui.messages.size(), 1u);
        EXPECT_EQ(s.session.ProjectFile(), Root() + "PRJ/LBF00000.PRJ");
    }
    // Unload with LineStep changed to 4 still leaves the factory file as it was written.
    s.session.Unload(std::nullopt, false, true);
    EXPECT_EQ(FileText(factory), factoryText);

    // Any other name is written and becomes the project in use.
    ASSERT_TRUE(s.session.SaveProjectAs(Root() + "PRJ/MINE.PRJ"));
    EXPECT_EQ(s.session.ProjectFile(), Root() + "PRJ/MINE.PRJ");
    EXPECT_FALSE(s.session.ProjectChanged());
    ASSERT_TRUE(s.session.OpenProject(Root() + "PRJ/MINE.PRJ"));
    EXPECT_FLOAT_EQ(s.session.Settings().Graph.LineStep, 4);
}

// Only a project that became the one in use enters the recent list: one that was read, or written
// under a new name; a file that could not be read does not.
TEST_F(AppSessionTest, RecentProjectsAreTheProjectsThatWereReadOrSavedAs) {
    // Load adds nothing to the recent list: after the first Save As it holds COPY.PRJ alone.
    OpenSession s(root, Root());
    const std::string lbf = Root() + "PRJ/LBF.PRJ";
    const std::string copy = Root() + "PRJ/COPY.PRJ";
    const std::string bad = Root() + "PRJ/BAD.PRJ";
    std::ofstream(bad) << "[IDENTIFICATION]\r\nPurpose=Something Else\r\n";

    ASSERT_TRUE(s.session.SaveProjectAs(copy));
    EXPECT_EQ(s.session.RecentProjects().Entries(), std::vector<std::string>{copy});
    ASSERT_TRUE(s.session.OpenProject(lbf));
    EXPECT_FALSE(s.session.OpenProject(bad));
    EXPECT_FALSE(s.session.SaveProjectAs(Root() + "PRJ/FactoryReset.PRJ"));
    // Newest first: LBF.PRJ, opened after the Save As, leads, while BAD.PRJ and the refused
    // FactoryReset.PRJ are absent.
    EXPECT_EQ(s.session.RecentProjects().Entries(), (std::vector<std::string>{lbf, copy}));
    // Lobes opened through a project don't enter the recent lobe file list.
    EXPECT_TRUE(s.session.RecentLobeFiles().Entries().empty());
}

}  // namespace
}  // namespace ridgeline
