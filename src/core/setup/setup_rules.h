#pragma once
// Rules of the measurement setup: the default setup, firing order text, even-fire crank angles,
// odd-fire detection, the entry rules of the setup dialog's fields, the validation that the
// dialog's OK runs (ExitChecks) and the change test behind its Cancel.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "setup/measurement_setup.h"
#include "setup/valve_train_adj.h"

namespace ridgeline {

inline constexpr int kMaxCylinders = 16;

// Pages of the setup dialog that ExitChecks sends the user to.
enum SetupPage : int {
    kSetupValid = 0,
    kPageGeneral = 1,
    kPageCamshaftsA = 2,  // shafts 1 and 2
    kPageCamshaftsB = 3,  // shafts 3 and 4
    kPageEngineMap = 4,
};

// "Default Measurement Setup": one camshaft on a stand with journal, I1, E1, journal.
MeasurementSetup DefaultMeasurementSetup();

// The first `count` entries joined by "-" ("1-6-3-8-5-2-7-4"); count is limited to 0..16.
std::string FiringOrderString(const std::array<std::int16_t, 16>& firingOrder, int count);

// The even-fire crank angle of the cylinder that fires at position f (1-based) of n: the whole
// part of 720 / n x (f - 1), computed exactly.
int EvenFireAngle(int firingPosition, int cylinderCount);
// For each map position 1..CylinderCount whose cylinder is among the first CylinderCount firing
// positions, sets its crank angle to the even-fire angle; other positions keep theirs.
void SetEvenFireAngles(MeasurementSetup& setup);
// True when some map position's cylinder is not in the firing order, or its crank angle is not
// the even-fire angle ("Odd Fire Engine" ticked when the dialog loads the setup).
bool IsOddFire(const MeasurementSetup& setup);

// The first failing validation rule's message and page; an empty message and page 0 when the
// setup is valid. Also points KeyRefLobe of every shaft with a keyway at an intake or exhaust
// slot when it does not already.
struct SetupCheck {
    std::string Message;
    int Page = kSetupValid;
    bool Valid() const { return Page == kSetupValid; }
    bool operator==(const SetupCheck&) const = default;
};
SetupCheck ExitChecks(MeasurementSetup& setup);

// The setup dialog's Cancel asks this when MSetupIsChanged finds a difference.
inline constexpr std::string_view kAbandonChanges = "Abandon Changes?";
// Shown (with a beep, titled "WARNING") when a new setup is made current while a measuring
// window is open: that window keeps the setup it copied when it opened.
inline constexpr std::string_view kSetupInUseTitle = "WARNING";
inline constexpr std::string_view kSetupInUseWarning =
    "The new measurement setup can not\n"
    " be used by the measuring session\n"
    "that is already active.\n"
    "\n"
    "You must close and re-open the\n"
    "measuring window before the new\n"
    "measurement setup will take effect.";

// True when any stored field differs (names compared without zero bytes and blanks at the ends).
bool MSetupIsChanged(const MeasurementSetup& a, const MeasurementSetup& b);
// The same, also comparing the two valve-train records field by field.
bool MSetupIsChanged(const MeasurementSetup& a, const MeasurementSetup& b, const std::array<ValveTrainAdj, 2>& vtA,
                     const std::array<ValveTrainAdj, 2>& vtB);

// ---- Field entry rules of the setup dialog ------------------------------------------------------
//
// Each rule turns the typed text into the stored value and the text the box shows again. Lenient
// entries read text that is no number as 0; strict ones (counts, cylinder map, crank angles)
// raise RidgelineError 13 ("Type mismatch"), and 6 ("Overflow") when an Integer cannot hold the
// value, for the caller's error report.

struct FieldEntry {
    double Value = 0;   // as stored (inches for lengths)
    std::string Shown;  // the box's new text
    bool Beep = false;  // the value was clamped
};

// Camshafts, cylinders, intake and exhaust valves: the integer part (strict).
FieldEntry EnterCount(std::string_view text);
// Cam advance or TDC offset: clamped to -360..360 with a beep; shown with 3 decimals when
// TestLocation is not 0, else 1; the stored value is the shown text read back.
FieldEntry EnterCamAdvance(std::string_view text, std::int16_t testLocation);
// Piston included angle: 2 decimals.
FieldEntry EnterPistonAngle(std::string_view text);
// Lash: typed in the display unit, stored in inches, shown with 5 decimals (4 in millimetres).
FieldEntry EnterLash(std::string_view text);
// Rocker ratio: one to three decimals.
FieldEntry EnterRockerRatio(std::string_view text);
// Bore angle: 3 decimals.
FieldEntry EnterBoreAngle(std::string_view text);
// Crank angle: the integer part (strict), stored as a float.
FieldEntry EnterCrankAngle(std::string_view text);
// Cylinder map entry at `position` (1..16): the integer part (strict), stored; then, unless the
// engine is odd-fire, the even-fire angles are set again.
FieldEntry EnterCylinderMap(std::string_view text, MeasurementSetup& setup, int position, bool oddFire);

inline constexpr std::string_view kInvalidFiringOrder = "Invalid Firing Order";
// The firing order typed as "1-5-3-6-2-4": false (nothing changed) when a part is empty, which
// is "Invalid Firing Order". Parts read as integers (no number counts as 0); at most 16 are
// taken and the rest of the entries become 0. `shown` gets FiringOrderString for CylinderCount
// entries; unless the engine is odd-fire, the even-fire angles are set again.
bool EnterFiringOrder(std::string_view text, MeasurementSetup& setup, bool oddFire, std::string& shown);

// Test location choices: "Engine" is -1 (4 with "Use TDC Offset"), "Test Stand" 0 (5 with it).
std::int16_t ChooseTestLocation(bool engine, bool useTdcOffset);
// Ticking "Use TDC Offset" turns an engine into 4 and a stand into 5; unticking turns 5 into 0
// and anything else into -1.
std::int16_t TdcOffsetToggled(std::int16_t testLocation, bool ticked);
// The cam advance box is enabled on a stand and with a TDC offset, not on a plain engine.
bool CamAdvanceEnabled(std::int16_t testLocation);
// "TDC Offset" whenever TestLocation is not 0, else "Cam Advance".
std::string CamAdvanceLabel(std::int16_t testLocation);

}  // namespace ridgeline
