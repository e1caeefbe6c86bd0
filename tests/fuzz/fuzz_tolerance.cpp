// libFuzzer target for the tolerance file reader: the input is taken as a whole .TOL file. Reading
// must never crash or accept a band the checks refuse; a band that reads writes a text that reads
// back to the same text, in inches and in millimetres.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "inspect/master_choice.h"
#include "inspect/tolerance_file.h"
#include "storage/ini_sections.h"

using namespace ridgeline;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ToleranceBand band;
    ToleranceParseError error;
    if (!ParseToleranceText(text, band, error)) return 0;
    if (!CheckToleranceBand(band).empty()) std::abort();
    for (bool metric : {false, true}) {
        const std::string once = FormatToleranceText(band, metric);
        ToleranceBand again;
        if (!ParseToleranceText(once, again, error)) std::abort();
        if (FormatToleranceText(again, metric) != once) std::abort();
    }
    // The same band through the project's inspection section.
    IniFile file;
    WriteInspectionSection(file, MasterChoice{}, band);
    MasterChoice choice;
    ToleranceBand fromProject;
    if (!ReadInspectionSection(IniFile(file.Text()), choice, fromProject)) std::abort();
    return 0;
}
