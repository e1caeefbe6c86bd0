/*
 * Fixed tables pair the labels the report setup lists show with the codes the definitions store. A
 * label's position in its table is what a list selects, and its code is what is kept. ListCode
 * turns a position into a code, and ListPosition turns a code back into a position by scanning.
 * Codes are not in position order: "Int Open Duration" has code 18 at position 9. So both
 * conversions go through the tables.
 */
#include "reports/report_lists.h"

#include <array>

namespace ridgeline {
namespace {

// Codes 101 to 103 are the kCustomTotal, kCustomAverage and kCustomVariance values. Position 0 is
// the kCustomBlank entry with code 0.
constexpr std::array<ReportListEntry, 16> kCustomContents{{
    {" ", 0},
    {"Cam Lift", 1},
    {"Cam Velocity", 2},
    {"Cam Acceleration", 3},
    {"Cam Jerk", 4},
    {"Valve Lift", 5},
    {"Valve Velocity", 6},
    {"Valve Acceleration", 7},
    {"Valve Jerk", 8},
    {"Runout", 9},
    {"Deviation", 10},
    {"Pressure Angle", 11},
    {"Radius of Curvature", 12},
    {"Total", 101},
    {"Average", 102},
    {"Variance", 103},
}};

// Position 0 is an empty entry with code 0. Each of the other 36 entries has its own code from 1
// to 36.
constexpr std::array<ReportListEntry, 37> kAnalysisLines{{
    {"", 0},
    {"Blank Line", 1},
    {"Overlap", 2},
    {"Runout", 3},
    {"Lobe Separation", 4},
    {"Int Centerline", 5},
    {"Int Open", 6},
    {"Int Close", 7},
    {"Int Duration", 8},
    {"Int Open Duration", 18},
    {"Int Close Duration", 19},
    {"Int Area", 9},
    {"Int Cam Factor", 10},
    {"Int Base Circle Radius", 17},
    {"Int Peak Open Vel.", 20},
    {"Int Peak Close Vel.", 21},
    {"Int Peak Open Acc.", 22},
    {"Int Peak Nose Acc.", 23},
    {"Int Peak Close Acc.", 24},
    {"Int Peak Open Jerk", 25},
    {"Int Peak Close Jerk", 26},
    {"Exh Centerline", 11},
    {"Exh Open", 12},
    {"Exh Close", 13},
    {"Exh Duration", 14},
    {"Exh Open Duration", 28},
    {"Exh Close Duration", 29},
    {"Exh Area", 15},
    {"Exh Cam Factor", 16},
    {"Exh Base Circle Radius", 27},
    {"Exh Peak Open Vel.", 30},
    {"Exh Peak Close Vel.", 31},
    {"Exh Peak Open Acc.", 32},
    {"Exh Peak Nose Acc.", 33},
    {"Exh Peak Close Acc.", 34},
    {"Exh Peak Open Jerk", 35},
    {"Exh Peak Close Jerk", 36},
}};

constexpr std::array<ReportListEntry, 5> kAnalysisStats{{
    {"", 0},
    {"Minimum", 1},
    {"Maximum", 2},
    {"Average", 3},
    {"Variance", 4},
}};

constexpr std::array<ReportListEntry, 42> kDetailsColumns{{
    {"", 0},
    {"Blank Column", 1},
    {"Overlap", 2},
    {"Lobe Separation", 3},
    {"Int. Centerline", 4},
    {"Int. Max Lift", 5},
    {"Int. Open", 6},
    {"Int. Close", 7},
    {"Int. Duration", 8},
    {"Int. Opening Duration", 23},
    {"Int. Closing Duration", 24},
    {"Int. Area", 9},
    {"Int. Runout", 10},
    {"Int. Cam Factor", 11},
    {"Int. Follower Face", 12},
    {"Int. Base Circle Radius", 22},
    {"Int. Peak Open Vel.", 25},
    {"Int. Peak Close Vel.", 26},
    {"Int. Peak Open Acc.", 27},
    {"Int. Peak Nose Acc.", 28},
    {"Int. Peak Close Acc.", 29},
    {"Int. Peak Open Jerk", 30},
    {"Int. Peak Close Jerk", 31},
    {"Exh. Centerline", 13},
    {"Exh. Max Lift", 14},
    {"Exh. Open", 15},
    {"Exh. Close", 16},
    {"Exh. Duration", 17},
    {"Exh. Opening Duration", 33},
    {"Exh. Closing Duration", 34},
    {"Exh. Area", 18},
    {"Exh. Runout", 19},
    {"Exh. Cam Factor", 20},
    {"Exh. Follower Face", 21},
    {"Exh. Base Circle Radius", 32},
    {"Exh. Peak Open Vel.", 35},
    {"Exh. Peak Close Vel.", 36},
    {"Exh. Peak Open Acc.", 37},
    {"Exh. Peak Nose Acc.", 38},
    {"Exh. Peak Close Acc.", 39},
    {"Exh. Peak Open Jerk", 40},
    {"Exh. Peak Close Jerk", 41},
}};

}  // namespace

// Each span views a static table, so it stays valid for the life of the program.
std::span<const ReportListEntry> CustomContentList() { return kCustomContents; }
std::span<const ReportListEntry> AnalysisLineList() { return kAnalysisLines; }
std::span<const ReportListEntry> AnalysisStatList() { return kAnalysisStats; }
std::span<const ReportListEntry> DetailsColumnList() { return kDetailsColumns; }

int ListCode(std::span<const ReportListEntry> list, int position) {
    // A position outside the table gives 0, the code of each table's empty first entry. For
    // example, position 9 of AnalysisLineList gives 18.
    if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return 0;
    return list[static_cast<std::size_t>(position)].Code;
}

int ListPosition(std::span<const ReportListEntry> list, int code, int missing) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Returns the first match. No two entries in these tables share a code, so the match is
        // the only one.
        if (list[i].Code == code) return static_cast<int>(i);
    }
    return missing;
}

// Unknown codes map to position 0 (the blank entry) for custom contents, but to position 1 ("Blank
// Line" or "Blank Column") for analysis lines and details columns. For example,
// AnalysisPositionOfCode(18) gives 9 and AnalysisPositionOfCode(99) gives 1.
int CustomPositionOfCode(int code) { return ListPosition(kCustomContents, code, 0); }
int AnalysisPositionOfCode(int code) { return ListPosition(kAnalysisLines, code, 1); }
int DetailsPositionOfCode(int code) { return ListPosition(kDetailsColumns, code, 1); }

}  // namespace ridgeline
