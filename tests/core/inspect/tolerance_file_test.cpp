// The tolerance file: its text both ways, the bounds a hostile file meets, and the project's
// inspection section.

#include "inspect/tolerance_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "inspect/master_choice.h"
#include "storage/ini_sections.h"
#include "util/file_io.h"

namespace ridgeline {
namespace {

// Shop-style text: a comment line, a blank line, a lowercase "units mm" ending in CRLF, a trailing
// comment after a value, and zone limits written with and without a sign.
const char* const kShopBand =
    "RIDGELINE TOLERANCE 1\n"
    "# grinder line 3\n"
    "\n"
    "units mm\r\n"
    "PHASE 0.25\n"
    "VELOCITY 0.005   # per cam degree\n"
    "RUNOUT 0.02\n"
    "ZONE ANGLE -20 20 +0.05 -0.03\n"
    "ZONE LIFT% 0 100 0.0127 -0.0127\n";

TEST(ToleranceFile, ReadsAShopFile) {
    ToleranceBand band;
    ToleranceParseError error;
    // The parse error carries a line number and a message, and both are streamed so a failure
    // shows where parsing stopped.
    ASSERT_TRUE(ParseToleranceText(kShopBand, band, error)) << error.Line << ": " << error.Text;
    EXPECT_DOUBLE_EQ(band.PhaseLimit, 0.25);
    // VELOCITY and RUNOUT are lengths, so under mm they are held in inches: 0.005 mm becomes 0.005
    // / 25.4 in. PHASE is checked against 0.25 as written, so it is not scaled.
    EXPECT_DOUBLE_EQ(band.VelocityLimit, 0.005 / 25.4);
    EXPECT_DOUBLE_EQ(band.RunoutLimit, 0.02 / 25.4);
    ASSERT_EQ(band.Zones.size(), 2u);
    EXPECT_EQ(band.Zones[0].Kind, ZoneKind::Angle);
    // A zone's From is an angle and keeps its written value, while Upper is a length and is
    // divided by 25.4.
    EXPECT_DOUBLE_EQ(band.Zones[0].From, -20);
    EXPECT_DOUBLE_EQ(band.Zones[0].Upper, 0.05 / 25.4);
    // The LIFT% zone's -0.0127 mm divided by 25.4 gives exactly -0.0005 in.
    EXPECT_DOUBLE_EQ(band.Zones[1].Lower, -0.0005);
}

TEST(ToleranceFile, RoundTripsByteForByte) {
    const auto dir = std::filesystem::temp_directory_path() / "ridgeline_tol_test";
    std::filesystem::create_directories(dir);
    // Both the inch and the millimetre forms are written and read back, with SCOPED_TRACE naming
    // the unit of any failing pass.
    for (bool metric : {false, true}) {
        SCOPED_TRACE(metric ? "mm" : "in");
        const std::string path = (dir / (metric ? "MM.TOL" : "IN.TOL")).string();
        ToleranceBand band = DefaultToleranceBand();
        band.Zones.push_back({ZoneKind::Angle, -12.5, 30, 0.00125, -0.0004});
        ASSERT_EQ(WriteToleranceFile(path, band, metric), kTolOk);
        ToleranceBand read;
        ToleranceParseError error;
        ASSERT_EQ(ReadToleranceFile(path, read, error), kTolOk) << error.Text;
        ASSERT_EQ(read.Zones.size(), band.Zones.size());
        for (std::size_t i = 0; i < band.Zones.size(); ++i) {
            // Limits are compared within 1e-9 because they pass through decimal text and, in mm, a
            // division by 25.4. From is compared exactly.
            EXPECT_NEAR(read.Zones[i].Upper, band.Zones[i].Upper, 1e-9);
            EXPECT_NEAR(read.Zones[i].Lower, band.Zones[i].Lower, 1e-9);
            EXPECT_EQ(read.Zones[i].From, band.Zones[i].From);
        }
        // Formatting the read band, parsing that text and formatting again must give the same
        // string, so the text form is stable after one pass.
        const std::string first = FormatToleranceText(read, metric);
        ToleranceBand again;
        ASSERT_TRUE(ParseToleranceText(first, again, error));
        EXPECT_EQ(FormatToleranceText(again, metric), first);
        const auto bytes = ReadWholeFile(path);
        ASSERT_TRUE(bytes.has_value());
        // The file on disk must equal, byte for byte, the text formatted from the band read back
        // from it.
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), first);
    }
    ToleranceBand untouched = DefaultToleranceBand();
    ToleranceParseError error;
    // A missing file returns kTolFailed and leaves the caller's band exactly as it was passed in.
    EXPECT_EQ(ReadToleranceFile((dir / "MISSING.TOL").string(), untouched, error), kTolFailed);
    EXPECT_EQ(untouched, DefaultToleranceBand());
    std::filesystem::remove_all(dir);
}

// Every bad text must fail, report the 1-based line it stopped on (0 for empty text), give a
// non-empty message and leave the band untouched.
TEST(ToleranceFile, RejectsBadFilesWithTheLine) {
    const std::string head = "RIDGELINE TOLERANCE 1\n";
    struct Case {
        const char* name;
        std::string text;
        int line;
    } cases[] = {
        {"empty", "", 0},
        {"no header", "PHASE 1\n", 1},
        {"other version", "RIDGELINE TOLERANCE 2\n", 1},
        {"unknown keyword", head + "SPEED 3\n", 2},
        {"not a number", head + "PHASE 0.5x\n", 2},
        {"not finite", head + "RUNOUT inf\n", 2},
        {"nan", head + "RUNOUT nan\n", 2},
        {"missing number", head + "ZONE LIFT% 0 5 0.001\n", 2},
        {"extra number", head + "PHASE 1 2\n", 2},
        {"zone kind", head + "ZONE NOSE 0 5 0.001 -0.001\n", 2},
        {"units late", head + "RUNOUT 0.001\nUNITS MM\n", 3},
        {"units unknown", head + "UNITS FT\n", 2},
        {"long line", head + "# " + std::string(300, 'x') + "\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToleranceBand band = DefaultToleranceBand();
        ToleranceParseError error;
        EXPECT_FALSE(ParseToleranceText(c.text, band, error));
        EXPECT_EQ(error.Line, c.line) << error.Text;
        EXPECT_FALSE(error.Text.empty());
        EXPECT_EQ(band, DefaultToleranceBand());
    }
    std::string many = head;
    for (int i = 0; i < 33; ++i) many += "ZONE LIFT% 0 100 0.001 -0.001\n";
    ToleranceBand band;
    ToleranceParseError error;
    EXPECT_FALSE(ParseToleranceText(many, band, error));
    EXPECT_EQ(error.Line, 34);
    // Blank lines are otherwise accepted, so this text is refused on its size alone: the header
    // plus kMaxToleranceFileBytes newlines.
    EXPECT_FALSE(ParseToleranceText(head + std::string(kMaxToleranceFileBytes, '\n'), band, error));
}

// Each range rule is tried one at a time, and the exact message and line are checked for each.
TEST(ToleranceFile, EachRangeRuleNamesItsLineAndItsRule) {
    // Every value in range on the lines before; the bad line last, so its number is known.
    const std::string head = "RIDGELINE TOLERANCE 1\nUNITS IN\nZONE LIFT% 0 5 0.0005 -0.0005\n";
    struct Case {
        std::string line;
        const char* message;
    } cases[] = {
        {"ZONE LIFT% 0 5 1.5 -0.001", "a zone's limits must be at most 1 in (25.4 mm) either way"},
        {"ZONE ANGLE -5 5 0.001 -1.2", "a zone's limits must be at most 1 in (25.4 mm) either way"},
        {"ZONE LIFT% 0 5 -0.001 0.001", "a zone's lower limit must not be above its upper limit"},
        {"ZONE LIFT% 0 120 0.001 -0.001", "a LIFT% zone must lie within 0..100 percent"},
        {"ZONE LIFT% -1 50 0.001 -0.001", "a LIFT% zone must lie within 0..100 percent"},
        {"ZONE ANGLE -190 20 0.001 -0.001", "an ANGLE zone must lie within -180..180 degrees"},
        {"ZONE ANGLE 20 -20 0.001 -0.001", "a zone's first value must not be above its last"},
        {"ZONE LIFT% 60 40 0.001 -0.001", "a zone's first value must not be above its last"},
        {"PHASE -1", "PHASE must not be negative"},
        {"PHASE 200", "PHASE must be at most 180 degrees"},
        {"RUNOUT 3", "RUNOUT must be at most 1 in (25.4 mm)"},
        {"VELOCITY -0.001", "VELOCITY must not be negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ToleranceBand band = DefaultToleranceBand();
        ToleranceParseError error;
        EXPECT_FALSE(ParseToleranceText(head + c.line + "\nPHASE 1\n", band, error));
        EXPECT_EQ(error.Line, 4);
        EXPECT_EQ(error.Text, c.message);
        EXPECT_EQ(band, DefaultToleranceBand());
    }
    // In millimetres the limit is the same inch: 25 mm passes, 26 mm does not.
    ToleranceBand band;
    ToleranceParseError error;
    EXPECT_TRUE(ParseToleranceText("RIDGELINE TOLERANCE 1\nUNITS MM\nRUNOUT 25\n", band, error)) << error.Text;
    EXPECT_FALSE(ParseToleranceText("RIDGELINE TOLERANCE 1\nUNITS MM\nRUNOUT 26\n", band, error));
    EXPECT_EQ(error.Line, 3);
}

TEST(InspectionSection, MastersAndBandLiveInTheProject) {
    MasterChoice choice;
    choice.Intake = LobeKey{"C:\\CAMS\\MASTER.LBF", 1, 3, 0};
    choice.Exhaust = LobeKey{"/data/LBF/MASTER.LBF", 1, -3, 0};
    const LobeKey odd{"/data/LBF/BATCH7.LBF", 1, 5, 0};
    const LobeKey spintron{"/data/Spintron/RUN.CSV", 0, 0, 6500};
    // A per-lobe setting overrides the intake and exhaust masters only for that exact key.
    choice.SetForLobe(odd, spintron);

    EXPECT_EQ(choice.MasterOf(odd), spintron);
    // Without a per-lobe setting, a positive third key field falls back to Intake, a negative one
    // to Exhaust, and zero has no master.
    EXPECT_EQ(choice.MasterOf({"/data/LBF/BATCH7.LBF", 1, 2, 0}), choice.Intake);
    EXPECT_EQ(choice.MasterOf({"/data/LBF/BATCH7.LBF", 1, -2, 0}), choice.Exhaust);
    EXPECT_EQ(choice.MasterOf({"/data/LBF/BATCH7.LBF", 1, 0, 0}), std::nullopt);

    ToleranceBand band = DefaultToleranceBand();
    band.PhaseLimit = 0.3;
    band.Zones.push_back({ZoneKind::Angle, -5, 5, 0.003, -0.002});
    IniFile file("[IDENTIFICATION]\r\nPurpose = Ridgeline Project File\r\n");
    // The section is written into an INI that already holds IDENTIFICATION and is reread from its
    // text, so both the round trip and the neighbouring section are checked.
    WriteInspectionSection(file, choice, band);
    const IniFile reread(file.Text());
    MasterChoice readChoice;
    ToleranceBand readBand;
    ASSERT_TRUE(ReadInspectionSection(reread, readChoice, readBand));
    EXPECT_EQ(readChoice, choice);
    // Bands are compared through their inch text, which is exactly what the file would store.
    EXPECT_EQ(FormatToleranceText(readBand, false), FormatToleranceText(band, false));
    EXPECT_TRUE(reread.HasSection("IDENTIFICATION"));

    // Choosing none for a lobe hands it back to the intake master.
    choice.SetForLobe(odd, std::nullopt);
    EXPECT_EQ(choice.MasterOf(odd), choice.Intake);

    // No section: no masters, the default band.
    ASSERT_TRUE(ReadInspectionSection(IniFile(""), readChoice, readBand));
    EXPECT_EQ(readChoice, MasterChoice{});
    EXPECT_EQ(readBand, DefaultToleranceBand());
    // A key string with no field separators does not parse.
    EXPECT_EQ(ParseLobeKey("nofields"), std::nullopt);

    // On disk, beside the project's own sections.
    const auto dir = std::filesystem::temp_directory_path() / "ridgeline_inspection_section";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "P.PRJ").string();
    ASSERT_TRUE(
        WriteFileAtomically(path, std::string("[IDENTIFICATION]\r\nPurpose = Ridgeline Project File\r\n")));
    // WriteInspectionToProject rewrites the project file on disk, and the check below confirms
    // IDENTIFICATION survives the rewrite.
    ASSERT_TRUE(WriteInspectionToProject(path, choice, band));
    ASSERT_TRUE(ReadInspectionFromProject(path, readChoice, readBand));
    EXPECT_EQ(readChoice, choice);
    EXPECT_TRUE(IniFile::Load(path)->HasSection("IDENTIFICATION"));
    // A project file that does not exist reads as success with no masters, the same as a missing
    // section.
    ASSERT_TRUE(ReadInspectionFromProject((dir / "NONE.PRJ").string(), readChoice, readBand));
    EXPECT_EQ(readChoice, MasterChoice{});
    std::filesystem::remove_all(dir);
    // A key whose path field is empty does not parse even when its numeric fields are present.
    EXPECT_EQ(ParseLobeKey(":1:2:0"), std::nullopt);
}

}  // namespace
}  // namespace ridgeline
