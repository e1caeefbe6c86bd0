/*
 * Drives an application session over an in-memory settings store, a scripted user interface and a
 * scratch data root to check start-up, exit and project handling. Load picks or creates the
 * project file under the PRJ folder and applies its measurement setup and its lobes. Unload writes
 * the project name and the mode back to the store. QueryExit asks about dirty lobes through the
 * interface and saves them, stopping at the first failed write or at a cancelled save-as. Lobe
 * files are written and read back with C2DataWrite and C2DataRead to see what was really saved.
 */
#include "workspace/app_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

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

// The scratch member is declared before root, so root is built from a scratch folder that already
// exists; SetUp adds the PRJ folder that the project files below are written into.
class AppSessionTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(root / "PRJ"); }
    // Root ends with a separator so that file names can be appended to it directly, as in Root() +
    // "CAM.LBF".
    std::string Root() const { return root.string() + "/"; }
    testing::ScratchDir scratch;
    const std::filesystem::path root = scratch.Root();
};

TEST_F(AppSessionTest, FactoryResetProjectIsOnlyEverRead) {
    std::ofstream(root / "PRJ/FactoryReset.PRJ") << "[IDENTIFICATION]\r\nPurpose=Ridgeline Project File\r\n";
    std::ofstream(root / "PRJ/LBF.PRJ") << "[IDENTIFICATION]\r\nPurpose=Ridgeline Project File\r\n";
    std::ofstream(root / "PRJ/LBF00000.PRJ") << "x";
    // The size is taken before the session runs, so an unchanged size afterwards shows the factory
    // project was not rewritten.
    auto factoryBefore = std::filesystem::file_size(root / "PRJ/FactoryReset.PRJ");
    MemorySettingsStore store;
    ScriptedUi ui;
    AppSession session(store, ui, "/opt/ridgeline/", Root());
    session.Load();
    // LBF.PRJ and LBF00000.PRJ exist: the first free name is taken and written.
    EXPECT_EQ(session.ProjectFile(), Root() + "PRJ/LBF00001.PRJ");
    EXPECT_TRUE(FileExists(session.ProjectFile()));
    EXPECT_EQ(std::filesystem::file_size(root / "PRJ/FactoryReset.PRJ"), factoryBefore);
    // Unload with no placement still writes the project file name and the mode into the store.
    session.Unload(std::nullopt, false, true);
    EXPECT_EQ(ReadRegistryText(store, "ProjectFile", ""), Root() + "PRJ/LBF00001.PRJ");
    EXPECT_EQ(ReadRegistryLong(store, "Mode", -1), 0);
    // No placement given (maximised window): the stored placement stays at its defaults.
    EXPECT_FALSE(store.Get(kSettingsKey, "MainLeft").has_value());
}

TEST_F(AppSessionTest, ExitWithTwoDirtyLobesStopsAtTheFailingWrite) {
    std::string lbf = Root() + "CAM.LBF";
    MemorySettingsStore store;
    ScriptedUi ui;
    AppSession session(store, ui, "/opt/ridgeline/", Root());
    // Lobe numbers 1 and -1 go into the same file; the exit question below names them I1 and E1.
    for (int number : {1, -1}) {
        CamLobe l;
        l.ShaftNumber = 1;
        l.LobeNumber = static_cast<std::int16_t>(number);
        l.RockerRatio = 1.5f;
        ASSERT_EQ(C2DataWrite(l, lbf), 0);
        ASSERT_EQ(session.Lobes().LoadLBFFile(lbf, 1, number), 0);
    }
    // Lobe 1 carries a changed lash, so reading the file back shows whether its save really
    // happened.
    session.Lobes().Lobe(1).Dirty = 2;
    session.Lobes().Lobe(1).Lash = 0.02f;
    session.Lobes().Lobe(2).Dirty = 1;
    session.Lobes().Lobe(2).PathFile = Root() + "GONE.LBF";  // its write fails

    // Cancel refuses the exit and writes nothing. Yes saves the lobes in row order, so lobe 1 is
    // written before the failing path of lobe 2 stops the exit with an error message.
    ui.answer = Answer::Cancel;
    EXPECT_FALSE(session.QueryExit());
    EXPECT_EQ(ui.questions.back(), "Save changes to these lobes?\r   CAM I1\r   CAM E1");
    ui.answer = Answer::Yes;
    EXPECT_FALSE(session.QueryExit());
    EXPECT_EQ(ui.messages.back(), "An error occurred while writing to file\r" + Root() + "GONE.LBF");
    EXPECT_EQ(session.Lobes().Lobe(1).Dirty, 0);  // the first lobe was saved
    CamLobe back;
    ASSERT_EQ(C2DataRead(back, lbf, 1, 1), 0);
    EXPECT_FLOAT_EQ(back.Lash, 0.02f);
    // No leaves the unsaved lobe 2 as it is and lets the exit go ahead.
    ui.answer = Answer::No;
    EXPECT_TRUE(session.QueryExit());
}

TEST_F(AppSessionTest, ProjectBringsItsMeasurementSetupAndAnUnreadableOneKeepsTheSetupInUse) {
    const std::string cdf = Root() + "STAND.CDF";
    MeasurementSetup stand = DefaultMeasurementSetup();
    stand.Name = "V8 STAND";
    stand.CylinderCount = 8;
    ValveTrainPair valveTrain{};
    // CdfRW returns false when the write succeeds, hence ASSERT_FALSE.
    ASSERT_FALSE(CdfRW(cdf, kCdfWrite, stand, valveTrain));
    // Each call replaces LBF.PRJ with a project whose Measurement Setup entry points at the given
    // path.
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
    // Reading the project again and then activating its data is the in-session path; there, a
    // missing setup file leaves the current setup in place.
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
    // The chooser records each proposed name and returns choice, so the test can cancel first and
    // answer with a path later.
    session.SetSaveAsChooser([&](const std::string& proposed) {
        proposals.push_back(proposed);
        return choice;
    });
    // A cancelled save-as refuses the exit; the name offered is the row's display name, not the
    // CSV path.
    EXPECT_FALSE(session.QueryExit());
    ASSERT_EQ(proposals.size(), 1u);
    EXPECT_EQ(proposals[0], session.Lobes().Row(1).DisplayName);

    // Once a path is chosen, the lobe is written there as a lobe file, its path and display name
    // follow the new file (RUNS I2), and it is no longer dirty.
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
    // Method 3 makes the centerline depend on the custom value CLSpec1, which the project file
    // below sets to 0.25.
    l.CenterlineMethod = 3;
    l.RockerRatio = 1;
    l.ValveTrain.AdjustType = 1;  // equal followers: the centerline is taken on the valve lift
    l.ValveTrain.VTRollerRadius = static_cast<float>(l.MeasurementFollowerRadius);
    // Raw is indexed by degree from -60 to 40, so every point of the uneven profile is filled.
    for (int k = -60; k <= 40; ++k) l.Raw()[k] = static_cast<float>(testing::LobeLift(k, 0, 0.4, 60, 40));
    ASSERT_EQ(C2DataWrite(l, lbf), 0);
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
    // The two readings must differ by more than 0.5, or the last check could not tell the project
    // settings from the defaults.
    ASSERT_GT(std::abs(underProject.Centerline() - underDefaults.Centerline()), 0.5f);
    EXPECT_FLOAT_EQ(session.Lobes().Lobe(1).Centerline(), underProject.Centerline());
}

}  // namespace
}  // namespace ridgeline
