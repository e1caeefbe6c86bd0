/*
 * Defines the out-of-line parts of the project settings: the constructor, scale lookup by number,
 * the evaluation settings derived from the measuring settings, the first palette entries and the
 * default report definitions. Construction fills every key through ApplyProjectKeyDefaults with an
 * empty data root, so the path settings start empty.
 */
#include "storage/project_settings.h"

#include "storage/project_file.h"

namespace ridgeline {

// An empty data root gives empty path defaults; the real folders come later through
// SetDefaultDataFolders.
ProjectSettings::ProjectSettings() { ApplyProjectKeyDefaults(*this, ""); }

// Scale 1 and every unlisted number (0, 9, -1) fall to the lift scale; the const overloads in the
// header read through this same switch.
float& GraphSettings::ScaleTop(int scale) {
    switch (scale) {
        case kRunoutScale: return RunoutScaleTop;
        case kVelScale: return VelScaleTop;
        case kAccScale: return AccScaleTop;
        case kJerkScale: return JerkScaleTop;
        case kDeviScale: return DeviScaleTop;
        case kRCrvScale: return RCrvScaleTop;
        case kPAngScale: return PAngScaleTop;
        default: return LiftScaleTop;
    }
}

float& GraphSettings::ScaleBottom(int scale) {
    switch (scale) {
        case kRunoutScale: return RunoutScaleBottom;
        case kVelScale: return VelScaleBottom;
        case kAccScale: return AccScaleBottom;
        case kJerkScale: return JerkScaleBottom;
        case kDeviScale: return DeviScaleBottom;
        case kRCrvScale: return RCrvScaleBottom;
        case kPAngScale: return PAngScaleBottom;
        default: return LiftScaleBottom;
    }
}

AnalysisSettings MakeAnalysisSettings(const ProjectSettings& settings) {
    AnalysisSettings a;
    const MeasuringSettings& m = settings.Measuring;
    // A method outside 0..6, such as 7 or -2, becomes 0 before the narrowing to int16.
    bool listed = m.DefaultCenterlineMethod >= 0 && m.DefaultCenterlineMethod <= 6;
    a.DefaultCenterlineMethod = static_cast<std::int16_t>(listed ? m.DefaultCenterlineMethod : 0);
    // Fills each CustomValues slot from the CLSpec entry of the same index, starting at the first.
    for (std::size_t i = 0; i < a.CustomValues.size(); ++i) a.CustomValues[i] = m.CLSpec[i];
    return a;
}

std::int32_t PaletteColor(int entry) {
    static constexpr std::int32_t kPalette[7] = {0x000000, 0x800000, 0x008000, 0x808000,
                                                 0x000080, 0x800080, 0x008080};
    // Entries outside 0..6 give 0, so PaletteColor(7) is black; a caller wanting k mod 7 reduces k
    // first.
    return entry >= 0 && entry < 7 ? kPalette[entry] : 0;
}

std::array<AnalysisReportDef, kAnalysisReportCount> DefaultAnalysisDefs() {
    std::array<AnalysisReportDef, kAnalysisReportCount> defs{};
    // Every lift of all ten definitions starts at 0.05 inches, used lines or not.
    for (AnalysisReportDef& d : defs) d.Lifts.fill(0.05f);
    defs[0].Title = "Important Specs";
    // Assigning a braced list sets the first eight of the twenty lines and zeroes the rest
    // (unused).
    defs[0].Lines = {4, 3, 1, 7, 8, 1, 12, 14};
    // Statistics columns in the order average, minimum, maximum, variance.
    defs[0].StatColumns = {3, 1, 2, 4};
    defs[1].Title = "Centerlines";
    defs[1].Lines = {11, 1, 5};
    defs[1].StatColumns = {1, 2, 3, 4};
    return defs;
}

std::array<DetailsReportDef, kDetailsReportCount> DefaultDetailsDefs() {
    std::array<DetailsReportDef, kDetailsReportCount> defs{};
    for (DetailsReportDef& d : defs) d.Lifts.fill(0.05f);
    defs[0].Title = "Quality Report";
    // Thirteen of the eighteen columns are set; the last five become 0.
    defs[0].ColumnItems = {4, 5, 6, 7, 8, 12, 3, 13, 14, 15, 16, 17, 21};
    defs[0].VariationFooter = true;
    return defs;
}

}  // namespace ridgeline
