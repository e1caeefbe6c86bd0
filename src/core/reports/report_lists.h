#pragma once
// The selection lists of the report setup and the codes stored for their positions: custom report
// contents, analysis lines, analysis statistic columns and lobe details columns.

#include <span>
#include <string_view>

namespace ridgeline {

struct ReportListEntry {
    std::string_view Text;
    int Code;
};

// Positions 0..15: " ", the twelve curves, "Total" 101, "Average" 102, "Variance" 103.
std::span<const ReportListEntry> CustomContentList();
// Positions 0..36; position 0 is the empty entry.
std::span<const ReportListEntry> AnalysisLineList();
// Positions 0..4: empty, "Minimum", "Maximum", "Average", "Variance"; the code is the position.
std::span<const ReportListEntry> AnalysisStatList();
// Positions 0..41; position 0 is the empty entry.
std::span<const ReportListEntry> DetailsColumnList();

// The stored code of a list position; 0 for a position outside the list.
int ListCode(std::span<const ReportListEntry> list, int position);
// The list position showing a stored code; `missing` when no position holds it.
int ListPosition(std::span<const ReportListEntry> list, int code, int missing);

// Positions of stored codes as the setup shows them: a custom code outside the list shows the
// empty entry, an analysis or details code outside its list shows position 1 ("Blank Line",
// "Blank Column").
int CustomPositionOfCode(int code);
int AnalysisPositionOfCode(int code);
int DetailsPositionOfCode(int code);

}  // namespace ridgeline
