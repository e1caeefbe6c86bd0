/*
 * Builds the report setup defaults and the helpers for checking heights. CheckHeights is one flat
 * array split into groups of kHeightsPerGroup slots, each group starting at its HeightGroup value.
 * GroupHeight, GroupHasHeights and SetStarterHeights all index it as group start plus slot.
 * Custom, analysis and details definitions get content only at their first indexes; the rest keep
 * their default-constructed fields apart from what is set here.
 */
#include "reports/report_defaults.h"

#include <array>

#include "util/text.h"

namespace ridgeline {
namespace {

constexpr float kDefinitionLift = 0.05f;

AnalysisReportDef DefaultAnalysisDef(int index) {
    AnalysisReportDef def;
    // Every lift slot of a definition starts at 0.05, whether or not the definition gets a title
    // and lines.
    def.Lifts.fill(kDefinitionLift);
    if (index == 0) {
        def.Title = "Important Specs";
        def.Lines = {4, 3, 1, 7, 8, 1, 12, 14};
        def.StatColumns = {3, 1, 2, 4};
    } else if (index == 1) {
        def.Title = "Centerlines";
        def.Lines = {11, 1, 5};
        def.StatColumns = {1, 2, 3, 4};
    }
    return def;
}

DetailsReportDef DefaultDetailsDef(int index) {
    DetailsReportDef def;
    def.Lifts.fill(kDefinitionLift);
    if (index == 0) {
        def.Title = "Quality Report";
        def.ColumnItems = {4, 5, 6, 7, 8, 12, 3, 13, 14, 15, 16, 17, 21};
        def.VariationFooter = true;
    }
    return def;
}

}  // namespace

float DefaultCheckHeight(int k) {
    // Slot 3 gives 0.05, slot 4 gives 0.10 and slot 19 gives 0.85, in steps of 0.05 from slot 3
    // on.
    switch (k) {
        case 0: return 0.006f;
        case 1: return 0.02f;
        case 2: return 0.04f;
        default: return static_cast<float>(0.05 * (k - 2));
    }
}

CustomReportDef DefaultCustomDef(int index) {
    CustomReportDef def;
    def.DegStep = 1;
    switch (index) {
        case 0:
            def.Title = "Cam Lift";
            def.CustomColumns[0] = 1;
            break;
        case 1:
            def.Title = "Valve Lift";
            def.CustomColumns[0] = 5;
            break;
        case 2:
            def.Title = "Cam Lift Variation";
            def.CustomColumns[0] = 1;
            def.CustomColumns[1] = 12;
            break;
        // Indexes from 3 on set only DegStep, so DefinitionTitle falls back to "(Report n)" for
        // them unless a title is set later.
        default: break;
    }
    return def;
}

ReportSettings DefaultReportSettings() {
    ReportSettings s;
    s.ReportComments = false;
    s.ReportComment.clear();
    s.IncludeNotes = true;
    s.IncludeDate = true;
    s.IncludeTime = false;
    s.Limit80 = false;
    s.HeadingLines.clear();
    s.OpenCloseStep = 5;
    s.CamCardHeights = {0, 0, 0};
    for (int i = 0; i < kCheckHeightCount; ++i)
        s.CheckHeights[static_cast<std::size_t>(i)] = DefaultCheckHeight(i % kHeightsPerGroup);
    s.ByLobeOptions.fill(false);
    // Runs for both the cam group (offset 0) and the valve group (offset kByLobeValveOptions).
    // Options 0 to 8 are switched on in each, except kOptLobeSep.
    for (int group : {0, kByLobeValveOptions}) {
        for (int i = kOptPeakAccs; i <= kOptPeakLifts; ++i)
            s.ByLobeOptions[static_cast<std::size_t>(group + i)] = i != kOptLobeSep;
    }
    s.ByLiftOptions.fill(true);
    for (int i = 0; i < kCustomReportCount; ++i) s.CustomDefs[static_cast<std::size_t>(i)] = DefaultCustomDef(i);
    for (int i = 0; i < kAnalysisReportCount; ++i) s.AnalysisDefs[static_cast<std::size_t>(i)] = DefaultAnalysisDef(i);
    for (int i = 0; i < kDetailsReportCount; ++i) s.DetailsDefs[static_cast<std::size_t>(i)] = DefaultDetailsDef(i);
    s.DeviationLifts = true;
    s.DeviationStep = 1;
    s.CurrentCustom = s.CurrentAnalysis = s.CurrentDetails = 1;
    return s;
}

float GroupHeight(const ReportSettings& settings, HeightGroup group, int k) {
    // For example, group ByLiftCam and k = 2 read slot 42.
    return settings.CheckHeights[static_cast<std::size_t>(static_cast<int>(group) + k)];
}

bool GroupHasHeights(const ReportSettings& settings, HeightGroup group) {
    for (int k = 0; k < kHeightsPerGroup; ++k)
        if (GroupHeight(settings, group, k) > 0) return true;
    return false;
}

std::vector<std::string> NoHeightsHint(HeightGroup group) {
    // The two flags choose the setup page name and the cam or valve wording of the hint.
    const bool byLobe = group == HeightGroup::ByLobeCam || group == HeightGroup::ByLobeValve;
    const bool cam = group == HeightGroup::ByLobeCam || group == HeightGroup::ByLiftCam;
    return {std::string(" No checking heights are set for this report, so it has no rows of lift."),
            std::string(" Type them in Report > Edit Report Setup, page \"") + (byLobe ? "By Lobe Report" : "By Lift Report") +
                "\",",
            std::string(" in the ") + (cam ? "cam" : "valve") + " lift heights."};
}

void SetStarterHeights(ReportSettings& settings, bool metric) {
    // Metric heights are divided by 25.4 so they are stored in inches; 1.27 mm becomes 0.05 in.
    const std::array<float, kCamCardHeightCount> heights =
        metric ? std::array<float, 3>{0.15f / 25.4f, 1.27f / 25.4f, 5.0f / 25.4f} : std::array<float, 3>{0.006f, 0.050f, 0.200f};
    // Every slot is cleared first, so only the first three slots of the four groups hold heights
    // afterwards.
    settings.CheckHeights.fill(0);
    for (HeightGroup group : {HeightGroup::ByLobeCam, HeightGroup::ByLobeValve, HeightGroup::ByLiftCam, HeightGroup::ByLiftValve})
        for (int k = 0; k < kCamCardHeightCount; ++k)
            settings.CheckHeights[static_cast<std::size_t>(static_cast<int>(group) + k)] = heights[static_cast<std::size_t>(k)];
    settings.CamCardHeights = heights;
}

std::string DefinitionTitle(const std::string& title, int index) {
    // For example, a blank title at index 3 gives "(Report 4)".
    std::string trimmed = QPTrim(title);
    if (!trimmed.empty()) return trimmed;
    return "(Report " + std::to_string(index + 1) + ")";
}

}  // namespace ridgeline
