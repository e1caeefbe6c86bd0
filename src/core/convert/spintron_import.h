#pragma once
// Spintron CSV files: valve lift against crank angle, one column per engine speed. Lines before the
// header are notes (the first four are kept); the header line begins "Degree," and lists the
// speeds; each data line holds the crank degree and one lift (inches) per speed, from 0 up to 719.
// A column opens as a lobe of the workspace without a lobe data file.

#include <string>
#include <string_view>
#include <vector>

#include "convert/converted_lobe.h"
#include "lobe/curve_grid.h"

namespace ridgeline {

class CamLobe;

struct SpintronCsv {
    std::vector<std::string> Notes;    // at most four lines, as written
    std::vector<std::string> Columns;  // "4000 RPM", ...
    bool HasHeader = false;
};

// The notes and column names of a file's text.
SpintronCsv ReadSpintronHeader(std::string_view text);

// The valve lift of one column on the cam grid: cam degree d (0..359) from the first data line whose
// crank degree / 2 is not below d (the last line when none is), stored at d - 179. False when the
// column is not in the file or the file has no data lines.
bool ReadSpintronColumn(std::string_view text, const std::string& column, CurveGrid& lift);

// The lobe a column gives, ready for the workspace: valve lift (TestLocation 95) re-centred on its
// centerline so that it sits at its true angle, MeasuredCL to 0.005, ends, runout, the speed as Rpm,
// the kept notes and the next plot colour. False when the column is not there.
bool SpintronLobeOf(const std::string& path, std::string_view text, const std::string& column,
                    const AnalysisSettings& settings, CamLobe& lobe);

// Adds a column of the file at `path` at the end of the open lobes, under its display name (the
// file's base name, " - " and the column name), with its deviation. False (nothing added) when the
// file cannot be read or has no such column. Opening and reopening a project both come here.
bool AddSpintronColumn(Workspace& lobes, const std::string& path, const std::string& column,
                       const AnalysisSettings& settings);

// Opens a column into the workspace (AddSpintronColumn); it becomes the current lobe. Nothing
// happens (false) when there is no such column.
bool OpenSpintronColumn(const std::string& path, const std::string& column, ConversionContext& ctx);

// One row of the Spintron list of the open-lobes dialog.
struct SpintronRow {
    std::string Text;    // header row: the file name padded to 30; column row: mark, four blanks, name
    std::string Path;    // the CSV file
    std::string Column;  // empty for a header row
    std::string Notes;   // the file's kept notes joined by CR
};
// The rows for the "*.CSV" files of a folder; a column already open (same file and name) is marked "*".
std::vector<SpintronRow> SpintronRows(const std::string& folder, const Workspace* open);

}  // namespace ridgeline
