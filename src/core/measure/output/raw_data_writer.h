#pragma once
// Raw data output: for every stored lobe a text file with the lift of one revolution, either one
// value a line or in axis-letter lines for a grinding or machining controller.

#include <string>
#include <string_view>

#include "measure/processing/fixed_lift.h"

namespace ridgeline {

struct RawOutputSettings {
    bool Enabled = true;        // "Create Files"
    bool CenterLobe = true;     // the lobe's centerline in the middle of the listing
    double Offset = 0;          // inches added to every lift ("Linear Offset")
    int Format = 0;             // 0..6, see RawFormatNames; others write format 0
    bool UseRawLinear = false;  // list the raw linear readings instead of lift + offset
    // Where the files go (ends in "/"): the program gives them a folder of their own so that they
    // do not crowd the lobe data files. Empty: beside the lobe data file.
    std::string Folder = {};
};

// The name stem of a lobe data file's raw data files: the file's path without its extension, or
// its bare name in `settings.Folder` when one is set.
std::string RawDataBaseName(const RawOutputSettings& settings, const std::string& lobeFile);

inline constexpr std::string_view kRawFormatNames[] = {
    "Original",
    "X00.000A000.000",
    "Z00.000A000.000",
    "X00.000C000.000",
    "X00.000A000.000 (Linear Doubled)",
    "Z00.000A000.000 (Linear Doubled)",
    "X00.000C000.000 (Linear Doubled)",
};

// A format code as the dialog shows and the writer uses it: outside 0..6 it is 0.
int EffectiveRawFormat(int format);

// "Intake 1", "Exhaust 2B": the slot's name in the raw data file's name and first line.
std::string RawLobeName(bool exhaust, int cylinder, int valveLetter);

struct RawRun {
    const FixedLift* Lift = nullptr;  // entries 1..N, inches over the base circle
    int CentredStart = 1;             // first entry with the centerline in the middle
    int ZeroIdx = 1;                  // entry at the rotary zero
    double BaseLift = 0;              // the raw linear reading at zero lift, inches
    bool ReverseLinear = false;
};

// The text of the file.
std::string RawDataText(const RawOutputSettings& settings, bool metric, std::string_view lobeName, const RawRun& run);
// Writes baseName + lobeName + ".TXT" (replacing it), making its folder when missing. False when
// the file could not be written.
bool WriteRawData(const RawOutputSettings& settings, bool metric, const std::string& baseName,
                  std::string_view lobeName, const RawRun& run);

}  // namespace ridgeline
