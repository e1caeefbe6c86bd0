// libFuzzer target for the Tracer readers: the input as a lobe file and as an angle file read
// against a setup shaft with intake, exhaust and journal slots.

#include <cstdint>
#include <string_view>

#include "convert/tracer_import.h"

using namespace ridgeline;

namespace {

ShaftDef MixedShaft() {
    ShaftDef shaft;
    for (int slot = 1; slot <= 16; ++slot) {
        LobeSlot& s = shaft.Slot(slot);
        s.Kind = static_cast<std::int16_t>(slot % 3 == 0 ? SlotKind::Journal : slot % 2 ? SlotKind::Intake : SlotKind::Exhaust);
        s.Cylinder = static_cast<std::int16_t>((slot + 1) / 2);
    }
    return shaft;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TracerLobe lobe;
    const TracerLobeStatus status = ReadTracerLobe(text, lobe);
    (void)TracerLobeProblem(status, lobe);
    static const ShaftDef shaft = MixedShaft();
    (void)ReadTracerAngleFile(text, shaft);
    return 0;
}
