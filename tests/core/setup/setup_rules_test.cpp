/*
 * Tests the measurement-setup rules: firing-order text and even-fire crank angles, the ordered
 * exit checks with their messages and pages, keyway-reference repair, change detection, and the
 * entry boxes that turn typed text into stored values. Most tests start from V8(), which passes
 * ExitChecks, and change one field so that only the rule under test can fail. ExitChecks reports
 * just the first failing rule as a SetupCheck of message and page, and on success also rewrites
 * KeyRefLobe on shafts with a keyway. Entry helpers return a FieldEntry of stored value, shown
 * text and beep flag; the strict ones raise RidgelineError instead.
 */
#include "setup/setup_rules.h"

#include <gtest/gtest.h>

#include <functional>

#include "util/error_trace.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

// A valid V8 in the engine: left bank on shaft 1 with the keyway, right bank on shaft 2.
MeasurementSetup V8() {
    // Built on the default setup so every field not set here keeps its default, which the
    // exit-check cases rely on as their passing baseline.
    MeasurementSetup s = DefaultMeasurementSetup();
    s.TestLocation = kEngine;
    s.RotaryOnCrank = 1;
    s.LinearOnValve = true;
    s.CamCount = 2;
    s.CylinderCount = 8;
    s.VBlock = true;
    // Value-initialises every shaft so that none of the default setup's lobes remain on shaft 1
    // past the slots filled below.
    s.Shafts = {};
    const SlotKind I = SlotKind::Intake, E = SlotKind::Exhaust, J = SlotKind::Journal;
    // The arrays are 0-based while Slot(k) in the tests is 1-based, so left[2] (I1) is Slot(3) and
    // the journals sit in slots 2, 7 and 12 of shaft 1.
    const LobeSlot left[] = {MakeLobeSlot(SlotKind::Keyway), MakeLobeSlot(J), MakeLobeSlot(I, 1), MakeLobeSlot(E, 1), MakeLobeSlot(I, 3), MakeLobeSlot(E, 3), MakeLobeSlot(J),
                             MakeLobeSlot(I, 5), MakeLobeSlot(E, 5), MakeLobeSlot(I, 7), MakeLobeSlot(E, 7), MakeLobeSlot(J)};
    // Shaft 2 has no keyway, which the keyway-reference test uses to show that a keywayless
    // shaft's KeyRefLobe is never rewritten.
    const LobeSlot right[] = {MakeLobeSlot(J), MakeLobeSlot(I, 2), MakeLobeSlot(E, 2), MakeLobeSlot(I, 4), MakeLobeSlot(E, 4), MakeLobeSlot(J),
                              MakeLobeSlot(I, 6), MakeLobeSlot(E, 6), MakeLobeSlot(I, 8), MakeLobeSlot(E, 8), MakeLobeSlot(J)};
    for (std::size_t j = 0; j < std::size(left); ++j) s.Shafts[0].Lobes[j] = left[j];
    for (std::size_t j = 0; j < std::size(right); ++j) s.Shafts[1].Lobes[j] = right[j];
    // Each cylinder appears once in both arrays, so rules 13 and 16 pass and single edits below
    // can break them.
    s.FiringOrder = {1, 8, 4, 3, 6, 5, 7, 2};
    s.CylinderMap = {1, 3, 5, 7, 2, 4, 6, 8};
    // Derives CrankAngles from FiringOrder at 720 / 8 = 90 degrees per firing step: cylinder 8,
    // second to fire, gets 90 and cylinder 4, third, gets 180.
    SetEvenFireAngles(s);
    return s;
}

// Both the default stand and V8 must give an empty SetupCheck; every other test depends on
// starting from a setup that already passes.
TEST(SetupDefaults, DefaultSetupIsAValidStand) {
    MeasurementSetup s = DefaultMeasurementSetup();
    EXPECT_EQ(s.Name, "Default Measurement Setup");
    EXPECT_EQ(s.TestLocation, 0);
    EXPECT_FLOAT_EQ(s.PistonAngle, 90);
    EXPECT_FLOAT_EQ(s.RockerRatio[5], 1.5f);
    EXPECT_EQ(s.Shaft(1).Slot(1).Kind, 1);
    EXPECT_EQ(s.Shaft(1).Slot(2), MakeLobeSlot(SlotKind::Intake, 1));
    EXPECT_EQ(s.Shaft(1).Slot(3), MakeLobeSlot(SlotKind::Exhaust, 1));
    EXPECT_EQ(s.Shaft(1).Slot(4).Kind, 1);
    EXPECT_EQ(s.Shaft(1).Slot(5).Kind, 0);
    EXPECT_EQ(s.FiringOrder[0], 1);
    EXPECT_EQ(s.CylinderMap[0], 1);
    EXPECT_EQ(ExitChecks(s), SetupCheck{});
    MeasurementSetup v8 = V8();
    EXPECT_EQ(ExitChecks(v8), SetupCheck{});
}

TEST(SetupFiring, OrderTextAndEvenFireAngles) {
    // The count argument says how many entries to join: 0 gives an empty string, and 20 is capped
    // at the 16 array entries, padding untyped ones as 0.
    EXPECT_EQ(FiringOrderString({1, 6, 3, 8, 5, 2, 7, 4}, 8), "1-6-3-8-5-2-7-4");
    EXPECT_EQ(FiringOrderString({1, 6, 3}, 0), "");
    EXPECT_EQ(FiringOrderString({1, 2}, 20), "1-2-0-0-0-0-0-0-0-0-0-0-0-0-0-0");

    MeasurementSetup s = DefaultMeasurementSetup();
    s.CylinderCount = 6;
    s.CylinderMap = {1, 2, 3, 4, 5, 6};
    std::string shown;
    // With the third argument false the crank angles are recomputed from the new order even though
    // nothing was odd-fire to begin with.
    ASSERT_TRUE(EnterFiringOrder("1-5-3-6-2-4", s, false, shown));
    EXPECT_EQ(shown, "1-5-3-6-2-4");
    EXPECT_EQ(s.FiringOrder, (std::array<std::int16_t, 16>{1, 5, 3, 6, 2, 4}));
    // By firing position: cylinder 1 at 0, 5 at 120, 3 at 240, 6 at 360, 2 at 480, 4 at 600.
    EXPECT_EQ(s.CrankAngles, (std::array<float, 16>{0, 480, 240, 600, 120, 360}));
    EXPECT_FALSE(IsOddFire(s));

    // Whole degrees, truncated, and exact where 720 / n does not divide evenly.
    EXPECT_EQ(EvenFireAngle(2, 7), 102);
    // Position 3 of 7 is 2 × 720 / 7 = 205.7, truncated to 205; doubling the truncated step 102
    // would give 204, so the product is divided before truncating.
    EXPECT_EQ(EvenFireAngle(3, 7), 205);
    EXPECT_EQ(EvenFireAngle(8, 14), 360);
    EXPECT_EQ(EvenFireAngle(4, 12), 180);
}

TEST(SetupFiring, FiringOrderEntryRules) {
    // Parts that are not numbers become 0, spaces around numbers and dashes are ignored, shown
    // text is padded with zeros to CylinderCount (4), and past 16 numbers only the first 16 are
    // stored; an empty part or empty text refuses the whole entry.
    struct Case {
        const char* text;
        bool accepted;
        std::array<std::int16_t, 16> order;  // when accepted
        const char* shown;
    } cases[] = {
        {"1-2-4-3", true, {1, 2, 4, 3}, "1-2-4-3"},
        {"1-x-3", true, {1, 0, 3}, "1-0-3-0"},
        {" 1 - 3 ", true, {1, 3}, "1-3-0-0"},
        {"1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18", true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         "1-2-3-4"},
        {"1--2", false, {}, ""},
        {"-1-2", false, {}, ""},
        {"1-2-", false, {}, ""},
        {"", false, {}, ""},
    };
    for (const Case& c : cases) {
        MeasurementSetup s = DefaultMeasurementSetup();
        s.CylinderCount = 4;
        // Preset values make a refused entry visible: it must leave both FiringOrder and shown
        // exactly as they were.
        s.FiringOrder = {4, 4, 4, 4};
        std::string shown = "unchanged";
        EXPECT_EQ(EnterFiringOrder(c.text, s, true, shown), c.accepted) << c.text;
        // An accepted entry replaces all 16 positions, so untyped ones become 0 rather than
        // keeping the preset 4.
        EXPECT_EQ(s.FiringOrder, c.accepted ? c.order : (std::array<std::int16_t, 16>{4, 4, 4, 4})) << c.text;
        EXPECT_EQ(shown, c.accepted ? c.shown : "unchanged") << c.text;
    }
}

TEST(SetupFiring, OddFireKeepsTheAnglesAndIsDetected) {
    MeasurementSetup s = V8();
    // Cylinder 4 fires third, so even fire would give it 180; 100 breaks the spacing and makes the
    // engine odd-fire.
    s.CrankAngles[3] = 100;
    EXPECT_TRUE(IsOddFire(s));
    std::string shown;
    // With the third argument true an odd-fire setup keeps its typed angles, while false at the
    // next call resets them to even fire.
    ASSERT_TRUE(EnterFiringOrder("1-8-4-3-6-5-7-2", s, true, shown));
    EXPECT_FLOAT_EQ(s.CrankAngles[3], 100);  // odd fire: typed angles stay
    ASSERT_TRUE(EnterFiringOrder("1-8-4-3-6-5-7-2", s, false, shown));
    EXPECT_FALSE(IsOddFire(s));

    MeasurementSetup missing = V8();
    missing.FiringOrder[7] = 0;  // cylinder 2 not in the firing order
    // A cylinder left out of the firing order counts as odd-fire even though its angles are still
    // the even-fire ones.
    EXPECT_TRUE(IsOddFire(missing));
    // A map entry re-typed sets the even-fire angles again unless the engine is odd-fire.
    MeasurementSetup m = V8();
    m.CrankAngles.fill(0);
    // Re-entering map entry 1 with the last argument false brings back even-fire angles after they
    // were all zeroed.
    auto e = EnterCylinderMap("1", m, 1, false);
    EXPECT_EQ(e.Shown, "1");
    EXPECT_FALSE(IsOddFire(m));
}

// One exit-check case: a change applied to a fresh V8, and the expected message and page; an empty
// message with page 0 means the setup must pass.
struct CheckCase {
    const char* name;
    std::function<void(MeasurementSetup&)> change;
    const char* message;
    int page;
};

// Cases are numbered by the rule they break, in the order ExitChecks tries them; since only the
// first failure is reported, each change must leave every earlier rule satisfied.
TEST(SetupExitChecks, EveryRuleWithItsMessageAndPage) {
    const CheckCase cases[] = {
        {"1 no camshaft", [](auto& s) { s.CamCount = 0; }, "Minimum number of camshafts is 1.", 1},
        {"2 five camshafts", [](auto& s) { s.CamCount = 5; }, "Maximum number of camshafts is 4.", 1},
        {"no cylinder", [](auto& s) { s.CylinderCount = 0; }, "Minimum number of cylinders is 1.", 1},
        {"17 cylinders", [](auto& s) { s.CylinderCount = 17; }, "Maximum number of cylinders is 16.", 1},
        {"3 odd V", [](auto& s) { s.CylinderCount = 7; }, "V Block engines must have an even number of cylinders.", 1},
        {"4 valve on a stand", [](auto& s) { s.TestLocation = kTestStand; }, "Valve motion can not be measured on a stand.", 1},
        {"4 valve on a stand with offset", [](auto& s) { s.TestLocation = kStandTdcOffset; },
         "Valve motion can not be measured on a stand.", 1},
        {"5 crank sensor on a stand",
         [](auto& s) {
             s.TestLocation = kTestStand;
             // LinearOnValve is cleared so rule 4 (valve motion on a stand) passes and V8's
             // RotaryOnCrank = 1 reaches rule 5.
             s.LinearOnValve = false;
         },
         "Rotary sensor can not be on crankshaft when measuring on a stand.", 1},
        {"6 cylinder 9 on shaft 2", [](auto& s) { s.Shaft(2).Slot(2).Cylinder = 9; },
         "Invalid cylinder number on camshaft diagram.", 2},
        {"6 cylinder 0 on shaft 3",
         [](auto& s) {
             // CamCount goes to 3 so that the new lobe on shaft 3 is part of the diagram being
             // checked, and the failure is reported with page 3.
             s.CamCount = 3;
             s.Shaft(3).Slot(1) = MakeLobeSlot(SlotKind::Exhaust, 0);
         },
         "Invalid cylinder number on camshaft diagram.", 3},
        {"7 intake used twice", [](auto& s) { s.Shaft(2).Slot(2).Cylinder = 1; }, "Cylinder I1 used twice on diagram.", 2},
        {"7 with several valves",
         [](auto& s) {
             // With two exhaust valves the letter tells them apart: ValveLetter 1 prints as "a",
             // so E1 on shaft 1 and the new lobe on shaft 4 are both E1a and the message adds the
             // a,b,c hint.
             s.ExhaustValves = 2;
             s.Shaft(1).Slot(4).ValveLetter = 1;
             s.CamCount = 4;
             s.Shaft(4).Slot(1) = MakeLobeSlot(SlotKind::Exhaust, 1, 1);
         },
         "Cylinder E1a used twice on diagram.  (Use a,b,c to identify multiple valves.)", 2},
        {"7 found first on shaft 3",
         [](auto& s) {
             s.CamCount = 3;
             s.Shaft(3).Slot(1) = MakeLobeSlot(SlotKind::Intake, 9);
             s.Shaft(3).Slot(2) = MakeLobeSlot(SlotKind::Intake, 9);
             // Ten cylinders with a ten-entry firing order and map keep cylinder 9 valid for rule
             // 6 and the map and firing rules passing, so only the duplicate I9 fails; ten is also
             // even for the V block rule.
             s.CylinderCount = 10;
             s.FiringOrder = {1, 8, 4, 3, 6, 5, 7, 2, 9, 10};
             s.CylinderMap = {1, 3, 5, 7, 2, 4, 6, 8, 9, 10};
         },
         "Cylinder I9 used twice on diagram.", 3},
        {"8 two keyways",
         [](auto& s) {
             // Slots 1 and 6 of shaft 2 held journals, so no lobe is lost; KeywayExhaust counts as
             // a keyway, giving the shaft two.
             s.Shaft(2).Slot(1) = MakeLobeSlot(SlotKind::KeywayExhaust);
             s.Shaft(2).Slot(6) = MakeLobeSlot(SlotKind::Keyway);
         },
         "Maximum of one keyway per shaft allowed.", 2},
        {"9 keyway without lobes",
         [](auto& s) {
             s.CamCount = 3;
             s.Shaft(3).Slot(1) = MakeLobeSlot(SlotKind::Journal);
             s.Shaft(3).Slot(2) = MakeLobeSlot(SlotKind::Keyway);
             // An FLobe does not count as a lobe for rule 9, so shaft 3 has a keyway and no lobe.
             s.Shaft(3).Slot(3) = MakeLobeSlot(SlotKind::FLobe, 1);
         },
         "Every shaft with a keyway must also have at least one lobe", 3},
        {"10 map holds 0", [](auto& s) { s.CylinderMap[2] = 0; }, "Cylinder Map has an invalid cylinder number 0.", 4},
        {"11 map beyond the count", [](auto& s) { s.CylinderMap[2] = 9; }, "Invalid cylinder number on piston map", 4},
        {"11 negative map entry", [](auto& s) { s.CylinderMap[2] = -2; }, "Invalid cylinder number on piston map", 4},
        {"12 cylinder 1 not at 0", [](auto& s) { s.CrankAngles[0] = 10; }, "The crankshaft angle for cylinder 1 must be 0 degrees.", 4},
        {"13 map number twice", [](auto& s) { s.CylinderMap[1] = 5; }, "You can not use the same number twice on the cylinder map.", 4},
        {"14 firing order starts elsewhere", [](auto& s) { s.FiringOrder[0] = 2; }, "The Firing Order must start with 1", 4},
        {"15 firing order beyond the count", [](auto& s) { s.FiringOrder[3] = 9; }, "Invalid firing order", 4},
        {"16 firing order number twice", [](auto& s) { s.FiringOrder[3] = 8; },
         "You can not use the same number twice in the firing order.", 4},
        {"17 angles against the firing order", [](auto& s) { s.CrankAngles[7] = 700; },  // cylinder 8 fires second
         "Crankshaft angles do not agree with firing order.", 4},
        {"first failure wins: diagram before map",
         [](auto& s) {
             // Two rules broken at once: the diagram rule comes before the map rule, so only its
             // message and page are reported.
             s.Shaft(1).Slot(3).Cylinder = 12;
             s.CylinderMap[0] = 0;
         },
         "Invalid cylinder number on camshaft diagram.", 2},
        {"I1 and I1a are different valves",
         [](auto& s) { s.Shaft(2).Slot(2) = MakeLobeSlot(SlotKind::Intake, 1, 1); },
         "", 0},
        {"equal crank angles are allowed",
         [](auto& s) { s.CrankAngles = {0, 90, 90, 90, 90, 90, 90, 90}; },
         "", 0},
        {"journals past the shaft end are not checked", [](auto& s) { s.Shaft(2).Slot(13) = MakeLobeSlot(SlotKind::Intake, 99); },
         "", 0},
    };
    // The last cases pass: I1a differs from I1, equal angles of 90 do not trip rule 17, and an I99
    // in slot 13 of shaft 2, past its last filled slot 11, is not checked.
    for (const CheckCase& c : cases) {
        MeasurementSetup s = V8();
        c.change(s);
        EXPECT_EQ(ExitChecks(s), (SetupCheck{c.message, c.page})) << c.name;
    }
}

// Cases set shaft 1's reference before ExitChecks: 0, a journal (2), the keyway (1), 40 or -3 are
// moved to the first lobe, slot 3, while an exhaust (4) or intake (8) lobe is kept.
TEST(SetupExitChecks, KeywayReferencePointsAtALobe) {
    struct Case {
        const char* name;
        int keyRefBefore;
        int keyRefAfter;
    } cases[] = {
        {"none set: first lobe (I1 at slot 3)", 0, 3},
        {"a journal: first lobe", 2, 3},
        {"the keyway itself: first lobe", 1, 3},
        {"an exhaust lobe is kept", 4, 4},
        {"an intake lobe is kept", 8, 8},
        {"beyond the shaft: first lobe", 40, 3},
        {"negative: first lobe", -3, 3},
    };
    for (const Case& c : cases) {
        MeasurementSetup s = V8();
        s.Shaft(1).KeyRefLobe = static_cast<std::int16_t>(c.keyRefBefore);
        s.Shaft(2).KeyRefLobe = 5;  // no keyway on shaft 2: untouched
        // ExitChecks changes the setup passed to it; the reference is rewritten only once every
        // rule has passed.
        ASSERT_TRUE(ExitChecks(s).Valid()) << c.name;
        EXPECT_EQ(s.Shaft(1).KeyRefLobe, c.keyRefAfter) << c.name;
        EXPECT_EQ(s.Shaft(2).KeyRefLobe, 5) << c.name;
    }
    // An exhaust lobe first on the shaft becomes the reference.
    MeasurementSetup s = V8();
    // Swapping Lobes[2] and Lobes[3] puts E1 in slot 3, so the first lobe is found by position,
    // not by intake kind.
    std::swap(s.Shaft(1).Lobes[2], s.Shaft(1).Lobes[3]);
    ASSERT_TRUE(ExitChecks(s).Valid());
    EXPECT_EQ(s.Shaft(1).KeyRefLobe, 3);
    EXPECT_EQ(s.Shaft(1).Slot(3).Kind, static_cast<std::int16_t>(SlotKind::Exhaust));
    // A refused setup's later passes do not run: the keyway reference stays.
    MeasurementSetup refused = V8();
    refused.Shaft(2).Slot(2).Cylinder = 9;
    ExitChecks(refused);
    // Cylinder 9 on shaft 2 fails rule 6, so the reference stays at V8's 0 instead of becoming 3.
    EXPECT_EQ(refused.Shaft(1).KeyRefLobe, 0);
}

// Each change touches one stored field, several at the far end of their arrays (slot 70, index 15,
// shaft 4), so comparison must cover every element of every shaft.
TEST(SetupChanged, EveryStoredFieldCounts) {
    const std::function<void(MeasurementSetup&)> changes[] = {
        [](auto& s) { s.Name = "Other"; },
        [](auto& s) { s.TestLocation = 5; },
        [](auto& s) { s.MotionFlags = 0x100; },
        [](auto& s) { s.CamAdvance = 1; },
        [](auto& s) { s.Lash[5] = 0.02f; },
        [](auto& s) { s.RockerRatio[0] = 1.6f; },
        [](auto& s) { s.Shaft(4).Name = "X"; },
        [](auto& s) { s.Shaft(1).Slot(70).ValveLetter = 1; },
        [](auto& s) { s.Shaft(2).Slot(3).MeasureOrder = 7; },
        [](auto& s) { s.Shaft(3).KeyRefLobe = 2; },
        [](auto& s) { s.BoreAngles[11] = 3; },
        [](auto& s) { s.FiringOrder[15] = 1; },
        [](auto& s) { s.CylinderMap[15] = 1; },
        [](auto& s) { s.CrankAngles[15] = 1; },
    };
    const MeasurementSetup base = V8();
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        MeasurementSetup s = base;
        changes[i](s);
        EXPECT_TRUE(MSetupIsChanged(base, s)) << "change " << i;
    }
    MeasurementSetup padded = base;
    // A name differing only by a leading space and trailing NUL characters is not counted as a
    // change.
    padded.Name = std::string(" ") + base.Name + std::string(3, '\0');
    EXPECT_FALSE(MSetupIsChanged(base, padded));

    // The overload also compares the two valve-train records; a change in the second one is
    // enough.
    std::array<ValveTrainAdj, 2> vt{}, vt2{};
    vt2[1].PivotOffsetAngle = 1;
    EXPECT_FALSE(MSetupIsChanged(base, base, vt, vt));
    EXPECT_TRUE(MSetupIsChanged(base, base, vt, vt2));
}

TEST(SetupEntries, NumbersBecomeStoredValuesAndShownTexts) {
    // Counts take the whole part (8.9 gives 8); cam advance is clamped to ±360 with a beep, shown
    // with one decimal on a stand but three with the TDC offset; text gives 0 without a beep; lash
    // accepts a comma; rocker ratios show one to three decimals; crank angles are truncated to
    // whole degrees.
    struct Case {
        const char* name;
        std::function<FieldEntry()> enter;
        double value;
        const char* shown;
        bool beep;
    } cases[] = {
        {"count", [] { return EnterCount("8"); }, 8, "8", false},
        {"count whole part", [] { return EnterCount(" 8.9 "); }, 8, "8", false},
        {"cam advance clamped", [] { return EnterCamAdvance("400", kTestStand); }, 360, "360.0", true},
        {"cam advance below", [] { return EnterCamAdvance("-361", kTestStand); }, -360, "-360.0", true},
        {"cam advance on a stand", [] { return EnterCamAdvance("12.34567", kTestStand); }, 12.3, "12.3", false},
        {"TDC offset", [] { return EnterCamAdvance("12.34567", kEngineTdcOffset); }, 12.346, "12.346", false},
        {"cam advance text", [] { return EnterCamAdvance("abc", kTestStand); }, 0, "0.0", false},
        {"piston angle", [] { return EnterPistonAngle("90"); }, 90, "90.00", false},
        {"lash", [] { return EnterLash("0,0123456"); }, 0.0123456, "0.01235", false},
        {"lash text", [] { return EnterLash("x"); }, 0, "0.00000", false},
        {"rocker ratio 1.5", [] { return EnterRockerRatio("1.5"); }, 1.5, "1.5", false},
        {"rocker ratio 1.55", [] { return EnterRockerRatio("1.55"); }, 1.55, "1.55", false},
        {"rocker ratio 1.7777", [] { return EnterRockerRatio("1.7777"); }, 1.7777, "1.778", false},
        {"rocker ratio 2", [] { return EnterRockerRatio("2"); }, 2, "2.0", false},
        {"bore angle", [] { return EnterBoreAngle("12.5"); }, 12.5, "12.500", false},
        {"crank angle", [] { return EnterCrankAngle("90.7"); }, 90, "90", false},
    };
    for (const Case& c : cases) {
        FieldEntry e = c.enter();
        // The 1e-9 tolerance checks stored rounding too: cam advance stores 12.3 and 12.346, while
        // lash keeps the unrounded 0.0123456 and shows only five decimals.
        EXPECT_NEAR(e.Value, c.value, 1e-9) << c.name;
        EXPECT_EQ(e.Shown, c.shown) << c.name;
        EXPECT_EQ(e.Beep, c.beep) << c.name;
    }
}

TEST(SetupEntries, LashInMillimetres) {
    // Metric display is global state, reset before the checks so a failing expectation cannot
    // leave millimetres on for later tests; 0.254 mm is stored as 0.01 inches and shown with four
    // decimals.
    SetMetricDisplay(true);
    FieldEntry e = EnterLash("0.254");
    SetMetricDisplay(false);
    EXPECT_NEAR(e.Value, 0.01, 1e-12);
    EXPECT_EQ(e.Shown, "0.2540");
}

TEST(SetupEntries, StrictBoxesRaiseForTheErrorReport) {
    MeasurementSetup s = V8();
    // Text that is not a number, including empty text and "90 deg", raises 13; a count as large as
    // 70000 raises 6.
    const struct {
        std::function<void()> enter;
        int error;
    } cases[] = {
        {[] { EnterCount("abc"); }, 13},
        {[] { EnterCount(""); }, 13},
        {[] { EnterCount("70000"); }, 6},
        {[] { EnterCrankAngle("90 deg"); }, 13},
        {[&s] { EnterCylinderMap("three", s, 2, false); }, 13},
    };
    for (const auto& c : cases) {
        try {
            c.enter();
            ADD_FAILURE() << "no error for case with error " << c.error;
        } catch (const RidgelineError& e) {
            EXPECT_EQ(e.Number(), c.error);
        }
    }
    // The failed cylinder-map entry left the captured setup identical to a fresh V8.
    EXPECT_EQ(s, V8());
}

TEST(SetupEntries, TestLocationChoices) {
    // Location codes are compared as plain numbers: the two ticks choose -1, 0, 4 or 5; toggling
    // the TDC offset moves -1 and 1 to 4, 0 to 5, and back from 5 to 0 or from 4 and 0 to -1.
    EXPECT_EQ(ChooseTestLocation(true, false), -1);
    EXPECT_EQ(ChooseTestLocation(true, true), 4);
    EXPECT_EQ(ChooseTestLocation(false, false), 0);
    EXPECT_EQ(ChooseTestLocation(false, true), 5);
    struct Case {
        int location;
        bool ticked;
        int after;
    } toggles[] = {{-1, true, 4}, {1, true, 4}, {0, true, 5}, {5, false, 0}, {4, false, -1}, {0, false, -1}};
    for (const auto& t : toggles)
        EXPECT_EQ(TdcOffsetToggled(static_cast<std::int16_t>(t.location), t.ticked), t.after) << t.location << t.ticked;
    // Cam advance is editable for 0, 4 and 5 only, and its label reads "TDC Offset" for -1 and 5.
    for (int loc : {0, 4, 5}) EXPECT_TRUE(CamAdvanceEnabled(static_cast<std::int16_t>(loc))) << loc;
    for (int loc : {-1, 1}) EXPECT_FALSE(CamAdvanceEnabled(static_cast<std::int16_t>(loc))) << loc;
    EXPECT_EQ(CamAdvanceLabel(0), "Cam Advance");
    EXPECT_EQ(CamAdvanceLabel(-1), "TDC Offset");
    EXPECT_EQ(CamAdvanceLabel(5), "TDC Offset");
}

}  // namespace
}  // namespace ridgeline
