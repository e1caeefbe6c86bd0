// Setup <-> camshaft definition, and the stand adjustment of centerlines.

#include "setup/cam_def_conversion.h"
#include "storage/stand_adjustment.h"

#include <gtest/gtest.h>

#include "support/lbf_test_files.h"
#include "lobe/cam_lobe.h"
#include "storage/lobe_data_file.h"

namespace ridgeline {
namespace {

using namespace ridgeline::testing;

// Writes kind, cylinder and valve letter into slot j, narrowing each to the 16-bit fields the slot
// stores.
void PutSlot(ShaftDef& shaft, int j, SlotKind kind, int cylinder, int letter) {
    LobeSlot& s = shaft.Slot(j);
    s.Kind = static_cast<std::int16_t>(kind);
    s.Cylinder = static_cast<std::int16_t>(cylinder);
    s.ValveLetter = static_cast<std::int16_t>(letter);
}

// Shaft 1: journal, I1a, E2a, keyway, I2a, E1a; the keyway referred to E2a (slot 3).
MeasurementSetup KeywaySetup() {
    MeasurementSetup setup = MakeSetup(2);
    ShaftDef& shaft = setup.Shaft(1);
    shaft.Lobes = {};
    PutSlot(shaft, 1, SlotKind::Journal, 1, 0);
    PutSlot(shaft, 2, SlotKind::Intake, 1, 1);
    PutSlot(shaft, 3, SlotKind::Exhaust, 2, 1);
    PutSlot(shaft, 4, SlotKind::Keyway, 0, 0);
    PutSlot(shaft, 5, SlotKind::Intake, 2, 1);
    PutSlot(shaft, 6, SlotKind::Exhaust, 1, 1);
    // The keyway refers to slot 3, the E2a lobe.
    shaft.KeyRefLobe = 3;
    return setup;
}

TEST(CamDefConversion, KeywayReferredToAnExhaustLobeSurvivesTheFile) {
    const MeasurementSetup setup = KeywaySetup();
    const CamDefHead def = MeasurementSetupToCamDefHead(setup);
    // A slot code is kind * 256 + letter * 32 + cylinder; a keyway referred to an exhaust lobe is
    // stored as kind 5 with that lobe's letter 1 and cylinder 2: 1280 + 32 + 2 = 1314.
    EXPECT_EQ(def.SlotCode(1, 4), 5 * 256 + 1 * 32 + 2);

    ScratchDir dir;
    const std::string path = dir.Path("key.LBF");
    CamLobe lobe;
    ContentsEntry entry;
    entry.ShaftNumber = 1;
    entry.LobeNumber = -102;
    CurveGrid raw;
    ASSERT_EQ(C2DataWrite(lobe, path, setup, {}, raw, entry, kWriteCurrentVersion), kLbfOk);
    MeasurementSetup back;
    std::array<ValveTrainAdj, 2> vts;
    ASSERT_EQ(C2Read(path, back, vts, raw, entry), kLbfOk);
    const ShaftDef& shaft = back.Shaft(1);
    EXPECT_EQ(shaft.Slot(4).Kind, static_cast<int>(SlotKind::Keyway));
    // The reference slot is rebuilt from the stored code alone, and it names E2a again.
    EXPECT_EQ(shaft.KeyRefLobe, 3);
    EXPECT_EQ(LobeIDString(shaft.Slot(shaft.KeyRefLobe)), "E2a");
    // Shaft 2 has no keyway, so no reference is read back.
    EXPECT_EQ(back.Shaft(2).KeyRefLobe, 0);
}

TEST(CamDefConversion, FieldsMapBothWays) {
    MeasurementSetup setup = KeywaySetup();
    setup.Name = "Stand 3";
    setup.LinearOnValve = true;
    setup.VBlock = true;
    setup.MotionFlags = 0x0101;
    setup.ValveLayout = 2;
    setup.PistonAngle = 90;
    setup.BoreAngles[11] = 12.5f;
    const CamDefHead def = MeasurementSetupToCamDefHead(setup);
    // The setup name is padded with blanks to 30 characters and shaft names to 12.
    EXPECT_EQ(def.Name, "Stand 3" + std::string(23, ' '));
    EXPECT_EQ(def.ShaftNames[0], "Shaft1      ");
    // True flags are stored as -1.
    EXPECT_EQ(def.LinearOnValve, -1);
    EXPECT_EQ(def.VBlock, -1);
    // Letter B: intake lash, intake ratio, exhaust lash, exhaust ratio.
    EXPECT_EQ(def.LashRocker[4], setup.Lash[2]);
    EXPECT_EQ(def.LashRocker[5], setup.RockerRatio[2]);
    EXPECT_EQ(def.LashRocker[6], setup.Lash[3]);
    EXPECT_EQ(def.LashRocker[7], setup.RockerRatio[3]);
    EXPECT_EQ(def.SlotCode(1, 1), 256 + 1);
    EXPECT_EQ(def.SlotCode(2, 2), 2 * 256 + 1);

    // Converting back gives the setup again, except for the padded names and the keyway's cylinder
    // and letter.
    MeasurementSetup back = GetMeasurementSetup(def);
    MeasurementSetup expected = setup;
    expected.Name = def.Name;
    for (int i = 1; i <= 4; ++i) expected.Shaft(i).Name = def.ShaftNames[static_cast<std::size_t>(i - 1)];
    expected.Shaft(1).Slot(4).Cylinder = 2;  // the keyway carries its reference lobe's cylinder and letter
    expected.Shaft(1).Slot(4).ValveLetter = 1;
    EXPECT_EQ(back, expected);

    // Non-canonical flag values: -1 is read as RotaryOnCrank 1, and VBlock 5 is read as true.
    CamDefHead odd = def;
    odd.RotaryOnCrank = -1;
    odd.VBlock = 5;
    EXPECT_EQ(GetMeasurementSetup(odd).RotaryOnCrank, 1);
    EXPECT_TRUE(GetMeasurementSetup(odd).VBlock);
}

TEST(CamDefConversion, KeywayReferredToANonLobeStaysPlain) {
    MeasurementSetup setup = KeywaySetup();
    setup.Shaft(1).KeyRefLobe = 1;  // a journal carries no timing
    const CamDefHead def = MeasurementSetupToCamDefHead(setup);
    // A journal carries no timing, so the keyway is written as plain kind 4 and reads back with no
    // reference.
    EXPECT_EQ(def.SlotCode(1, 4), 4 * 256);
    EXPECT_EQ(GetMeasurementSetup(def).Shaft(1).KeyRefLobe, 0);
}

// CamCenterLine starts as twice MeasuredCL, so the test can check that the adjustment moves both
// fields together.
ContentsEntry Entry(int shaft, int lobe, float cl) {
    ContentsEntry e;
    e.ShaftNumber = static_cast<std::int16_t>(shaft);
    e.LobeNumber = static_cast<std::int16_t>(lobe);
    e.MeasuredCL = cl;
    e.CamCenterLine = 2 * cl;
    return e;
}

CamDefHead Stand(int cams = 1, float advance = 0) {
    CamDefHead def;
    def.TestLocation = 0;
    def.CamCount = static_cast<std::int16_t>(cams);
    def.CylinderCount = 4;
    def.CamAdvance = advance;
    return def;
}

struct StandCase {
    const char* name;
    CamDefHead def;
    std::vector<ContentsEntry> table;
    float adjustment;
    std::vector<float> after;
};

// In the pair cases the adjustment makes the centerlines symmetric about zero: 53 and -57 average
// -2, so +2 gives 55 and -55; 170 and -20 take -255, giving -85 and -275, which wraps to 85. Lobes
// 5 and -5 lie beyond a four-cylinder engine, so the first intake goes to 50 (-3) and -57 becomes
// -60.
std::vector<StandCase> StandCases() {
    return {
        {"PairSymmetricAboutZero", Stand(), {Entry(1, 1, 53), Entry(1, -1, -57)}, 2, {55, -55}},
        {"AdvanceAlreadyApplied", Stand(1, 4), {Entry(1, 1, 53), Entry(1, -1, -57)}, 0, {53, -57}},
        {"PairMoreThanHalfATurnApart", Stand(), {Entry(1, 1, 170), Entry(1, -1, -20)}, -255, {-85, 85}},
        {"ExhaustOnAnotherShaft", Stand(2), {Entry(1, 2, 60), Entry(2, -2, -50)}, -5, {55, -55}},
        {"PairOfAnyLetter", Stand(), {Entry(1, 101, 61), Entry(1, -201, -57)}, -2, {59, -59}},
        {"NoPairFirstIntakeTo50", Stand(), {Entry(1, 1001, 3), Entry(1, 3, 10), Entry(1, 2002, 20)}, 40, {3, 50, 60}},
        {"NoPairFirstExhaustToMinus50", Stand(), {Entry(1, -3, -30), Entry(1, 4, 100)}, -20, {-50, 80}},
        {"EngineIsNotAdjusted",
         [] {
             CamDefHead d = Stand();
             // A non-zero test location means an engine, whose centerlines stay as measured.
             d.TestLocation = 1;
             return d;
         }(),
         {Entry(1, 1, 53), Entry(1, -1, -57)},
         0,
         {53, -57}},
        {"NoCylinders",
         [] {
             CamDefHead d = Stand();
             d.CylinderCount = 0;
             return d;
         }(),
         {Entry(1, 1, 53)},
         0,
         {53}},
        {"CylinderBeyondTheEngineIsNoPair", Stand(), {Entry(1, 5, 53), Entry(1, -5, -57)}, -3, {50, -60}},
    };
}

class CamDefStandAdj : public ::testing::TestWithParam<StandCase> {};

TEST_P(CamDefStandAdj, MovesTheCenterlines) {
    StandCase c = GetParam();
    // The function returns the adjustment it applied and rewrites the table entries in place.
    EXPECT_FLOAT_EQ(CalcAndApplyStandAdj(c.def, c.table), c.adjustment);
    ASSERT_EQ(c.table.size(), c.after.size());
    for (std::size_t i = 0; i < c.after.size(); ++i) {
        EXPECT_FLOAT_EQ(c.table[i].MeasuredCL, c.after[i]) << i;
        // Both fields move: 53 becoming 55 turns a cam centerline of 106 into 110.
        EXPECT_FLOAT_EQ(c.table[i].CamCenterLine, 2 * c.after[i]) << i;
    }
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Cases, CamDefStandAdj, ::testing::ValuesIn(StandCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ridgeline
