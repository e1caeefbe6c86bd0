/*
 * Checks the settings helpers against an in-memory store and a file-backed store. Typed reads fall
 * back to their defaults when a value is missing or stored as the other kind. Encoder options go
 * out and come back through one call that takes a read or write flag. A file store keeps its
 * values across a reopen, and the data folder layout is built under a chosen root and created on
 * disk.
 */
#include "util/settings_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "util/data_folders.h"

namespace ridgeline {
namespace {

TEST(UtilSettings, DefaultsWhenMissingOrOfAnotherKind) {
    MemorySettingsStore s;
    auto p = ReadMainWindowPlacement(s);
    EXPECT_EQ(p.Left, 300);
    EXPECT_EQ(p.Top, 300);
    EXPECT_EQ(p.Width, 7000);
    EXPECT_EQ(p.Height, 5000);
    EXPECT_EQ(ReadRegistryText(s, "HelpFile", "RdglEN.hlp"), "RdglEN.hlp");
    // A text where a number is expected (and the reverse) reads as the default.
    s.Set(kSettingsKey, "Mode", std::string("1"));
    EXPECT_EQ(ReadRegistryLong(s, "Mode", 0), 0);
    s.Set(kSettingsKey, "ProjectFile", 7);
    EXPECT_EQ(ReadRegistryText(s, "ProjectFile", ""), "");
    // Texts are cut at a NUL and trimmed of trailing blanks.
    s.Set(kSettingsKey, "HelpFile", std::string("RdglES.hlp  \0junk", 17));
    EXPECT_EQ(ReadRegistryText(s, "HelpFile", "RdglEN.hlp"), "RdglES.hlp");
    // Deleting the whole key returns 0 and removes every value under it, so the read falls back to
    // its default again.
    EXPECT_EQ(DeleteRegistryKey(s, kSettingsKey), 0);
    EXPECT_EQ(ReadRegistryText(s, "HelpFile", "RdglEN.hlp"), "RdglEN.hlp");
}

TEST(UtilSettings, EncoderOptionsRoundTripWithTheWholeOffset) {
    MemorySettingsStore s;
    EncoderSettings enc;
    // A true flag reads the store into enc and false writes enc out; the round trip below uses
    // both directions.
    EncoderOptions(s, true, enc);
    EXPECT_EQ(enc, EncoderSettings{});  // documented defaults
    s.Set(kSettingsKey, "LOff", std::string("2.7"));
    // A stored N under TRRFwd reads back as a reversed tracer rotary, the opposite of the stored
    // word.
    s.Set(kSettingsKey, "TRRFwd", std::string("N"));
    // The text 3.9 reads back as 3, so the value is cut to a whole number, not rounded.
    s.Set(kSettingsKey, "RotaryEncoder", std::string("3.9"));
    EncoderOptions(s, true, enc);
    EXPECT_FLOAT_EQ(enc.LinearOffset, 2.7f) << "the offset's fraction is kept";
    EXPECT_TRUE(enc.TracerRotaryReversed);
    EXPECT_EQ(enc.RotaryEncoder, 3);

    EncoderSettings out{2, 1, false, true, 4, 5, true, -3.0f};
    MemorySettingsStore t;
    EncoderOptions(t, false, out);
    // The flags are written as Y or N texts, so they read back through the text reader and not as
    // numbers.
    EXPECT_EQ(ReadRegistryText(t, "TRRFwd", ""), "N");
    EXPECT_EQ(ReadRegistryText(t, "TRUse", ""), "N");
    EXPECT_EQ(ReadRegistryText(t, "LOUse", ""), "Y");
    EncoderSettings back;
    EncoderOptions(t, true, back);
    EXPECT_EQ(back, out);
}

TEST(UtilSettings, FileStoreSurvivesReopen) {
    auto path = std::filesystem::temp_directory_path() / ("rl_settings_" + std::to_string(::getpid()));
    {
        FileSettingsStore s(path.string());
        WriteRegistryText(s, kSettingsKey, "ProjectFile", "/data/PRJ/LBF.PRJ");
        WriteRegistryLong(s, kSettingsKey, "Mode", 1);
        // The newline inside this value comes back as a blank, while the equals sign is kept.
        WriteRegistryText(s, kSettingsKey, "Odd", "a=b\nc");
    }
    FileSettingsStore s(path.string());
    EXPECT_EQ(ReadRegistryText(s, "ProjectFile", ""), "/data/PRJ/LBF.PRJ");
    EXPECT_EQ(ReadRegistryLong(s, "Mode", 0), 1);
    EXPECT_EQ(ReadRegistryText(s, "Odd", ""), "a=b c");
    std::filesystem::remove(path);
}

TEST(UtilDataFolders, LaysOutAndCreatesTheFolders) {
    auto root = std::filesystem::temp_directory_path() / ("rl_root_" + std::to_string(::getpid()));
    auto f = DataFolders::Under(root.string());
    // The LBF path ends with a separator and the FourStHead path does not.
    EXPECT_EQ(f.Lbf, root.string() + "/LBF/");
    EXPECT_EQ(f.FourStHead, root.string() + "/4stHEAD");
    ASSERT_TRUE(f.CreateMissing());
    for (const char* d : {"LBF", "LBF-OLD", "CT", "DrDr", "S96", "Tracer", "Spintron", "Quillon", "PRJ"})
        EXPECT_TRUE(std::filesystem::is_directory(root / d)) << d;
    EXPECT_TRUE(f.CreateMissing());  // a second run finds them all
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace ridgeline
