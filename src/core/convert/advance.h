#pragma once
// Advance and retard: moving the centerlines of lobes by an amount of crank degrees, in their lobe
// data file and in the open lobes. A positive amount advances (lobes move left on the graph).

#include <functional>
#include <string>
#include <string_view>

#include "lobe/lbf_header.h"

namespace ridgeline {

class UserInterface;
class Workspace;

// Which lobes an advance moves, as the dialog's four options number them.
enum class AdvanceExtent : int { ThisLobe = 0, ThisCylinder = 1, ThisCamshaft = 2, EntireEngine = 3 };

// The amount and extent of the dialog, kept program-wide between uses.
struct AdvanceChoice {
    float Amount = 0;  // crank degrees, -360..360
    AdvanceExtent Extent = AdvanceExtent::EntireEngine;
};

inline constexpr float kAdvanceLimit = 360;

inline constexpr const char* kAdvanceNotFinished =
    "Advance/Retard can not be used until the measuring session is finished.";
inline constexpr const char* kAdvanceFileError = "A File Error occured while attempting to apply the advance/retard.";

// A crank-degree centerline moved by `amount` (subtracted), brought into -360..360 by steps of 720.
float AdvancedCenterline(float centerline, float amount);

// The dialog's amount box on leaving it: non-numeric text counts as 0; the value is clamped to
// -360..360 and `clamped` tells whether that changed it (the dialog beeps).
float AdvanceAmountFromText(std::string_view text, bool& clamped);
// The amount as the box shows it, 2 decimals.
std::string FormatAdvanceAmount(float amount);

// The dialog asks for a direction and a size rather than a signed number: Advance (the lobes open
// earlier, moving left on the graph) is a positive amount, Retard a negative one.
struct AdvanceDirection {
    bool Advance = true;
    float Size = 0;  // crank degrees, 0..360
};
AdvanceDirection SplitAdvance(float amount);
float JoinAdvance(const AdvanceDirection& direction);
// The size box on leaving it, with the direction chosen: a minus sign typed out of habit turns the
// direction round; the size is clamped to 0..360 (`clamped` says so).
AdvanceDirection AdvanceSizeFromText(std::string_view text, bool advance, bool& clamped);

// True when a contents entry is moved by an advance of the lobe (shaft, lobeNumber) with `extent`.
// Journals (lobe numbers 1001..1999) move only when they are the lobe itself; F lobes (2001 and
// up) move like intake and exhaust lobes, in the file as in memory.
bool AdvanceSelectsEntry(const ContentsEntry& entry, int shaft, int lobeNumber, AdvanceExtent extent);

// Moves the stored CamCenterLine of the selected entries of the file by `amount`. Entries of
// versions B and C hold no CamCenterLine: they start from 2 x MeasuredCL, and writing their 26-byte
// entries back stores nothing of the move (their lobes move only in memory). The change replaces
// the file crash-safely; a read failure returns its flag and changes nothing.
int ApplyAdvance(const std::string& path, int shaft, int lobeNumber, float amount, AdvanceExtent extent);

// The in-memory part: the lobe at `row` (extent ThisLobe) or every open lobe of the same file that
// matches (ThisCylinder: same shaft and the same absolute lobe number mod 100; ThisCamshaft: same
// shaft; EntireEngine: all) gets its Centerline moved and its curves derived again; then the
// deviations of every open lobe.
void AdvanceOpenLobes(Workspace& lobes, int row, float amount, AdvanceExtent extent);

// The Advance / Retard command on the open lobe at `row`. `getAdvance` shows the dialog on the
// program-wide choice and returns false when cancelled. Returns true when the lobes were moved.
bool AdvanceRetardCommand(Workspace& lobes, int row, AdvanceChoice& choice,
                          const std::function<bool(AdvanceChoice&)>& getAdvance, UserInterface& ui);

}  // namespace ridgeline
