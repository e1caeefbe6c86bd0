#pragma once
// What every converter shares: the measurement setup that converted lobes carry, writing one
// converted lobe into a lobe data file, the file's notes, and the result codes and texts of the
// conversion flows.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "lobe/analysis_settings.h"
#include "lobe/curve_grid.h"
#include "setup/measurement_setup.h"
#include "setup/valve_train_adj.h"
#include "lobe/lbf_header.h"

namespace ridgeline {

class UserInterface;
class Workspace;

// Result codes of a file conversion, as the conversion dialogs know them.
inline constexpr int kConvertOk = 0;
inline constexpr int kConvertNotFound = 1;
inline constexpr int kConvertTooLarge = 2;
inline constexpr int kConvertNotEnoughData = 3;
inline constexpr int kConvertReported = -1;  // an error was reported through the error trace

// What a conversion flow needs from around it: the user, the open lobes (for "Open after
// converting") and the evaluation settings ("CL Method", custom values, "Runout Method").
struct ConversionContext {
    UserInterface& Ui;
    Workspace* Lobes = nullptr;  // null: converted lobes are not opened
    AnalysisSettings Settings;
    // Inches. Lift tables carry no base circle; without one a lobe's pressure angle and radius of
    // curvature mean nothing, so the user gives it (the current setup's by default). 0: unknown.
    float BaseCircleRadius = 0;
};

// The valve-train records written with converted lobes: zero but for the base circle radius.
std::array<ValveTrainAdj, 2> ConverterValveTrains(float baseCircleRadius);

// The setup written with lobes converted from a one- or two-lobe foreign file: one cylinder with
// one intake and one exhaust valve, rocker ratio 1.0, slot 1 of shaft 1 of kind `firstKind`
// (2 intake, 3 exhaust) and slot 2 of the other kind, everything else zero.
MeasurementSetup ConverterSetup(std::string_view name, std::int16_t testLocation, int firstKind);

// One lobe as a converter hands it to the lobe data file.
struct ConvertedLobe {
    ContentsEntry Entry;  // CamCenterLine is written as 2 x MeasuredCL
    CurveGrid Lift;       // raw lift, inches; -180..179 are stored
    float OLFShift = 0;
    std::int16_t CenterlineMethod = 0;
    std::int32_t PlotColor = 0;
};

// Writes the lobe as a complete lobe of the current file version (replacing a lobe of the same
// shaft and number). Returns the lobe data file's error flag.
int WriteConvertedLobe(const std::string& path, const MeasurementSetup& setup,
                       const std::array<ValveTrainAdj, 2>& valveTrains, const ConvertedLobe& lobe);

// Puts `notes` (the 960 characters of 12 lines of 80, as FormatNotes lays free text out) into a
// finished lobe data file, through the lobe (shaft, lobeNumber) that it holds; the lobe's stored
// values stay as they are. Lobes written through a setup start with blank notes, so converters that
// name their source add it this way.
int WriteFileNotes(const std::string& path, int shaft, int lobeNumber, const std::string& notes,
                   const AnalysisSettings& settings);

// The lobe data file beside a source: its folder and the name up to and including the first "."
// followed by "LBF"; empty when the name holds no ".".
std::string LbfBesideSource(const std::string& source);

// Asks "Over-write existing file?" (after a beep) when `path` exists. True when the conversion may go on.
bool MayOverwrite(const std::string& path, UserInterface& ui);

// The file name of a path without its folder.
std::string FileNameOf(const std::string& path);

}  // namespace ridgeline
