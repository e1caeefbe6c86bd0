#include "util/recent_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "util/settings_store.h"
#include "support/scratch_dir.h"
#include "support/scripted_ui.h"

namespace ridgeline {
namespace {

using Paths = std::vector<std::string>;

TEST(UtilRecentFiles, MostRecentFirstEachOnceAtMostEight) {
    MemorySettingsStore store;
    RecentFiles list(store, "RecentProjects");
    EXPECT_TRUE(list.Entries().empty());
    for (const char* p : {"/d/A.PRJ", "/d/B.PRJ", "/d/C.PRJ"}) list.Add(p);
    EXPECT_EQ(list.Entries(), (Paths{"/d/C.PRJ", "/d/B.PRJ", "/d/A.PRJ"}));
    // Used again: moves to the front, not listed twice (also when written with the other separator).
    list.Add("\\d\\A.PRJ");
    EXPECT_EQ(list.Entries(), (Paths{"\\d\\A.PRJ", "/d/C.PRJ", "/d/B.PRJ"}));
    list.Add("   ");
    EXPECT_EQ(list.Entries().size(), 3u);
    // The ninth file pushes the oldest off.
    for (int n = 1; n <= 6; ++n) list.Add("/d/N" + std::to_string(n) + ".PRJ");
    Paths expected{"/d/N6.PRJ", "/d/N5.PRJ", "/d/N4.PRJ", "/d/N3.PRJ", "/d/N2.PRJ", "/d/N1.PRJ", "\\d\\A.PRJ", "/d/C.PRJ"};
    EXPECT_EQ(list.Entries(), expected);
    list.Remove("/d/N3.PRJ");
    expected.erase(expected.begin() + 3);
    EXPECT_EQ(list.Entries(), expected);
}

// The lists live in the settings store: a store read back from its file gives the same lists, the two
// lists do not mix, and what a hand-edited store holds twice or blank is shown once.
TEST(UtilRecentFiles, KeptInTheSettingsStoreApartFromEachOther) {
    testing::ScratchDir dir;
    const std::string file = dir.Path("settings.txt");
    {
        FileSettingsStore store(file);
        RecentFiles(store, "RecentProjects").Add("/d/P.PRJ");
        RecentFiles(store, "RecentLobeFiles").Add("/d/L1.LBF");
        RecentFiles(store, "RecentLobeFiles").Add("/d/L2.LBF");
    }
    FileSettingsStore store(file);
    EXPECT_EQ(RecentFiles(store, "RecentProjects").Entries(), Paths{"/d/P.PRJ"});
    EXPECT_EQ(RecentFiles(store, "RecentLobeFiles").Entries(), (Paths{"/d/L2.LBF", "/d/L1.LBF"}));

    const std::string key = std::string(kSettingsKey) + "\\RecentLobeFiles";
    store.Set(key, "File3", std::string("/d/L2.LBF"));
    store.Set(key, "File4", std::string(""));
    store.Set(key, "File5", 7);
    store.Set(key, "File6", std::string("/d/L6.LBF"));
    EXPECT_EQ(RecentFiles(store, "RecentLobeFiles").Entries(), (Paths{"/d/L2.LBF", "/d/L1.LBF", "/d/L6.LBF"}));
}

// A chosen entry whose file has gone is said so and leaves the list; one that is there opens.
TEST(UtilRecentFiles, AChosenMissingFileIsReportedAndDropped) {
    testing::ScratchDir dir;
    const std::string here = dir.Path("HERE.LBF");
    const std::string gone = dir.Path("GONE.LBF");
    std::ofstream(here) << "x";
    MemorySettingsStore store;
    testing::ScriptedUi ui;
    RecentFiles list(store, "RecentLobeFiles");
    list.Add(gone);
    list.Add(here);
    EXPECT_TRUE(list.CheckChosen(here, "lobe data file", ui));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(list.CheckChosen(gone, "lobe data file", ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("lobe data file " + gone + " is no longer there"), std::string::npos);
    EXPECT_EQ(list.Entries(), Paths{here});
}

}  // namespace
}  // namespace ridgeline
