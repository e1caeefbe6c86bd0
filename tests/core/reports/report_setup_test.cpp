/*
 * Checks the report setup layer. It covers the default ReportSettings and the lists that map a
 * displayed position to a stored code and back. It also covers the typed-entry rules that clamp or
 * replace values and report beep and focus, and the insert and delete helpers for analysis lines,
 * details columns and height groups. Menu caption text is checked last.
 */
#include "reports/report_setup.h"

#include <gtest/gtest.h>

#include "reports/report_lists.h"

namespace ridgeline {
namespace {

TEST(ReportSetup, Defaults) {
    ReportSettings s = DefaultReportSettings();
    EXPECT_TRUE(s.IncludeNotes);
    EXPECT_TRUE(s.IncludeDate);
    EXPECT_FALSE(s.IncludeTime);
    EXPECT_FALSE(s.Limit80);
    EXPECT_TRUE(s.HeadingLines.empty());
    // The 20 default heights expected in each group.
    const float expected[20] = {0.006f, 0.02f, 0.04f, 0.05f, 0.10f, 0.15f, 0.20f, 0.25f, 0.30f, 0.35f,
                                0.40f,  0.45f, 0.50f, 0.55f, 0.60f, 0.65f, 0.70f, 0.75f, 0.80f, 0.85f};
    for (int g = 0; g < 4; ++g) {
        // CheckHeights holds four groups of 20, all with the same defaults; group g, item k sits
        // at index g * 20 + k.
        for (int k = 0; k < 20; ++k) EXPECT_FLOAT_EQ(s.CheckHeights[static_cast<std::size_t>(g * 20 + k)], expected[k]);
    }
    for (int i = 0; i < kByLobeOptionCount; ++i) {
        // Options 0 to 8 and 20 onward default on, except those whose index modulo 20 is
        // kOptLobeSep; 9 to 19 default off.
        bool used = i <= 8 || i >= 20;
        EXPECT_EQ(s.ByLobeOptions[static_cast<std::size_t>(i)], used && i % 20 != kOptLobeSep) << i;
    }
    for (bool on : s.ByLiftOptions) EXPECT_TRUE(on);
    EXPECT_EQ(s.OpenCloseStep, 5);
    EXPECT_TRUE(s.DeviationLifts);
    EXPECT_EQ(s.DeviationStep, 1);
    EXPECT_EQ(s.CustomDefs[2].Title, "Cam Lift Variation");
    EXPECT_EQ(s.CustomDefs[2].CustomColumns[1], 12);
    EXPECT_EQ(s.CustomDefs[9].DegStep, 1);
    EXPECT_EQ(s.AnalysisDefs[0].Lines[7], 14);
    EXPECT_EQ(s.AnalysisDefs[1].StatColumns[3], 4);
    EXPECT_FLOAT_EQ(s.AnalysisDefs[5].Lifts[19], 0.05f);
    EXPECT_EQ(s.DetailsDefs[0].ColumnItems[12], 21);
    EXPECT_TRUE(s.DetailsDefs[0].VariationFooter);
    EXPECT_FALSE(s.DetailsDefs[1].VariationFooter);
}

TEST(ReportSetup, ListsMapPositionsToCodesAndBack) {
    struct Case {
        std::span<const ReportListEntry> list;
        int position;
        const char* text;
        int code;
    } cases[] = {
        {CustomContentList(), 0, " ", 0},          {CustomContentList(), 12, "Radius of Curvature", 12},
        {CustomContentList(), 13, "Total", 101},   {CustomContentList(), 15, "Variance", 103},
        {AnalysisLineList(), 9, "Int Open Duration", 18}, {AnalysisLineList(), 13, "Int Base Circle Radius", 17},
        {AnalysisLineList(), 36, "Exh Peak Close Jerk", 36}, {AnalysisStatList(), 4, "Variance", 4},
        {DetailsColumnList(), 14, "Int. Follower Face", 12}, {DetailsColumnList(), 34, "Exh. Base Circle Radius", 32},
        {DetailsColumnList(), 41, "Exh. Peak Close Jerk", 41},
    };
    for (const auto& c : cases) {
        // The position indexes the list and the code is what settings store; for example, position
        // 13 "Total" stores 101.
        EXPECT_EQ(c.list[static_cast<std::size_t>(c.position)].Text, c.text);
        EXPECT_EQ(ListCode(c.list, c.position), c.code) << c.text;
        EXPECT_EQ(ListPosition(c.list, c.code, -1), c.position) << c.text;
    }
    // Every code appears once, so position -> code -> position is the identity.
    for (auto list : {CustomContentList(), AnalysisLineList(), AnalysisStatList(), DetailsColumnList()}) {
        // Checked over every position of every list, not just the sample cases.
        for (int p = 0; p < static_cast<int>(list.size()); ++p) EXPECT_EQ(ListPosition(list, ListCode(list, p), -1), p);
    }
    EXPECT_EQ(CustomPositionOfCode(103), 15);  // "Variance" is stored as 103 and shown again as "Variance"
    // Codes missing from a list fall back to a fixed position: 0 for custom, 1 for analysis and
    // details.
    EXPECT_EQ(CustomPositionOfCode(-1), 0);
    EXPECT_EQ(AnalysisPositionOfCode(-3), 1);  // out-of-list codes show as the blank entry
    EXPECT_EQ(AnalysisPositionOfCode(37), 1);
    EXPECT_EQ(DetailsPositionOfCode(42), 1);
    // A position past the end of the list yields code 0.
    EXPECT_EQ(ListCode(AnalysisLineList(), 37), 0);
}

TEST(ReportSetup, EntryRules) {
    // Unparseable text reads as 0. Metric text is inch times 25.4 with one more integer place and
    // one fewer decimal: 0.05 shows as 1.2700.
    EXPECT_EQ(HeightText(ParseHeightText("abc", false), false), " 0.00000");
    EXPECT_EQ(HeightText(0.05f, false), " 0.05000");
    EXPECT_EQ(HeightText(0.05f, true), "  1.2700");
    // Metric input is divided back to inches: 1.27 mm gives 0.05.
    EXPECT_FLOAT_EQ(ParseHeightText("1.27", true), 0.05f);

    struct Case {
        CheckedEntry (*rule)(std::string_view);
        const char* typed;
        float value;
        const char* shown;
        bool beep, keepFocus;
    } cases[] = {
        {CheckOpenCloseSpacing, "200", 180, "180", true, true},
        {CheckOpenCloseSpacing, "0.5", 1, "1", true, true},
        {CheckOpenCloseSpacing, "12", 12, "12", false, false},
        {CheckCustomSpacing, "2.5", 2.5f, "2.5", false, false},
        {CheckCustomSpacing, "-3", 1, "1.0", false, true},
        {CheckCustomSpacing, "x", 1, "1.0", false, true},
        {CheckDeviationStep, "0", 1, "1", false, true},
        {CheckDeviationStep, "3", 3, "3", false, false},
    };
    for (const auto& c : cases) {
        CheckedEntry e = c.rule(c.typed);
        EXPECT_EQ(e.Value, c.value) << c.typed;
        EXPECT_EQ(e.Text, c.shown) << c.typed;
        EXPECT_EQ(e.Beep, c.beep) << c.typed;
        EXPECT_EQ(e.KeepFocus, c.keepFocus) << c.typed;
    }
    // Whether the lift field is enabled depends on the item code chosen: analysis 5 is off and 6
    // is on; details 12 is off and 34 is on.
    EXPECT_FALSE(AnalysisLiftEnabled(5));
    EXPECT_TRUE(AnalysisLiftEnabled(6));
    EXPECT_TRUE(DetailsLiftEnabled(34));
    EXPECT_FALSE(DetailsLiftEnabled(12));
}

TEST(ReportSetup, InsertAndDelete) {
    AnalysisReportDef def;
    for (int i = 0; i < 20; ++i) {
        def.Lines[static_cast<std::size_t>(i)] = i + 1;
        def.Lifts[static_cast<std::size_t>(i)] = 0.01f * static_cast<float>(i + 1);
    }
    AnalysisReportDef deleted = def;
    DeleteAnalysisLine(deleted, 3);  // line 4 moves to line 3, line 20 is emptied
    EXPECT_EQ(deleted.Lines[1], 2);
    EXPECT_EQ(deleted.Lines[2], 4);
    EXPECT_FLOAT_EQ(deleted.Lifts[2], 0.04f);
    EXPECT_EQ(deleted.Lines[18], 20);
    EXPECT_EQ(deleted.Lines[19], 0);
    EXPECT_EQ(deleted.Lifts[19], 0);
    AnalysisReportDef inserted = def;
    InsertAnalysisLine(inserted, 3);  // lines 3..19 move to 4..20, line 20 falls off
    EXPECT_EQ(inserted.Lines[2], 0);
    EXPECT_EQ(inserted.Lifts[2], 0);
    EXPECT_EQ(inserted.Lines[3], 3);
    EXPECT_EQ(inserted.Lines[19], 19);

    DetailsReportDef details;
    details.ColumnItems[17] = 41;
    // Column numbers here are 1-based: inserting at 18 empties index 17 and shifts the old 41
    // right.
    InsertDetailsColumn(details, 18);
    EXPECT_EQ(details.ColumnItems[17], 0);
    details.ColumnItems[0] = 4;
    // Deleting column 1 pulls index 1, which is empty, into index 0.
    DeleteDetailsColumn(details, 1);
    EXPECT_EQ(details.ColumnItems[0], 0);

    ReportSettings s = DefaultReportSettings();
    // Height indexes are 0-based: deleting the first ByLiftCam height moves 0.02 to the front and
    // empties slot 19.
    DeleteHeight(s, HeightGroup::ByLiftCam, 0);
    EXPECT_FLOAT_EQ(GroupHeight(s, HeightGroup::ByLiftCam, 0), 0.02f);
    EXPECT_EQ(GroupHeight(s, HeightGroup::ByLiftCam, 19), 0);
    EXPECT_FLOAT_EQ(GroupHeight(s, HeightGroup::ByLiftValve, 0), 0.006f);  // other groups untouched
    // Inserting at the last slot only clears that slot; slot 18 keeps its default 0.80.
    InsertHeight(s, HeightGroup::ByLobeValve, 19);
    EXPECT_EQ(GroupHeight(s, HeightGroup::ByLobeValve, 19), 0);
    EXPECT_FLOAT_EQ(GroupHeight(s, HeightGroup::ByLobeValve, 18), 0.80f);
}

TEST(ReportSetup, MenuCaptions) {
    // The index picks the accelerator letter (0 is A, 9 is J), and an empty or blank title becomes
    // "(Report n)" with n = index + 1, the spacing varying with the number's width.
    EXPECT_EQ(ReportMenuCaption(0, "Important Specs"), "&A:  Important Specs");
    EXPECT_EQ(ReportMenuCaption(8, ""), "&I:    (Report 9)");
    EXPECT_EQ(ReportMenuCaption(9, " "), "&J:  (Report 10)");
}

}  // namespace
}  // namespace ridgeline
