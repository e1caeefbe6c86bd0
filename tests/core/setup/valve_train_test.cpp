/*
 * Tests valve-train geometry checking, the questions asked when OK is pressed with bad geometry,
 * and the valve-train library stored in an SQLite file. Rocker builds an AdjustType 2 record;
 * ValveTrainCheck returns the first failing rule's message or an empty string.
 * ConfirmValveTrainsOnOk runs the check on both records and asks a ScriptedUi question for each
 * bad one, whose scripted answer decides whether saving goes on. The library test creates, fills,
 * lists and reads a temporary database, then deletes it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "setup/valve_train_check.h"
#include "setup/valve_train_library.h"
#include "support/scripted_ui.h"

namespace ridgeline {
namespace {

// Argument letters follow the dimension letters in the messages: g is the base circle radius, a to
// f run from pad radius to tip radius.
ValveTrainAdj Rocker(float g, float a, float b, float c, float d, float e, float f) {
    ValveTrainAdj v;
    v.AdjustType = 2;
    v.BaseCircleRadius = g;
    v.PadRadius = a;
    v.PivotToFollower = b;
    v.PivotToCam = c;
    v.PivotToTip = d;
    v.PivotToStem = e;
    v.TipRadius = f;
    return v;
}

// Rules run in order: base circle radius, dimensions A to E positive, then the B, C, G geometry
// and the D, E, F geometry, each returning its own message.
TEST(ValveTrainCheck, RulesInOrder) {
    // A NaN base circle radius is refused with the same message as 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        ValveTrainAdj vt;
        const char* message;
    } cases[] = {
        {Rocker(0.5f, 0.4f, 2.0f, 1.5f, 2.2f, 2.3f, 0.25f), ""},  // x = 0.907
        {Rocker(0, 0.4f, 2.0f, 1.5f, 2.2f, 2.3f, 0.25f), "Base Circle Radius must be greater than 0"},
        {Rocker(0.5f, 0, 2.0f, 1.5f, 2.2f, 2.3f, 0.25f), "Dimension A must be greater than 0"},
        {Rocker(0.5f, 0.4f, -1, 1.5f, 2.2f, 2.3f, 0.25f), "Dimension B must be greater than 0"},
        {Rocker(0.5f, 0.4f, 2.0f, 0, 2.2f, 2.3f, 0.25f), "Dimension C must be greater than 0"},
        {Rocker(0.5f, 0.4f, 2.0f, 1.5f, 0, 2.3f, 0.25f), "Dimension D must be greater than 0"},
        {Rocker(0.5f, 0.4f, 2.0f, 1.5f, 2.2f, 0, 0.25f), "Dimension E must be greater than 0"},
        {Rocker(0.5f, 0.4f, 2.0f, 4.0f, 2.2f, 2.3f, 0.25f),  // x = 1.199
         "Entries for Dimensions B, C, and G create an impossible geomtry"},
        {Rocker(0.5f, 0.4f, 2.0f, 1.5f, 2.2f, 3.0f, 0.25f),
         "Entries for Dimensions D, E, and F create an impossible geomtry"},
        // A tip radius of 0 would divide by zero: refused as impossible.
        {Rocker(0.5f, 0.4f, 2.0f, 1.5f, 2.2f, 2.3f, 0),
         "Entries for Dimensions D, E, and F create an impossible geomtry"},
        {Rocker(nan, 0.4f, 2.0f, 1.5f, 2.2f, 2.3f, 0.25f), "Base Circle Radius must be greater than 0"},
    };
    // Type names outside the known range, such as 7 and -1, give the invalid-data text.
    for (const auto& c : cases) EXPECT_EQ(ValveTrainCheck(c.vt), c.message);
    EXPECT_EQ(VT_TypeName(4), "End Pivot & Knife Follower");
    EXPECT_EQ(VT_TypeName(7), "** INVALID DATA **");
    EXPECT_EQ(VT_TypeName(-1), "** INVALID DATA **");
}

using testing::ScriptedUi;

TEST(ValveTrainCheck, QuestionsOnOk) {
    ValveTrainAdj good = Rocker(0.5f, 0.4f, 2.0f, 1.5f, 2.2f, 2.3f, 0.25f);
    ValveTrainAdj bad = Rocker(0.5f, 0.4f, 2.0f, 4.0f, 2.2f, 2.3f, 0.25f);
    ScriptedUi ui;
    // Good records raise no question and allow saving.
    EXPECT_TRUE(ConfirmValveTrainsOnOk({good, good}, ui));
    EXPECT_TRUE(ui.questions.empty());
    // Both records bad, answered No twice: saving goes on after both questions.
    EXPECT_TRUE(ConfirmValveTrainsOnOk({bad, bad}, ui));
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.questions[1],
              "Entries for Dimensions B, C, and G create an impossible geomtry\r\nExhaust Valve Train adjustments "
              "can not be made.\r\n\r\nContinue editing this lobe?");
    // Answering Yes to "Continue editing" makes OK return false, so the dialog stays open; only
    // the bad record is asked about.
    ui.answers = {Answer::Yes};
    EXPECT_FALSE(ConfirmValveTrainsOnOk({bad, good}, ui));
    // Different Size Follower only checks the base circle radius.
    ValveTrainAdj diff;
    diff.AdjustType = 1;
    diff.BaseCircleRadius = 0.5f;
    ValveTrainAdj diffBad = diff;
    diffBad.BaseCircleRadius = 0;
    ui.questions.clear();
    EXPECT_TRUE(ConfirmValveTrainsOnOk({diff, diff}, ui));
    EXPECT_TRUE(ui.questions.empty());
    ui.answers = {Answer::Yes};
    EXPECT_FALSE(ConfirmValveTrainsOnOk({diff, diffBad}, ui));
    EXPECT_EQ(ui.questions.back(),
              "You have a bad entry for base circle radius.\r\nValve Train adjustments can not be made.\r\n\r\n"
              "Continue editing?");
}

TEST(ValveTrainLibrary, ListsAndReadsRowsWithDefaults) {
    // The process id keeps parallel runs from sharing a file; removing it first makes the
    // missing-library case certain.
    auto path = (std::filesystem::temp_directory_path() / ("rl_vt_" + std::to_string(::getpid()) + ".sqlite")).string();
    std::filesystem::remove(path);
    // A missing library gives one placeholder row with RecNo -1 rather than an empty list.
    auto rows = ListValveTrainLibrary(path);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Description, "** LIBRARY IS MISSING **");
    EXPECT_EQ(rows[0].RecNo, -1);

    // Fields are given as name and text pairs; an empty return means the row was added, and an
    // unknown field name returns an error text.
    ASSERT_EQ(AddValveTrain(path, {{"Description", "Stock rocker"}, {"Type", "4"}, {"I_PadRadius", "1.9"},
                                   {"E_PadRadius", "2.1"}, {"IntakePivotLeads", "False"}}),
              "");
    ASSERT_EQ(AddValveTrain(path, {{"Description", "Alpha's \"odd\" one"}, {"Type", "7"}}), "");
    EXPECT_NE(AddValveTrain(path, {{"NoSuchField", "1"}}), "");
    rows = ListValveTrainLibrary(path);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Description, "Alpha's \"odd\" one");  // Description order
    EXPECT_EQ(rows[0].TypeName, "** INVALID DATA **");
    // Rows are sorted by description, so the row added first, RecNo 1, is listed second; quotes in
    // a description come back unchanged.
    EXPECT_EQ(rows[1].TypeName, "End Pivot & Knife Follower");
    EXPECT_EQ(rows[1].RecNo, 1);

    std::array<ValveTrainAdj, 2> vts{};
    // Record 0 is filled from the I_ fields and record 1 from the E_ fields, and fields left empty
    // in the row read as their defaults.
    ASSERT_TRUE(FindChosenVT(path, 1, vts));
    EXPECT_EQ(vts[0].AdjustType, 4);
    EXPECT_FLOAT_EQ(vts[0].PadRadius, 1.9f);
    EXPECT_FLOAT_EQ(vts[1].PadRadius, 2.1f);
    EXPECT_FLOAT_EQ(vts[0].MeasFollowerRadius, 0.375f);  // empty fields read as their defaults
    EXPECT_FLOAT_EQ(vts[1].BaseCircleRadius, 0.5f);
    EXPECT_FLOAT_EQ(vts[1].VTRollerRadius, 0.438f);
    EXPECT_TRUE(vts[0].RotationsSame);
    EXPECT_FALSE(vts[0].IntakeLeadsExhaust);
    ValveTrainAdj before;
    before.PadRadius = 9;
    std::array<ValveTrainAdj, 2> unchanged{before, before};
    // An unknown record number returns false and leaves both records as they were.
    EXPECT_FALSE(FindChosenVT(path, 99, unchanged));
    EXPECT_FLOAT_EQ(unchanged[0].PadRadius, 9);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace ridgeline
