#pragma once
// The rules of the report setup that do not depend on drawing: how heights and spacings are shown
// and checked, which lift boxes are open for input, inserting and deleting heights and definition
// lines, and the captions of the report menus. The dialog edits a copy of ReportSettings with them.

#include <array>
#include <string>
#include <string_view>

#include "reports/report_defaults.h"

namespace ridgeline {

// A height box: display units with 5 decimals (4 in mm), integer width 2.
std::string HeightText(float inches, bool metric);
// What a height box holds, in inches (text that is not a number counts as 0).
float ParseHeightText(std::string_view text, bool metric);

// An entry box after its rule ran: the value kept, the text shown, whether the program beeped and
// whether the focus stays on the box.
struct CheckedEntry {
    float Value = 0;
    std::string Text;
    bool Beep = false;
    bool KeepFocus = false;
};
// Custom "Angle Spacing": "##0.0"; 0 or less becomes 1.0 and the focus stays.
CheckedEntry CheckCustomSpacing(std::string_view text);
// Open/close "Angle Spacing": below 1 becomes 1 and above 180 becomes 180, each with a beep and
// the focus staying; shown "##0".
CheckedEntry CheckOpenCloseSpacing(std::string_view text);
// Deviation "Angle Increment (cam degrees)": whole degrees; 0 or less becomes 1 and the focus stays.
CheckedEntry CheckDeviationStep(std::string_view text);

// Whether a line's or column's lift box takes input for this stored code.
bool AnalysisLiftEnabled(int code);
bool DetailsLiftEnabled(int code);

// Insert and Delete on a height box k (0..19) of a group: Insert moves boxes k.. down by one (the
// last falls off) and empties box k; Delete moves the boxes after k up and sets the last to 0.
void InsertHeight(ReportSettings& settings, HeightGroup group, int k);
void DeleteHeight(ReportSettings& settings, HeightGroup group, int k);
// The same on line n (1..20) of an analysis definition and column n (1..18) of a details
// definition: the lift and contents move together; the opened or freed entry is emptied.
void InsertAnalysisLine(AnalysisReportDef& def, int n);
void DeleteAnalysisLine(AnalysisReportDef& def, int n);
void InsertDetailsColumn(DetailsReportDef& def, int n);
void DeleteDetailsColumn(DetailsReportDef& def, int n);

// Caption of report menu entry `index` (0..9): "&" + letter + ":  " + title, with two more blanks
// after the colon for the ninth entry; an empty title reads "(Report n)".
std::string ReportMenuCaption(int index, const std::string& title);

}  // namespace ridgeline
