#pragma once
// The report settings as the report setup gives them when nothing was chosen yet, and the indexes
// into their arrays. The settings block itself (ReportSettings) lives with the project settings,
// which read and write it; a default-constructed block there holds what a project file without
// the keys reads as, which differs from these defaults (notes and date off, no heights).

#include <string>
#include <vector>

#include "storage/project_settings.h"

namespace ridgeline {

inline constexpr int kHeightsPerGroup = 20;
inline constexpr int kCamCardHeightCount = 3;

// First slot of each group of ReportSettings::CheckHeights.
enum class HeightGroup : int { ByLobeCam = 0, ByLobeValve = 20, ByLiftCam = 40, ByLiftValve = 60 };

// Index of each by-lobe option within its group (add kByLobeValveOptions for the valve group).
enum ByLobeOption : int {
    kOptPeakAccs = 0,
    kOptCenterline = 1,
    kOpt050Centerline = 2,
    kOptLiftAtTdc = 3,
    kOptLobeSep = 4,
    kOptLash = 5,
    kOptRockerRatio = 6,
    kOptRunout = 7,
    kOptPeakLifts = 8,
};
inline constexpr int kByLobeValveOptions = 20;

// Index of each by-lift option within its group (add kByLiftValveOptions for the valve group).
enum ByLiftOption : int {
    kOptDuration = 0,
    kOptOpen = 1,
    kOptClose = 2,
    kOptArea = 3,
    kOptFactor = 4,
    kOptOverlap = 5,
    kOptVariance = 6,
};
inline constexpr int kByLiftValveOptions = 7;

// Custom report content codes in memory numbering (a negative code marks an unused column).
enum CustomCode : int { kCustomBlank = 0, kCustomTotal = 101, kCustomAverage = 102, kCustomVariance = 103 };

// Defaults of the report setup: notes and date on, time, comments and the 80-column limit off;
// checking heights 0.006, 0.02, 0.04, 0.05, 0.10 .. 0.85 in each group; every by-lobe option on
// except Lobe Sep., every by-lift option on; cam card heights 0; open/close spacing 5; deviation
// detail on with step 1; custom 1 "Cam Lift", 2 "Valve Lift", 3 "Cam Lift Variation"; analysis 1
// "Important Specs", 2 "Centerlines"; details 1 "Quality Report".
ReportSettings DefaultReportSettings();

// The default checking height of slot k (0..19) of a group.
float DefaultCheckHeight(int k);
CustomReportDef DefaultCustomDef(int index);

// Height slot k (0..19) of a group.
float GroupHeight(const ReportSettings& settings, HeightGroup group, int k);
// True when a group has at least one height above 0.
bool GroupHasHeights(const ReportSettings& settings, HeightGroup group);
// What a by-lobe or by-lift report says in its body when its group has no heights: where the
// user sets them. Lines of at most 72 characters.
std::vector<std::string> NoHeightsHint(HeightGroup group);

// Checking heights for a first project, in the shop's usual figures: 0.006, 0.050 and 0.200 in
// (0.15, 1.27 and 5.0 mm when `metric`) in every by-lobe and by-lift group and the cam card; the
// other slots 0. Kept in inches as every height is.
void SetStarterHeights(ReportSettings& settings, bool metric);

// The title block text of a user definition: its trimmed title, or "(Report n)" when that is empty
// (n = index + 1, index 0..9).
std::string DefinitionTitle(const std::string& title, int index);

}  // namespace ridgeline
