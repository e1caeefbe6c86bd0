// libFuzzer target for the Quillon reader: the input as a lobe file (under an engine setup and
// under a setup measuring on the valve) and as a file name.

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/quillon_import.h"

using namespace ridgeline;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    QuillonIdentity id;
    (void)ParseQuillonName(std::string(text.substr(0, 64)), id);
    (void)QuillonDestination(std::string(text.substr(0, 64)));
    if (!ParseQuillonName("CAM-E3b.txt", id)) return 0;
    MeasurementSetup setup;
    setup.TestLocation = 1;
    setup.CylinderCount = 4;
    AnalysisSettings settings;
    settings.DefaultCenterlineMethod = static_cast<std::int16_t>(size % 9);
    settings.RunoutMethod = static_cast<std::int16_t>(size % 3);
    (void)QuillonLobeOf(text, id, setup, settings);
    setup.LinearOnValve = true;
    (void)QuillonLobeOf(text, id, setup, settings);
    return 0;
}
