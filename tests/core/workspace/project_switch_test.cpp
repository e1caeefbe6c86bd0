/*
 * Tests the project switch steps. OfferProjectSave asks whether to save the project in use before
 * moving on. OpenProjectFile opens a project, and opening the factory-reset project moves the
 * session onto LBF.PRJ. ScriptedUi returns one fixed answer, records each question and message,
 * and checks that every question offers Cancel. Each test runs in a fresh per-process folder under
 * the system temp directory, which TearDown removes.
 */
#include "workspace/project_switch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "util/file_names.h"
#include "util/settings_store.h"
#include "util/user_interface.h"
#include "program/app_session.h"

namespace ridgeline {
namespace {

struct ScriptedUi : UserInterface {
    Answer answer = Answer::No;
    std::vector<std::string> messages, questions;
    void Message(std::string_view t, std::string_view, MsgIcon) override { messages.emplace_back(t); }
    Answer Ask(std::string_view t, std::string_view, MsgIcon, bool withCancel) override {
        EXPECT_TRUE(withCancel);
        questions.emplace_back(t);
        return answer;
    }
};

class ProjectSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test runs apart, and remove_all clears what an earlier run
        // left behind.
        root = std::filesystem::temp_directory_path() / ("rl_switch_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "PRJ");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The trailing slash lets the tests build paths by plain string appending.
    std::string Root() const { return root.string() + "/"; }

    std::filesystem::path root;
    MemorySettingsStore store;
    ScriptedUi ui;
};

// Yes writes the project in use, No goes ahead without writing, Cancel stops; a write that fails
// is reported and stops as well.
TEST_F(ProjectSwitchTest, TheProjectInUseIsOfferedForSavingFirst) {
    AppSession session(store, ui, "/opt/ridgeline/", Root());
    const std::string current = Root() + "PRJ/CURRENT.PRJ";
    session.SetProjectFile(current);
    struct Case {
        Answer answer;
        bool proceeds;
        bool written;
    };
    // The file is removed at the start of each case, so the written check reflects only that
    // call's answer.
    for (const Case c :
         {Case{Answer::No, true, false}, Case{Answer::Cancel, false, false}, Case{Answer::Yes, true, true}}) {
        std::filesystem::remove(current);
        ui.questions.clear();
        ui.answer = c.answer;
        EXPECT_EQ(OfferProjectSave(session), c.proceeds);
        // Every answer is preceded by exactly one question, and that question names the full
        // project path.
        EXPECT_EQ(ui.questions, std::vector<std::string>{"Save changes to " + current});
        EXPECT_EQ(FileExists(current), c.written);
    }
    EXPECT_TRUE(ui.messages.empty());
    // This folder does not exist, so answering Yes makes the write fail. The error is reported and
    // the switch stops.
    const std::string unwritable = Root() + "NO-SUCH-FOLDER/P.PRJ";
    session.SetProjectFile(unwritable);
    ui.answer = Answer::Yes;
    EXPECT_FALSE(OfferProjectSave(session));
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"An error occurred while writing to file\r" + unwritable});
}

TEST_F(ProjectSwitchTest, OpeningTheFactoryResetProjectMovesOffIt) {
    // A minimal project file. Its size is recorded so the test can check afterwards that nothing
    // was written into it.
    std::ofstream(root / "PRJ/FactoryReset.PRJ") << "[IDENTIFICATION]\r\nPurpose=Ridgeline Project File\r\n";
    const auto factorySize = std::filesystem::file_size(root / "PRJ/FactoryReset.PRJ");
    AppSession session(store, ui, "/opt/ridgeline/", Root());
    EXPECT_TRUE(OpenProjectFile(session, Root() + "PRJ/FactoryReset.PRJ"));
    // Opening the factory-reset project succeeds, but the session moves to LBF.PRJ in the same
    // folder. That file is created, and FactoryReset.PRJ keeps its size.
    EXPECT_EQ(session.ProjectFile(), Root() + "PRJ/LBF.PRJ");
    EXPECT_TRUE(FileExists(Root() + "PRJ/LBF.PRJ"));
    EXPECT_EQ(std::filesystem::file_size(root / "PRJ/FactoryReset.PRJ"), factorySize);
    // Opening a missing file returns false, yet the session's project path is still set to it.
    EXPECT_FALSE(OpenProjectFile(session, Root() + "PRJ/GONE.PRJ"));
    EXPECT_EQ(session.ProjectFile(), Root() + "PRJ/GONE.PRJ");
}

}  // namespace
}  // namespace ridgeline
