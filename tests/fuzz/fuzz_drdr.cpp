// libFuzzer target for the Doctor Doctor and S96 readers: the input is read as both kinds, in
// inches and millimetres, and every lobe it gives is converted (peak, centerline, ends, runout).

#include <cstdint>
#include <cstdlib>

#include "convert/drdr_s96_import.h"

using namespace ridgeline;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (LiftTextKind kind : {LiftTextKind::DrDr, LiftTextKind::S96}) {
        for (bool metric : {false, true}) {
            LiftText text;
            if (ReadLiftText(bytes, kind, metric, text) != kConvertOk) continue;
            for (bool swap : {false, true}) {
                const std::vector<ConvertedLobe> lobes = ConvertedLobesOf(text, kind, swap);
                for (const ConvertedLobe& lobe : lobes)
                    if (lobe.Entry.RawOpenDeg < -180 || lobe.Entry.RawCloseDeg > 180) std::abort();
            }
        }
    }
    return 0;
}
