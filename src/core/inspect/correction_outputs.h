#pragma once
// The corrected table written for the grinder: as a lobe data file (so it opens, graphs and
// inspects like any other lobe), as an S96 file, or as a plain CSV lift table.

#include <optional>
#include <string>

namespace ridgeline {

class CamLobe;

enum class CorrectionOutputKind { Lbf, S96, Csv };

// By the file name's extension (any case); nullopt for any other.
std::optional<CorrectionOutputKind> CorrectionOutputKindOf(const std::string& path);

// Steps of the CSV table, in cam degrees. The check is exact to rounding: 0.25 is refused.
bool IsLiftTableStep(double step);

// "cam_deg,lift_in" (or "lift_mm" with `metric`) and one row per `step` from raw angle -180 up to
// the last step before 180: the table's raw lift above its runout offset (the level the grinder's
// base circle is set to), between whole degrees by cubic interpolation; 9 significant digits.
std::string LiftTableCsv(const CamLobe& lobe, double step, bool metric);

// Writes the lobe in the form the extension asks for, replacing any file at `path` crash-safely.
// The S96 file follows the display unit. Empty on success, else what went wrong.
std::string WriteCorrectedTable(const CamLobe& lobe, const std::string& path, double step, bool metric);

}  // namespace ridgeline
