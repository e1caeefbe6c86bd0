// libFuzzer target for the project-file reader: the input is taken as the text of a project file.
// Reading must never crash or hang; a non-numeric short may raise RidgelineError. Whatever was read
// must write a file that reads again without any error, and reopening its lobes must give mates
// inside the open list.

#include <cstdint>
#include <string_view>

#include "storage/project_file.h"
#include "util/error_trace.h"

using namespace ridgeline;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ProjectFileOptions options;
    options.DataRoot = size > 0 && data[0] % 2 ? "D:\\RidgelineApp\\" : "/data/RidgelineApp/";
    ProjectSettings settings;
    ProjectLobeList lobes;
    try {
        if (!ReadProjectSettings(IniFile(text), settings, lobes, options)) return 0;
    } catch (const RidgelineError&) {
        EStackTrace::Global().Clear();
        return 0;
    }

    // Every other entry fails to load, by the length of its file name.
    auto loaded = LoadProjectLobes(lobes, [](const ProjectLobeEntry& e) { return e.File.size() % 2 == 0; });
    const int count = static_cast<int>(loaded.Lobes.size());
    for (const ProjectLobeEntry& e : loaded.Lobes)
        if (e.Mate < 0 || e.Mate > count) __builtin_trap();
    if (loaded.Reference < 0 || loaded.Reference > count) __builtin_trap();

    IniFile written;
    options.DecimalSeparator = size > 1 && data[1] % 2 ? ',' : '.';
    WriteProjectSettings(written, settings, loaded.Lobes, options);
    ProjectSettings again;
    ProjectLobeList againLobes;
    try {
        if (!ReadProjectSettings(IniFile(written.Text()), again, againLobes, options)) __builtin_trap();
    } catch (const RidgelineError&) {
        __builtin_trap();  // what we write must always read
    }
    return 0;
}
