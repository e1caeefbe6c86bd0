#pragma once
// Tracer import: one measured camshaft as a set of text files with a common base name, one lobe
// file per slot (extensions S01, S02, ...: the slot number on shaft 1) and an optional angle file
// (".ANG") that names every lobe position. The set becomes one lobe data file, base name + ".LBF",
// with its lobes identified, timed and adjusted through the measurement setup chosen in the dialog.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/converted_lobe.h"
#include "lobe/curve_grid.h"
#include "setup/measurement_setup.h"
#include "setup/valve_train_adj.h"

namespace ridgeline {

// Why a lobe file could not be read. The header must name its unit and the angles must step by a
// whole fraction of a degree through a whole revolution; anything else would store a lobe of the
// wrong size or shape, so such a file is left out and the user is told.
enum class TracerLobeStatus {
    Ok,
    EqualAngles,       // the first two angles are equal (or there are fewer than two samples)
    NoUnit,            // the header names neither METRIC nor INCH
    BadStep,           // the angle step is negative, above 1 degree or not 1/n degree
    ShortRevolution,   // the file ends before a whole revolution of samples
};

struct TracerLobe {
    double FollowerDiameter = 0;  // first header number, in the file's unit as written
    double AngleStep = 0;         // degrees
    CurveGrid Lift;               // inches above the smallest sample, peak at 0
};

TracerLobeStatus ReadTracerLobe(std::string_view text, TracerLobe& out);
// The text shown for a status, after the file name.
std::string TracerLobeProblem(TracerLobeStatus status, const TracerLobe& lobe);

// What the angle file says about the slots of shaft 1.
struct TracerAngles {
    ShaftDef Shaft;                         // shaft 1 of the setup re-kinded by the file
    std::array<double, kSlotsPerShaft> Offset{};      // angle offset of each slot (360 - a)
    std::array<double, kSlotsPerShaft> BaseRadius{};  // base-circle radius of each slot
    std::array<double, kSlotsPerShaft> Runout{};      // runout of each slot, inches
};
// Reads an angle file against shaft 1 of the setup. Slots beyond the third of one cylinder and kind
// cannot be given a valve letter and are cleared.
TracerAngles ReadTracerAngleFile(std::string_view text, const ShaftDef& setupShaft);

// Centerline of a Tracer lobe: `offset` minus the slot's adjustment, negated with `reverse`, to
// 0.005 degree, in -180..180.
double TracerCenterline(double offset, double adjustForSlot, bool reverse);

struct TracerOptions {
    bool OpenAfter = true;  // "Open after converting"
    bool Reverse = false;   // "Reverse Centerlines" (TRRvP)
};

// Converts the set with base path `base` (folder and base name, no extension) into base + ".LBF",
// asking before an existing file is replaced. `valveTrains` are the dialog's records; the set's
// follower and base-circle radii go into them. Files that cannot be read or written are listed in
// one message. Returns the number of lobes written.
int ConvertTracerSet(const std::string& base, const TracerOptions& options, const MeasurementSetup& setup,
                     std::array<ValveTrainAdj, 2>& valveTrains, ConversionContext& ctx);

// The base names (sorted without regard to case) of the Tracer sets in a folder: groups of files of
// one base name of which one has an extension of "S" and a digit.
std::vector<std::string> TracerSetNames(const std::string& folder);

}  // namespace ridgeline
