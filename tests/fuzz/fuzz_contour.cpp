// libFuzzer target for the Contour P-file reader: both lobes of the input. The input is also tried
// with each known version number written at both version positions, so that the fuzzer reaches
// the block and tail offsets without having to find the exact float first.

#include <cstdint>
#include <cstring>
#include <vector>

#include "convert/contour_import.h"
#include "util/byte_cursor.h"

using namespace ridgeline;

namespace {

void ReadBoth(std::span<const std::uint8_t> bytes) {
    for (ContourSide side : {ContourSide::Intake, ContourSide::Exhaust}) {
        ContourLobe lobe;
        (void)ReadContourLobe(bytes, side, lobe);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReadBoth({data, size});
    if (size < 2) return 0;
    static constexpr float kVersions[] = {1.01f, 1.02f, 1.20f, 1.21f, 1.22f, 1.23f, 100.1f, 100.22f, 100.23f};
    const float version = kVersions[data[0] % 9];
    const bool longForm = data[1] & 1;
    const std::size_t at = longForm ? 1444 : 960;
    // The body of the input follows a made-up head of the chosen form and version.
    std::vector<std::uint8_t> file;
    ByteWriter w(file);
    if (longForm) w.Bytes(std::vector<std::uint8_t>{0x1E, 0x1E, 0x41, 0x1E});
    w.Zeros(at - file.size());
    w.F32(version);
    w.Bytes(std::vector<std::uint8_t>(data + 2, data + size));
    ReadBoth(file);
    return 0;
}
