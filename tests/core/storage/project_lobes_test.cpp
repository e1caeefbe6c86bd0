/*
 * Checks how LoadProjectLobes turns a project's stored lobe entries into the list of lobes that
 * actually open. Each entry's Mate is a 1-based position in that list, with 0 for none, and the
 * project's Reference is likewise a 1-based position. When loads fail, both are remapped to where
 * their targets end up, or to 0 when the target is gone. The loader callback decides success for
 * each entry. Entries with no file, shaft or lobe number never reach it, unless they are Spintron
 * files.
 */
#include <gtest/gtest.h>

#include <set>

#include "support/project_test_print.h"
#include "storage/project_file.h"

namespace ridgeline {
namespace {

// Shaft and Lobe are set nonzero so the entry counts as naming a lobe; tests zero them to make an
// entry unusable.
ProjectLobeEntry Entry(std::string file, int mate, bool ref = false) {
    ProjectLobeEntry e;
    e.File = std::move(file);
    e.Shaft = 1;
    e.Lobe = 101;
    e.Mate = static_cast<std::int16_t>(mate);
    e.Reference = ref;
    return e;
}

struct LoadCase {
    const char* name;
    ProjectLobeList entries;
    std::set<std::string> missing;   // files whose load fails
    std::vector<std::string> files;  // files that end up open, in order
    std::vector<int> mates;
    // Expected 1-based position of the reference lobe after loading, 0 when none survives.
    int reference;
};

TEST(ProjectLobes, FailedLoadsRenumberTheMates) {
    // Trace of the first case: a points at mate 3, which is c. With b gone, c moves to position 2,
    // so a's mate becomes 2, while c's mate 2 was b and becomes 0.
    const LoadCase cases[] = {
        {"second of three missing: mate 3 becomes 2, mate 2 becomes 0",
         {Entry("a.LBF", 3), Entry("b.LBF", 1), Entry("c.LBF", 2)}, {"b.LBF"}, {"a.LBF", "c.LBF"}, {2, 0}, 0},
        {"first missing: everything moves down",
         {Entry("a.LBF", 2), Entry("b.LBF", 3), Entry("c.LBF", 2)}, {"a.LBF"}, {"b.LBF", "c.LBF"}, {2, 1}, 0},
        {"nothing missing: mates as stored",
         {Entry("a.LBF", 2), Entry("b.LBF", 1), Entry("c.LBF", 0)}, {}, {"a.LBF", "b.LBF", "c.LBF"}, {2, 1, 0}, 0},
        {"two failures in a row",
         {Entry("a.LBF", 4), Entry("b.LBF", 4), Entry("c.LBF", 1), Entry("d.LBF", 1)}, {"b.LBF", "c.LBF"},
         {"a.LBF", "d.LBF"}, {2, 1}, 0},
        {"a mate beyond the list becomes 0", {Entry("a.LBF", 9), Entry("b.LBF", -1)}, {}, {"a.LBF", "b.LBF"}, {0, 0}, 0},
        {"reference restored at its new position",
         {Entry("a.LBF", 0), Entry("b.LBF", 0), Entry("c.LBF", 0, true)}, {"b.LBF"}, {"a.LBF", "c.LBF"}, {0, 0}, 2},
        {"reference on a lobe that failed: none", {Entry("a.LBF", 0, true), Entry("b.LBF", 0)}, {"a.LBF"}, {"b.LBF"},
         {0}, 0},
        {"two marked: the first opened counts",
         {Entry("a.LBF", 0, true), Entry("b.LBF", 0, true)}, {}, {"a.LBF", "b.LBF"}, {0, 0}, 1},
        {"everything missing", {Entry("a.LBF", 2), Entry("b.LBF", 1)}, {"a.LBF", "b.LBF"}, {}, {}, 0},
    };
    for (const LoadCase& c : cases) {
        auto loaded = LoadProjectLobes(c.entries, [&](const ProjectLobeEntry& e) { return !c.missing.count(e.File); });
        std::vector<std::string> files;
        std::vector<int> mates;
        int marked = 0;
        for (const auto& e : loaded.Lobes) {
            files.push_back(e.File);
            mates.push_back(e.Mate);
            marked += e.Reference;
        }
        EXPECT_EQ(files, c.files) << c.name;
        EXPECT_EQ(mates, c.mates) << c.name;
        EXPECT_EQ(loaded.Reference, c.reference) << c.name;
        // Only one surviving entry may keep its Reference flag, and none may when Reference is 0.
        EXPECT_EQ(marked, c.reference ? 1 : 0) << c.name;
    }
}

TEST(ProjectLobes, EntriesThatNameNoLobeCountAsFailedLoads) {
    ProjectLobeEntry blank = Entry("", 0);
    ProjectLobeEntry noShaft = Entry("x.LBF", 0);
    noShaft.Shaft = 0;
    ProjectLobeEntry noLobe = Entry("x.LBF", 0);
    noLobe.Lobe = 0;
    ProjectLobeEntry csv = Entry("run.csv", 5);  // a Spintron file needs no shaft or lobe number
    csv.Shaft = csv.Lobe = 0;
    csv.Rpm = 6500;
    ProjectLobeEntry last = Entry("ok.LBF", 4);

    std::vector<std::string> asked;
    auto loaded = LoadProjectLobes({blank, noShaft, noLobe, csv, last}, [&](const ProjectLobeEntry& e) {
        asked.push_back(e.File);
        return true;
    });
    // The loader is asked only for entries that name a lobe, so the three unusable ones are
    // dropped before loading and renumbered exactly like failed loads.
    EXPECT_EQ(asked, (std::vector<std::string>{"run.csv", "ok.LBF"}));
    ASSERT_EQ(loaded.Lobes.size(), 2u);
    EXPECT_EQ(loaded.Lobes[0].Mate, 2);  // 5 pointed at ok.LBF, now at position 2
    EXPECT_EQ(loaded.Lobes[1].Mate, 1);  // 4 pointed at the Spintron entry, now at position 1
    EXPECT_TRUE(IsSpintronEntry(csv));
    EXPECT_TRUE(IsSpintronEntry(Entry("A.CsV", 0)));
    EXPECT_EQ(SpintronColumnName(6500), "6500 RPM");
}

}  // namespace
}  // namespace ridgeline
