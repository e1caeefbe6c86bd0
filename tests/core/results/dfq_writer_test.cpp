// The DFQ file read back by a reader written here from the format's public description: lines of
// "K<4 digits>[/<characteristic>] <value>" ended by CR LF in Latin-1; K0100 the number of
// characteristics; part fields K1xxx; characteristic fields K2xxx/i; value fields K0xxx/i, one
// group per measured value in the order written.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>

#include "results/dfq_writer.h"
#include "support/comma_locale.h"

namespace ridgeline {
namespace {

// Holds one parsed DFQ file: part fields keyed by name, characteristic fields keyed by
// characteristic number, and value groups kept in file order for each characteristic.
struct DfqFile {
    std::map<std::string, std::string> Part;                       // K1001 -> text
    std::map<int, std::map<std::string, std::string>> Chars;        // i -> K2xxx -> text
    std::map<int, std::vector<std::map<std::string, std::string>>> Values;  // i -> value groups (K0001 starts one)
    // Stays -1 when the file has no K0100 line, so a missing count fails the equality check rather
    // than looking like zero.
    int Count = -1;
};

// Splits the bytes at each CR LF and sorts every line into a DfqFile by its key, throwing on
// anything that breaks the line format, so a test that gets a result also knows the file's
// structure held.
DfqFile ReadDfq(const std::string& bytes) {
    DfqFile f;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        // Trailing bytes after the last CR LF count as a broken line, not as a final field.
        if (end == std::string::npos) throw std::runtime_error("a line without CR LF at byte " + std::to_string(at));
        const std::string line = bytes.substr(at, end - at);
        at = end + 2;
        // Only bytes below 0x20 and DEL are refused; bytes 0x80 to 0xFF pass, so Latin-1 letters
        // such as 0xFC stay legal.
        for (unsigned char c : line)
            if (c < 0x20 || c == 0x7F) throw std::runtime_error("a control character in \"" + line + "\"");
        // Six is the shortest valid line: "K", four digits, a blank and at least one value byte.
        if (line.size() < 6 || line[0] != 'K') throw std::runtime_error("not a K field: \"" + line + "\"");
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) throw std::runtime_error("a field without value: \"" + line + "\"");
        std::string key = line.substr(0, blank);
        const std::string value = line.substr(blank + 1);
        int index = 0;
        // Part fields carry no "/i" and so keep index 0; "K2002/3" gives index 3 and key "K2002".
        if (const std::size_t slash = key.find('/'); slash != std::string::npos) {
            index = std::stoi(key.substr(slash + 1));
            key = key.substr(0, slash);
        }
        // Checked after the index is cut off, so "K0001/12" still passes as the five-character
        // "K0001".
        if (key.size() != 5) throw std::runtime_error("a key of the wrong length: " + key);
        // K0100 has to be tested before the key[1] == '0' branch, or the count would be filed as a
        // value field.
        if (key == "K0100") f.Count = std::stoi(value);
        else if (key[1] == '1') f.Part[key] = value;
        else if (key[1] == '2') f.Chars[index][key] = value;
        else if (key == "K0001") f.Values[index].push_back({{key, value}});
        else if (key[1] == '0') {
            // A value field such as K0004/1 joins the group most recently opened for the same
            // index; one without a preceding K0001 is a format error.
            if (f.Values[index].empty()) throw std::runtime_error(key + " before any K0001");
            f.Values[index].back()[key] = value;
        }
    }
    return f;
}

// Reads a number only if stod consumes the whole text and the text has no comma: "0,4" stops after
// "0" with used 1 of 3 and throws.
double Num(const std::string& text) {
    // The format has a decimal point; this test runs in the C locale, where stod reads one.
    std::size_t used = 0;
    const double v = std::stod(text, &used);
    if (used != text.size() || text.find(',') != std::string::npos) throw std::runtime_error("not a number: " + text);
    return v;
}

// Builds a set with two lobes holding three figures in all, so every written file has three
// characteristics; figure tuples are value, nominal, lower limit and upper limit, as the
// K2101/K2110/K2111 checks below show.
ResultSet Set(const std::string& part, const std::string& time, double lift) {
    ResultSet s;
    s.Time = time;
    s.Station = "stand-1";
    s.Operator = "Ilse";
    s.PartId = part;
    s.Batch = "B7";
    s.Gauge = "G1";
    s.SetupName = "4-cyl DOHC";
    ResultLobe& i1 = s.Lobes.emplace_back();
    i1.Shaft = 1;
    i1.Lobe = 1;
    i1.LobeId = "I1";
    i1.Figure(ResultFigure::MaxLift) = {lift, 0.4, 0.395, 0.405};
    i1.Figure(ResultFigure::PhaseError) = {-0.25, 0.0, -0.5, 0.5};
    ResultLobe& e1 = s.Lobes.emplace_back();
    e1.Shaft = 1;
    e1.Lobe = -1;
    e1.LobeId = "E1";
    // Only a value: the missing nominal and limits must lead to missing K2101 and K2111 lines, not
    // empty ones.
    e1.Figure(ResultFigure::Duration1) = {271.125, std::nullopt, std::nullopt, std::nullopt};
    return s;
}

TEST(DfqWriterTest, PartCharacteristicsLimitsAndEveryValueReadBack) {
    // The two times are not in date order, and values still come back in the order of the sets.
    const std::vector<ResultSet> sets = {Set("SN1", "2026-12-13T07:08:09Z", 0.4012345),
                                         Set("SN2", "2026-01-02T23:59:58Z", 0.3987654)};
    std::string error;
    // The description given in the options comes back as K1002, while the setup name becomes
    // K1001.
    const std::string bytes = WriteDfq(sets, {.Description = "intake camshaft"}, error);
    ASSERT_TRUE(error.empty()) << error;
    const DfqFile f = ReadDfq(bytes);

    EXPECT_EQ(f.Count, 3);
    EXPECT_EQ(f.Part.at("K1001"), "4-cyl DOHC");
    EXPECT_EQ(f.Part.at("K1002"), "intake camshaft");
    ASSERT_EQ(f.Chars.size(), 3u);
    EXPECT_EQ(f.Chars.at(1).at("K2002"), "I1 max lift");
    EXPECT_EQ(f.Chars.at(2).at("K2002"), "I1 phase error");
    EXPECT_EQ(f.Chars.at(3).at("K2002"), "E1 duration 1");
    // Units follow the figure: inches for lift, degrees for duration.
    EXPECT_EQ(f.Chars.at(1).at("K2142"), "in");
    EXPECT_EQ(f.Chars.at(3).at("K2142"), "deg");
    EXPECT_DOUBLE_EQ(Num(f.Chars.at(1).at("K2101")), 0.4);
    EXPECT_DOUBLE_EQ(Num(f.Chars.at(1).at("K2110")), 0.395);
    EXPECT_DOUBLE_EQ(Num(f.Chars.at(1).at("K2111")), 0.405);
    EXPECT_DOUBLE_EQ(Num(f.Chars.at(2).at("K2110")), -0.5);
    EXPECT_EQ(f.Chars.at(3).count("K2101"), 0u);  // no master value: no nominal
    EXPECT_EQ(f.Chars.at(3).count("K2111"), 0u);

    // One value group per set for each characteristic: two sets give two groups.
    for (int c = 1; c <= 3; ++c) ASSERT_EQ(f.Values.at(c).size(), 2u) << c;
    // The 6e-7 tolerance accepts the value rounded to six decimals: 0.4012345 may come back as
    // 0.401235, 5e-7 away.
    EXPECT_NEAR(Num(f.Values.at(1)[0].at("K0001")), 0.4012345, 6e-7);
    EXPECT_NEAR(Num(f.Values.at(1)[1].at("K0001")), 0.3987654, 6e-7);
    EXPECT_DOUBLE_EQ(Num(f.Values.at(2)[0].at("K0001")), -0.25);
    EXPECT_DOUBLE_EQ(Num(f.Values.at(3)[1].at("K0001")), 271.125);
    // The ISO UTC time becomes day.month.year/hours:minutes:seconds.
    EXPECT_EQ(f.Values.at(1)[0].at("K0004"), "13.12.2026/07:08:09");
    EXPECT_EQ(f.Values.at(3)[1].at("K0004"), "02.01.2026/23:59:58");
    // Each value group repeats the context of its own set; group 1 of characteristic 2 belongs to
    // SN2.
    const std::map<std::string, std::string> context = {
        {"K0006", "B7"}, {"K0008", "Ilse"}, {"K0010", "stand-1"}, {"K0012", "G1"}, {"K0014", "SN2"}};
    for (const auto& [key, value] : context) EXPECT_EQ(f.Values.at(2)[1].at(key), value) << key;
}

// Output has to be byte-identical whatever the thread's locale, so a comma decimal locale must not
// reach the number formatting.
TEST(DfqWriterTest, CommaLocaleWritesTheSameBytes) {
    const std::vector<ResultSet> sets = {Set("SN1", "2026-12-13T07:08:09Z", 0.4012345)};
    std::string error;
    // Written before the locale changes, as the reference bytes.
    const std::string plain = WriteDfq(sets, {}, error);
    std::string why;
    const locale_t comma = test_support::CommaDecimalLocale(&why);
    // Hosts without a comma-decimal locale skip rather than fail.
    if (!comma) GTEST_SKIP() << why;
    // The previous locale returns when scoped leaves the test.
    test_support::ScopedThreadLocale scoped(comma);
    EXPECT_EQ(WriteDfq(sets, {}, error), plain);
}

// Each case puts one bad operator name into a set; the cases also cut a 50-character part id and
// strip a newline from the setup name.
TEST(DfqWriterTest, BadTextFieldsAreCleanedAndCutNeverBreakingTheFile) {
    const struct {
        const char* Name;
        std::string Operator;
        std::string Expected;  // Latin-1 bytes
    } cases[] = {
        {"line break trying to add a value", "Ilse\r\nK0001/1 999", "IlseK0001/1 999"},
        {"tab and bell", "a\tb\ac", "abc"},
        {"UTF-8 umlaut becomes one Latin-1 byte", "J\xC3\xBCrgen", "J\xFCrgen"},
        {"outside Latin-1", "\xCE\xA9mega", "?mega"},
        {"stray Latin-1 byte kept", "M\xFCller", "M\xFCller"},
        {"C1 control dropped", "x\xC2\x85y", "xy"},
        {"over the field length", std::string(60, 'o'), std::string(40, 'o')},
        {"blank only", "   ", ""},
    };
    // A fresh set for every case, so no case sees another's changes.
    for (const auto& c : cases) {
        std::vector<ResultSet> sets = {Set("SN1", "2026-12-13T07:08:09Z", 0.4)};
        sets[0].Operator = c.Operator;
        sets[0].PartId = std::string(50, 'P');
        sets[0].SetupName = "setup\nname";
        std::string error;
        const std::string bytes = WriteDfq(sets, {}, error);
        DfqFile f;
        // ReadDfq throws on any control byte or broken line, so getting here shows the CR LF and
        // tab were removed, not passed through.
        ASSERT_NO_THROW(f = ReadDfq(bytes)) << c.Name;
        // Still exactly one group: the "K0001/1 999" inside the operator did not start a value of
        // its own.
        EXPECT_EQ(f.Values.at(1).size(), 1u) << c.Name;
        const auto& group = f.Values.at(1)[0];
        // A name that is blank after cleaning leaves out K0008 altogether rather than writing an
        // empty field.
        if (c.Expected.empty()) EXPECT_EQ(group.count("K0008"), 0u) << c.Name;
        else EXPECT_EQ(group.at("K0008"), c.Expected) << c.Name;
        // The part id is cut to 40 characters like the operator.
        EXPECT_EQ(group.at("K0014"), std::string(40, 'P')) << c.Name;
        EXPECT_EQ(f.Part.at("K1001"), "setupname") << c.Name;
    }
}

// More than one setup name among the sets, or no sets at all, gives empty output and an error
// text.
TEST(DfqWriterTest, SeveralSetupsOrNothingAreRefused) {
    std::vector<ResultSet> sets = {Set("SN1", "2026-12-13T07:08:09Z", 0.4), Set("SN2", "2026-12-13T07:08:09Z", 0.4)};
    sets[1].SetupName = "other";
    std::string error;
    EXPECT_EQ(WriteDfq(sets, {}, error), "");
    // The message counts the distinct setups found.
    EXPECT_NE(error.find("2 setups"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(WriteDfq({}, {}, error), "");
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace ridgeline
