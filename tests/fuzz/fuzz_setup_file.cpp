// libFuzzer target for the measurement setup file reader: the input is taken as a whole setup file.
// Reading must never crash or read outside the image; a setup that reads is checked, written and
// read again, and (when its slot codes are ordinary) writes the same bytes the second time.

#include <cstdint>
#include <span>

#include "setup/setup_file.h"
#include "setup/setup_rules.h"

using namespace ridgeline;

namespace {

bool OrdinarySlotCodes(const MeasurementSetup& s) {
    for (const ShaftDef& shaft : s.Shafts)
        for (const LobeSlot& slot : shaft.Lobes)
            if (slot.Kind < 0) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MeasurementSetup setup;
    ValveTrainPair vt{};
    if (!DecodeSetupFile(std::span<const std::uint8_t>(data, size), setup, vt)) return 0;

    MeasurementSetup checked = setup;
    (void)ExitChecks(checked);
    (void)IsOddFire(setup);
    (void)FiringOrderString(setup.FiringOrder, setup.CylinderCount);
    MeasurementSetup even = setup;
    SetEvenFireAngles(even);
    (void)MSetupIsChanged(setup, checked);

    const auto once = EncodeSetupFile(setup, vt);
    MeasurementSetup again;
    ValveTrainPair vtAgain{};
    if (!DecodeSetupFile(once, again, vtAgain)) __builtin_trap();
    if (OrdinarySlotCodes(setup) && EncodeSetupFile(again, vtAgain) != once) __builtin_trap();
    return 0;
}
