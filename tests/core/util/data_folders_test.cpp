/*
 * Checks the order in which DataFolders::DefaultRoot picks the data root from RIDGELINE_DATA, an
 * existing ~/RidgelineApp folder, XDG_DATA_HOME and HOME. ScopedEnvironment fixes all three
 * variables for each case and restores them afterwards. Meanwhile the test creates or removes the
 * legacy folder inside a temporary home, so the existence check sees a real directory.
 */
#include "util/data_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace ridgeline {
namespace {

namespace fs = std::filesystem;

// Sets the variables the data root depends on for one case and puts the old values back after it.
class ScopedEnvironment {
public:
    // Every name in kNames is saved and then either set or unset, so a variable that a case leaves
    // out of its map is absent rather than inherited from the test process.
    explicit ScopedEnvironment(const std::map<std::string, std::string>& values) {
        for (const char* name : kNames) {
            const char* old = std::getenv(name);
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
            const auto it = values.find(name);
            if (it == values.end())
                ::unsetenv(name);
            else
                ::setenv(name, it->second.c_str(), 1);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    static constexpr const char* kNames[] = {"RIDGELINE_DATA", "HOME", "XDG_DATA_HOME"};
    std::map<std::string, std::optional<std::string>> m_saved;
};

// Which data root each environment gives; the home folder is a real temporary folder so that the
// rule can look for an existing ~/RidgelineApp.
TEST(UtilDataFolders, DefaultRootFollowsTheEnvironment) {
    // The process id keeps this temporary home apart from those of other test processes running at
    // the same time.
    const fs::path home = fs::temp_directory_path() / ("rl_home_" + std::to_string(::getpid()));
    fs::create_directories(home);
    const std::string h = home.string();
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        bool legacyFolder;  // ~/RidgelineApp exists
        std::string expected;
    };
    // The precedence these cases trace: a nonempty RIDGELINE_DATA, then an existing legacy folder,
    // then an absolute XDG_DATA_HOME plus /ridgeline, then HOME/.local/share/ridgeline, and
    // ./RidgelineApp when there is no HOME.
    const Case cases[] = {
        {"RIDGELINE_DATA wins over everything",
         {{"RIDGELINE_DATA", "/srv/cams"}, {"HOME", h}},
         true,
         "/srv/cams"},
        {"an existing ~/RidgelineApp stays the root",
         {{"HOME", h}, {"XDG_DATA_HOME", "/x/share"}},
         true,
         h + "/RidgelineApp"},
        {"new installation: XDG_DATA_HOME",
         {{"HOME", h}, {"XDG_DATA_HOME", "/x/share"}},
         false,
         "/x/share/ridgeline"},
        {"new installation: XDG default", {{"HOME", h}}, false, h + "/.local/share/ridgeline"},
        {"a relative XDG_DATA_HOME is ignored",
         {{"HOME", h}, {"XDG_DATA_HOME", "rel/share"}},
         false,
         h + "/.local/share/ridgeline"},
        {"an empty RIDGELINE_DATA counts as unset",
         {{"RIDGELINE_DATA", ""}, {"HOME", h}},
         false,
         h + "/.local/share/ridgeline"},
        {"no HOME at all", {}, false, "./RidgelineApp"},
    };
    for (const Case& c : cases) {
        // Removed before each case so that a legacy folder made for one case cannot decide the
        // next.
        fs::remove_all(home / "RidgelineApp");
        if (c.legacyFolder) fs::create_directories(home / "RidgelineApp");
        ScopedEnvironment env(c.env);
        EXPECT_EQ(DataFolders::DefaultRoot(), c.expected) << c.what;
    }
    // A plain file named RidgelineApp is not a data root.
    fs::remove_all(home / "RidgelineApp");
    // An empty regular file takes the legacy folder's name; the root must still fall back to the
    // XDG default, because only a directory counts.
    std::fclose(std::fopen((home / "RidgelineApp").c_str(), "w"));
    {
        ScopedEnvironment env({{"HOME", h}});
        EXPECT_EQ(DataFolders::DefaultRoot(), h + "/.local/share/ridgeline");
    }
    fs::remove_all(home);
}

}  // namespace
}  // namespace ridgeline
