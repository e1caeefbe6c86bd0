/*
 * Tests the INI layer: IniFile reads a text into sections, gives a section as normalised
 * "key=value" lines, replaces sections while keeping the rest of the text, and saves without
 * damaging the old file on failure. IniSection looks keys up in those lines, and the value parsers
 * read text written with either a dot or a comma as decimal separator. Section takes an optional
 * character limit that drops lines which do not fit whole.
 */
#include "storage/ini_sections.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "storage/ini_values.h"
#include "util/error_trace.h"
#include "util/file_io.h"

namespace ridgeline {
namespace {

TEST(IniSections, SectionLinesAreNormalisedAndKeysMatchExactly) {
    // Section names match regardless of case; spaces around key, "=" and value are trimmed while
    // inner ones stay ("Line Step"), blank lines are skipped, and CRLF and LF lines both work.
    IniFile f(
        "; written by hand\r\n"
        "[GRAPH PARAMETERS]\r\n"
        "  Metric   =   -1  \r\n"
        "\r\n"
        "Line Step = 1,5\r\n"
        "Line Step = 7\r\n"
        "metric = 0\r\n"
        "[OTHER]\n"
        "a=b\n");
    EXPECT_EQ(f.Section("graph parameters"), (IniSectionLines{"Metric=-1", "Line Step=1,5", "Line Step=7", "metric=0"}));
    IniSection s(f.Section("GRAPH PARAMETERS"));
    EXPECT_EQ(s.Get("Metric"), "-1");
    EXPECT_EQ(s.Get("metric"), "0");       // keys are matched exactly, case included
    EXPECT_EQ(s.Get("Line Step"), "1,5");  // the first of two equal keys counts
    EXPECT_FALSE(s.Get("Metric ").has_value());
    // A missing section gives no lines rather than an error.
    EXPECT_TRUE(f.Section("MISSING").empty());
}

TEST(IniSections, ParsingStopsAtTheFirstLineWithoutEquals) {
    // A line with no "=" or with nothing before it ends the section, so "b" after it is never
    // seen.
    for (const char* stopper : {"just text", "=value without key"}) {
        IniFile f(std::string("[S]\na = 1\n") + stopper + "\nb = 2\n");
        IniSection s(f.Section("S"));
        EXPECT_EQ(s.Get("a"), "1") << stopper;
        EXPECT_FALSE(s.Has("b")) << stopper;
    }
}

TEST(IniSections, ALineThatDoesNotFitTheLimitIsLeftOffWhole) {
    // "k1=11" and "k2=22" take 6 characters each with their terminators, plus one for the end.
    IniFile f("[S]\nk1 = 11\nk2 = 22\nMate = 12\n");
    EXPECT_EQ(f.Section("S", 13), (IniSectionLines{"k1=11", "k2=22"}));
    EXPECT_EQ(f.Section("S", 12), (IniSectionLines{"k1=11"}));
    // A limit that ends inside "Mate=12" must not give "Mate=1".
    EXPECT_EQ(f.Section("S", 20), (IniSectionLines{"k1=11", "k2=22"}));
    // Adding "Mate=12" costs 7 + 1 = 8 more, 13 + 8 = 21, so it appears only from a limit of 21
    // up.
    EXPECT_EQ(f.Section("S", 21), (IniSectionLines{"k1=11", "k2=22", "Mate=12"}));
}

TEST(IniSections, ReplacingASectionKeepsEverythingElse) {
    IniFile f("top comment\r\n[A]\r\nx = 1\r\n\r\n[Foreign]\r\nkeep = me\r\n\r\n[B]\r\ny = 2\r\n");
    // "a" replaces section [A] in place, keeping its spelled header, the top comment and the
    // unknown [Foreign] section; a section not present, like C, is appended at the end.
    f.ReplaceSection("a", {"x = 5", "z = 6"});
    f.ReplaceSection("C", {"new = 1"});
    EXPECT_EQ(f.Text(),
              "top comment\r\n[A]\r\nx = 5\r\nz = 6\r\n\r\n[Foreign]\r\nkeep = me\r\n\r\n[B]\r\ny = 2\r\n\r\n"
              "[C]\r\nnew = 1\r\n\r\n");
    // An empty file gets sections one after another with a blank line between them.
    IniFile g;
    g.ReplaceSection("ONE", {"a = 1"});
    g.ReplaceSection("TWO", {"b = 2"});
    EXPECT_EQ(g.Text(), "[ONE]\r\na = 1\r\n\r\n[TWO]\r\nb = 2\r\n\r\n");
    // Text written by ReplaceSection parses back to the same text.
    EXPECT_EQ(IniFile(g.Text()).Text(), g.Text());
}

TEST(IniSections, AFailedSaveLeavesTheOldFile) {
    auto path = (std::filesystem::temp_directory_path() / ("rl_ini_" + std::to_string(::getpid()) + ".PRJ")).string();
    IniFile f;
    f.ReplaceSection("S", {"a = 1"});
    // The first save creates the file that the failing save must then leave alone.
    ASSERT_TRUE(f.Save(path));
    f.ReplaceSection("S", {"a = 2"});
    // The hook makes every write fail; it is reset straight after so later saves and tests write
    // normally.
    SetWriteFaultHook([](const std::string&) { return false; });
    EXPECT_FALSE(f.Save(path));
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(IniSection(IniFile::Load(path)->Section("S")).Get("a"), "1");
    // Loading a path that does not exist gives an empty optional.
    EXPECT_FALSE(IniFile::Load(path + ".missing").has_value());
    std::filesystem::remove(path);
}

TEST(IniValues, KindsReadWithEitherSeparator) {
    struct Case {
        const char* text;
        bool flag;
        std::int32_t longValue;
        float floatValue;
    } cases[] = {
        {"-1", true, -1, -1},         {"0", false, 0, 0},          {"abc", false, 0, 0},
        {"1,5", true, 1, 1.5f},       {" 1.5 ", true, 1, 1.5f},    {"1E-05", true, 0, 1e-5f},
        {"12632256", true, 12632256, 12632256}, {"0x10", false, 0, 0}, {"inf", false, 0, 0},
        {"-0,25abc", true, 0, -0.25f}, {"1e999", true, 2147483647, 3.402823e38f}, {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseIniFlag(c.text), c.flag) << c.text;
        EXPECT_EQ(ParseIniLong(c.text), c.longValue) << c.text;
        EXPECT_FLOAT_EQ(ParseIniFloat(c.text), c.floatValue) << c.text;
    }
}

TEST(IniValues, ShortsTakeTheWholePartAndRefuseText) {
    struct Case {
        const char* text;
        int value;   // when error is 0
        int error;   // RidgelineError number
    } cases[] = {
        {"12", 12, 0},   {"12.7", 12, 0}, {"-5", -5, 0},  {"1,9", 1, 0},   {" 3 ", 3, 0},  {"-32768", -32768, 0},
        {"abc", 0, 13},  {"", 0, 13},     {"12abc", 0, 13}, {"40000", 0, 6}, {"-1e9", 0, 6},
    };
    for (const auto& c : cases) {
        if (c.error == 0) {
            EXPECT_EQ(ParseIniShort(c.text), c.value) << c.text;
            continue;
        }
        try {
            ParseIniShort(c.text);
            ADD_FAILURE() << c.text << " did not raise";
        } catch (const RidgelineError& e) {
            EXPECT_EQ(e.Number(), c.error) << c.text;
        }
    }
}

TEST(IniValues, FloatsWriteShortestAndReadBack) {
    // Each value is written as the shortest text that reads back to the same float, using only the
    // separator asked for; the default is a dot.
    for (float v : {1.5f, -0.01f, 0.003f, 1e-5f, 12632256.0f, 0.0f, -90.0f, 0.1f}) {
        for (char sep : {'.', ','}) {
            std::string text = FormatIniFloat(v, sep);
            EXPECT_EQ(ParseIniFloat(text), v) << text;
            EXPECT_EQ(text.find(sep == '.' ? ',' : '.'), std::string::npos) << text;
        }
    }
    EXPECT_EQ(FormatIniFloat(1.5f, ','), "1,5");
    EXPECT_EQ(FormatIniFloat(-0.01f), "-0.01");
    // Flags are written as -1 for true and 0 for false, the forms ParseIniFlag reads back.
    EXPECT_EQ(FormatIniFlag(true), "-1");
    EXPECT_EQ(FormatIniFlag(false), "0");
}

}  // namespace
}  // namespace ridgeline
