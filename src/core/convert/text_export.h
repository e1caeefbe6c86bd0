#pragma once
// Exports of lobes to foreign text formats: Doctor Doctor (inc, exc, c1), S96 and the 4stHEAD
// valve-motion (mvl) and cam-motion (cmf, cmr) files. Single-byte text, CR LF after every line.
//
// The file names come from the program's file-name dialog; this module gives the proposals, the
// lobes' choice and the text, and writes it.

#include <string>
#include <vector>

#include "lobe/analysis_settings.h"

namespace ridgeline {

class CamLobe;

// Lift as the Doctor Doctor and S96 files hold it: 8 decimals, digits before the point only when
// the value has any (".41230000"), right-aligned in 11 characters.
std::string ExportLiftText(float value);

enum class DrDrFileKind { Intake, Exhaust, Both };  // inc, exc, c1

// The lobes of a Doctor Doctor export among the tagged lobes (indexes into `lobes`, in list
// order): the first two are taken; with two, the greater Centerline is the intake lobe; with one,
// a Centerline below 0 makes it the exhaust lobe. -1 where there is none.
struct DrDrChoice {
    int Intake = -1;
    int Exhaust = -1;
    bool Empty() const { return Intake < 0 && Exhaust < 0; }
    DrDrFileKind Kind() const;
};
DrDrChoice ChooseDrDrLobes(const std::vector<const CamLobe*>& tagged);

// The Doctor Doctor text: the header line and 360 lines of cam lift in inches for cam degrees
// -180..179 at true angle, uncorrected for runout (the lobes' BCRunout is left out). Either lobe may
// be null; with both, each line is the intake lift, a comma and the exhaust lift.
std::string DrDrExportText(const CamLobe* intake, const CamLobe* exhaust, const AnalysisSettings& settings);

// The S96 text: 396 raw lifts in the display unit starting 179 degrees before the peak (or, with
// `at198`, 197 degrees before it) so that the peak stands on line 180 (or 198); lines 361 to 396
// repeat the first 36.
std::string S96ExportText(const CamLobe& lobe, bool at198);

// The 4stHEAD valve-motion text (valve lift between the valve's opening and closing, after the
// twelve header lines) and the cam-motion text (cam lift between the flank ends, no header). Both
// start and end with a line "0.0"; the lift event is written from its first to its last non-zero
// value as "0.00000000" in the display unit.
std::string ValveMotionText(const CamLobe& lobe);
std::string CamMotionText(const CamLobe& lobe);

// Proposed names of the 4stHEAD exports in `folder` (the setting Cnv4stPath; a separator is added
// when it has none): base name of the lobe's file, "-", the lobe name and the 4stHEAD suffix.
std::string ValveMotionFileName(const CamLobe& lobe, const std::string& folder);
std::string CamMotionFileName(const CamLobe& lobe, const std::string& folder);

// Replaces `path` (deleted first) with `text`. False when the write failed.
bool WriteExportFile(const std::string& path, const std::string& text);

}  // namespace ridgeline
