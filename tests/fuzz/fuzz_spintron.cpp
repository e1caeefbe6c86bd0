// libFuzzer target for the Spintron CSV reader: the header and notes, then every column of the
// input (up to eight) opened as a lobe with its curves derived.

#include <cstdint>
#include <string_view>

#include "convert/spintron_import.h"
#include "lobe/cam_lobe.h"

using namespace ridgeline;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SpintronCsv csv = ReadSpintronHeader(text);
    AnalysisSettings settings;
    settings.DefaultCenterlineMethod = static_cast<std::int16_t>(size % 9);
    std::size_t opened = 0;
    for (const std::string& column : csv.Columns) {
        if (++opened > 8) break;
        CamLobe lobe;
        (void)SpintronLobeOf("/fuzz/run.CSV", text, column, settings, lobe);
    }
    CamLobe lobe;
    (void)SpintronLobeOf("/fuzz/run.CSV", text, "missing", settings, lobe);
    return 0;
}
