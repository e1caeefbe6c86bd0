/*
 * Checks the setup image format through EncodeSetupFile, DecodeSetupFile and the disk wrapper
 * CdfRW. Each test builds a MeasurementSetup and ValveTrainPair and encodes them, then either
 * reads fields at fixed byte offsets with ByteReader, patches bytes with ByteWriter, or decodes
 * and compares. Version C images are 1554 bytes long. OlderImage cuts them down to the 1089-byte A
 * and 1185-byte B layouts, so one encoder serves all three versions. The disk fixture gives each
 * process its own temporary folder and clears the write-fault hook after each test.
 */
#include "setup/setup_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "setup/setup_rules.h"
#include "util/byte_cursor.h"
#include "util/file_io.h"

namespace ridgeline {
namespace {

namespace fs = std::filesystem;

// A V8 with two shafts, measuring orders and both valve-train records filled.
MeasurementSetup SampleSetup() {
    // Starts from the defaults so that every field not set below still compares equal after a
    // round trip.
    MeasurementSetup s = DefaultMeasurementSetup();
    s.Name = "Small block V8";
    s.TestLocation = kEngineTdcOffset;
    s.RotaryOnCrank = 1;
    s.LinearOnValve = true;
    s.MotionFlags = 0x0101;
    s.CamCount = 2;
    s.CylinderCount = 8;
    s.IntakeValves = 2;
    s.ExhaustValves = 1;
    s.VBlock = true;
    s.ValveLayout = 1;
    s.CamAdvance = 4.5f;
    s.PistonAngle = 90;
    // Each of the six lash and rocker-ratio entries gets a different value (lash 0.001 to 0.006,
    // ratio 1.5 to 2.0), so two swapped entries would show up.
    for (std::size_t e = 0; e < 6; ++e) {
        s.Lash[e] = 0.001f * static_cast<float>(e + 1);
        s.RockerRatio[e] = 1.5f + 0.1f * static_cast<float>(e);
    }
    s.Shaft(1).Name = "LEFT BANK";
    s.Shaft(2).Name = "RIGHT BANK";
    // The slot fields in order are Kind, Measured, Cylinder, ValveLetter and MeasureOrder; slots
    // with order 0 have no place in the order table.
    s.Shaft(1).Slot(1) = {1, false, 1, 0, 0};
    s.Shaft(1).Slot(2) = {2, false, 1, 1, 1};
    s.Shaft(1).Slot(3) = {2, false, 1, 2, 2};
    s.Shaft(1).Slot(4) = {3, false, 1, 0, 3};
    s.Shaft(1).Slot(5) = {4, false, 0, 0, 0};
    s.Shaft(2).Slot(1) = {6, false, 31, 3, 99};  // widest cylinder and letter, order 99
    s.Shaft(2).Slot(2) = {3, false, 2, 0, 4};
    for (std::size_t i = 0; i < 12; ++i) s.BoreAngles[i] = static_cast<float>(i) * 0.5f;
    s.FiringOrder = {1, 8, 4, 3, 6, 5, 7, 2};
    s.CylinderMap = {1, 3, 5, 7, 2, 4, 6, 8};
    // Derives the crank angles from FiringOrder and CylinderMap, so it has to run after both are
    // filled.
    SetEvenFireAngles(s);
    return s;
}

ValveTrainPair SampleValveTrain() {
    // Value-initialised, so any field not named in the aggregates below is zero.
    ValveTrainPair vt{};
    // The second value of the intake record lands at byte 1457 + 4, which
    // VersionCLayoutAtItsOffsets reads back as 0.7.
    vt[0] = {0.5f, 0.7f, 3, 0.4f, 0.8f, 1.1f, 1.3f, 0.2f, 1.6f, 1.7f, true, true, 12.5f};
    vt[1] = {0.5f, 0.68f, 2, 0.35f, 0.75f, 1.0f, 1.2f, 0.25f, 1.5f, 1.4f, false, true, 12.5f};
    return vt;
}

// An image of version A or B made from a version C image: the order table cut to 96 entries
// and, for B, the valve-train records moved up behind it.
std::vector<std::uint8_t> OlderImage(const std::vector<std::uint8_t>& c, char version) {
    // Keeps the 897 bytes before the order table plus 96 two-byte entries, which gives 1089 bytes,
    // the whole of a version A image.
    std::vector<std::uint8_t> out(c.begin(), c.begin() + 897 + 96 * 2);
    // Byte 6 holds the version letter that the decoder uses to choose the layout.
    out[6] = static_cast<std::uint8_t>(version);
    // Bytes 1457 to 1552 are the two valve-train records, and C's final zero byte is dropped, so B
    // comes to 1089 + 96 = 1185 bytes.
    if (version == 'B') out.insert(out.end(), c.begin() + 1457, c.begin() + 1553);
    return out;
}

TEST(SetupFile, VersionCLayoutAtItsOffsets) {
    MeasurementSetup s = SampleSetup();
    // Uses -1 to show that the encoder writes the value as held; the decoder turns it into 1 on
    // read.
    s.TestLocation = -1;
    auto img = EncodeSetupFile(s, SampleValveTrain());
    ASSERT_EQ(img.size(), 1554u);
    // The literal is split so that 'C' is not taken as a further hex digit of the \x1E escape.
    // Byte 5 is the separator and byte 6 is the version.
    EXPECT_EQ(std::string(img.begin(), img.begin() + 7), "C2cdf\x1E" "C");
    // The name field starts at byte 7 and is 30 bytes wide, so it ends where TestLocation starts
    // at 37; a shorter name is zero padded.
    EXPECT_EQ(std::string(img.begin() + 7, img.begin() + 21), "Small block V8");
    EXPECT_EQ(img[21], 0);  // zero padding
    ByteReader r(img);
    // Seeks before every read, so each check depends only on its own absolute offset.
    auto i16 = [&](std::size_t off) {
        r.Seek(off);
        return r.I16();
    };
    EXPECT_EQ(i16(37), -1);       // written as held
    EXPECT_EQ(i16(41), -1);       // Boolean
    EXPECT_EQ(i16(53), 1);        // V block as 1, not -1
    EXPECT_EQ(i16(209), 1);       // CylinderMap[1]
    EXPECT_EQ(i16(211), 1);       // FiringOrder[1]
    // Each position's record is 8 bytes long, map first and firing order second, so position 2's
    // firing order sits at 209 + 8 + 2.
    EXPECT_EQ(i16(209 + 8 + 2), 8);  // FiringOrder[2]
    // Slot 2 of shaft 1 (I1a), then slot 1 of shaft 2 (F31, letter 3).
    EXPECT_EQ(i16(337 + 8), 2 * 256 + 1 * 32 + 1);
    // A packed slot is Kind * 256 + ValveLetter * 32 + Cylinder. The offsets fit a slot-major
    // table of four shafts at two bytes each: slot 1 of shaft 2 is at 337 + 2 and slot 2 of shaft
    // 1 is at 337 + 8.
    EXPECT_EQ(i16(337 + 2), 6 * 256 + 3 * 32 + 31);
    // The order table starts at 897 and holds shaft * 256 + slot for each order, at 897 + 2 *
    // (order - 1).
    EXPECT_EQ(i16(897 + 2 * (99 - 1)), 2 * 256 + 1);  // order 99: shaft 2, slot 1
    EXPECT_EQ(i16(897), 1 * 256 + 2);                 // order 1: shaft 1, slot 2
    // The valve-train records begin at 1457; the float four bytes in is the intake record's base
    // circle.
    r.Seek(1457 + 4);
    EXPECT_FLOAT_EQ(r.F32(), 0.7f);  // intake base circle
    // A version C image ends with one zero byte after the valve-train records.
    EXPECT_EQ(img.back(), 0);
}

TEST(SetupFile, EveryVersionReads) {
    // Encoded once as version C; the A and B images are cut from it, so all three carry the same
    // data.
    const auto c = EncodeSetupFile(SampleSetup(), SampleValveTrain());
    struct Case {
        char version;
        std::size_t length;
        bool valveTrainRead;
    } cases[] = {{'A', 1089, false}, {'B', 1185, true}, {'C', 1554, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.version);
        auto img = k.version == 'C' ? c : OlderImage(c, k.version);
        ASSERT_EQ(img.size(), k.length);
        MeasurementSetup s;
        ValveTrainPair vt{};
        // A sentinel: version A has no valve-train records, so the decoder must leave vt alone and
        // 9 survives.
        vt[0].BaseCircleRadius = 9;  // left alone by version A
        ASSERT_TRUE(DecodeSetupFile(img, s, vt));
        // The 96-entry tables of A and B cannot hold order 99.
        MeasurementSetup expected = SampleSetup();
        // Shaft 2 slot 1 has order 99, which is past the 96 entries of A and B, so those versions
        // read it back as 0.
        if (k.version != 'C') expected.Shaft(2).Slot(1).MeasureOrder = 0;
        EXPECT_EQ(s, expected);
        // Order 3 fits in every table, so all versions keep it.
        EXPECT_EQ(s.Shaft(1).Slot(4).MeasureOrder, 3);
        if (k.valveTrainRead) {
            EXPECT_EQ(vt, SampleValveTrain());
        } else {
            EXPECT_FLOAT_EQ(vt[0].BaseCircleRadius, 9);
        }
    }
}

TEST(SetupFile, WrittenAndReadBackGivesEveryStoredField) {
    MeasurementSetup s = SampleSetup();
    s.Shaft(1).Slot(2).Measured = true;  // never stored
    s.TestLocation = -1;                 // the dialog's engine
    s.RotaryOnCrank = -1;
    // 35 characters are more than the 30-byte name field holds, so only the first 30 come back.
    s.Name = std::string(35, 'N');
    MeasurementSetup back;
    // Set on the output before decoding; the file does not hold this field, so 7 stays in place.
    back.Shaft(1).KeyRefLobe = 7;  // not stored: stays as it was in memory
    ValveTrainPair vt{};
    ASSERT_TRUE(DecodeSetupFile(EncodeSetupFile(s, SampleValveTrain()), back, vt));
    EXPECT_EQ(back.Name, std::string(30, 'N'));
    EXPECT_EQ(back.TestLocation, 1);
    EXPECT_EQ(back.RotaryOnCrank, 1);
    EXPECT_FALSE(back.Shaft(1).Slot(2).Measured);
    EXPECT_EQ(back.Shaft(1).KeyRefLobe, 7);
    s.Name = back.Name;
    s.TestLocation = s.RotaryOnCrank = 1;
    s.Shaft(1).Slot(2).Measured = false;
    s.Shaft(1).KeyRefLobe = 7;
    // Once s has the values the file can carry, the whole decoded setup compares equal, and
    // re-encoding the decoded setup gives identical bytes.
    EXPECT_EQ(back, s);
    EXPECT_EQ(vt, SampleValveTrain());
    // Writing what was read gives the same bytes.
    EXPECT_EQ(EncodeSetupFile(back, vt), EncodeSetupFile(s, SampleValveTrain()));
}

TEST(SetupFile, NamesLoseTheirPaddingAndBlanks) {
    MeasurementSetup s = SampleSetup();
    // Leading and trailing blanks and the zero padding are stripped on read.
    s.Name = "  Bench two  ";
    s.Shaft(1).Name = "INTAKE";
    auto img = EncodeSetupFile(s, {});
    MeasurementSetup back;
    ValveTrainPair vt{};
    ASSERT_TRUE(DecodeSetupFile(img, back, vt));
    EXPECT_EQ(back.Name, "Bench two");
    EXPECT_EQ(back.Shaft(1).Name, "INTAKE");
    // The trimmed name counts as unchanged, so reloading a file does not look like an edit.
    EXPECT_FALSE(MSetupIsChanged(s, back));
}

TEST(SetupFile, MeasuringOrderTableRules) {
    MeasurementSetup s = SampleSetup();
    // The order table holds one slot per order and the later write overwrites, so shaft 1 slot 3
    // reads back 0.
    s.Shaft(2).Slot(2).MeasureOrder = 2;  // same number as shaft 1 slot 3: the later one stays
    s.Shaft(1).Slot(4).MeasureOrder = 300;  // beyond the table: not stored
    // CamCount is 2, so this order is not entered in the table, but the slot's packed value is
    // still written.
    s.Shaft(3).Slot(1) = {2, false, 4, 0, 5};  // shaft 3 is not in use
    auto img = EncodeSetupFile(s, {});
    MeasurementSetup back;
    ValveTrainPair vt{};
    ASSERT_TRUE(DecodeSetupFile(img, back, vt));
    EXPECT_EQ(back.Shaft(1).Slot(3).MeasureOrder, 0);
    EXPECT_EQ(back.Shaft(2).Slot(2).MeasureOrder, 2);
    EXPECT_EQ(back.Shaft(1).Slot(4).MeasureOrder, 0);
    EXPECT_EQ(back.Shaft(3).Slot(1).MeasureOrder, 0);
    EXPECT_EQ(back.Shaft(3).Slot(1).Kind, 2);  // the slot itself is stored

    // Entries naming shafts beyond those in use, slot 0 or slots past 70 are ignored, even when
    // the file claims more than four shafts.
    ByteWriter w(img);
    // Byte 45 holds CamCount. Raising it to 9 means shafts 5 and up would pass a check against
    // CamCount alone.
    w.Seek(45);
    w.I16(9);  // CamCount
    w.Seek(897);
    // Each entry is shaft * 256 + slot. Shaft 5, slot 0, slot 71 and -1 must all be skipped while
    // decoding still succeeds.
    for (std::int16_t bad : {std::int16_t(5 * 256 + 1), std::int16_t(1 * 256 + 0), std::int16_t(1 * 256 + 71),
                             std::int16_t(-1)})
        w.I16(bad);
    MeasurementSetup hostile;
    ASSERT_TRUE(DecodeSetupFile(img, hostile, vt));
    EXPECT_EQ(hostile.CamCount, 9);
    // The decoder accepts the count as read; refusing more than four camshafts is left to
    // ExitChecks.
    EXPECT_EQ(ExitChecks(hostile).Message, "Maximum number of camshafts is 4.");
}

TEST(SetupFile, APackedSlotKeepsItsKindWhateverTheCylinder) {
    MeasurementSetup s = DefaultMeasurementSetup();
    // Kind sits from bit 8 up, so the cylinder must be masked to five bits and the letter to two.
    // Cylinder 33 comes back as 1 and letter 5 as 1, and Kind stays 2.
    s.Shaft(1).Slot(2).Cylinder = 33;  // more than 5 bits
    s.Shaft(1).Slot(2).ValveLetter = 5;
    MeasurementSetup back;
    ValveTrainPair vt{};
    ASSERT_TRUE(DecodeSetupFile(EncodeSetupFile(s, vt), back, vt));
    EXPECT_EQ(back.Shaft(1).Slot(2).Kind, 2);
    EXPECT_EQ(back.Shaft(1).Slot(2).Cylinder, 1);
    EXPECT_EQ(back.Shaft(1).Slot(2).ValveLetter, 1);
}

TEST(SetupFile, BadImagesFailAndChangeNothing) {
    const auto good = EncodeSetupFile(SampleSetup(), SampleValveTrain());
    // Takes the image by value, so each case patches its own copy of good.
    auto withByte = [](std::vector<std::uint8_t> b, std::size_t at, std::uint8_t v) {
        b[at] = v;
        return b;
    };
    auto cut = [](std::vector<std::uint8_t> b, std::size_t n) {
        b.resize(n);
        return b;
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"wrong magic", withByte(good, 0, 'X')},
        {"wrong separator byte", withByte(good, 5, 0x1F)},
        {"unknown version", withByte(good, 6, 'D')},
        {"C one byte short", cut(good, 1552)},
        {"B one byte short", cut(OlderImage(good, 'B'), 1184)},
        {"A one byte short", cut(OlderImage(good, 'A'), 1088)},
    };
    // Every case starts from known outputs, so a decoder that wrote them before finding the fault
    // would fail the equality checks.
    for (const auto& c : cases) {
        MeasurementSetup s = DefaultMeasurementSetup();
        ValveTrainPair vt = SampleValveTrain();
        EXPECT_FALSE(DecodeSetupFile(c.bytes, s, vt)) << c.name;
        EXPECT_EQ(s, DefaultMeasurementSetup()) << c.name;
        EXPECT_EQ(vt, SampleValveTrain()) << c.name;
    }
}

class SetupFileDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps the folders of test runs that happen at the same time apart.
        m_dir = fs::temp_directory_path() / ("rl_cdf_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        // Clears the hook first, so a failing test cannot leave writes failing for the tests after
        // it.
        SetWriteFaultHook(nullptr);
        fs::remove_all(m_dir);
    }
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }
    fs::path m_dir;
};

TEST_F(SetupFileDisk, ReadWriteAndFailures) {
    MeasurementSetup s = SampleSetup();
    ValveTrainPair vt = SampleValveTrain();
    // CdfRW returns false on success and true on failure.
    EXPECT_FALSE(CdfRW(PathOf("V8.CDF"), kCdfWrite, s, vt));
    // The file on disk is the full version C image.
    EXPECT_EQ(fs::file_size(PathOf("V8.CDF")), 1554u);

    MeasurementSetup back = DefaultMeasurementSetup();
    ValveTrainPair vtBack{};
    EXPECT_FALSE(CdfRW(PathOf("V8.CDF"), kCdfRead, back, vtBack));
    EXPECT_EQ(back, s);
    EXPECT_EQ(vtBack, vt);

    MeasurementSetup untouched = DefaultMeasurementSetup();
    // A missing file, an empty path and a mode of 1 each fail and leave the output as it was.
    EXPECT_TRUE(CdfRW(PathOf("none.CDF"), kCdfRead, untouched, vtBack));
    EXPECT_TRUE(CdfRW("", kCdfRead, untouched, vtBack));
    EXPECT_TRUE(CdfRW(PathOf("V8.CDF"), 1, untouched, vtBack));
    EXPECT_EQ(untouched, DefaultMeasurementSetup());
    // A path in a folder that does not exist fails to write.
    EXPECT_TRUE(CdfRW(PathOf("no/folder/x.CDF"), kCdfWrite, s, vt));

    // A write that fails half-way leaves the old file whole.
    SetWriteFaultHook([](const std::string&) { return false; });
    MeasurementSetup other = DefaultMeasurementSetup();
    // With the hook returning false the write fails, and the read below shows that V8.CDF still
    // holds s.
    EXPECT_TRUE(CdfRW(PathOf("V8.CDF"), kCdfWrite, other, vt));
    SetWriteFaultHook(nullptr);
    EXPECT_FALSE(CdfRW(PathOf("V8.CDF"), kCdfRead, back, vtBack));
    EXPECT_EQ(back, s);
}

}  // namespace
}  // namespace ridgeline
