#pragma once
// Shafts for the diagram tests.

#include <vector>

#include "setup/shaft_def.h"

namespace ridgeline::diagram_test {

// A shaft named "LEFT" holding `slots` from position 1.
inline ShaftDef MakeShaft(const std::vector<LobeSlot>& slots) {
    ShaftDef shaft;
    shaft.Name = "LEFT";
    for (std::size_t i = 0; i < slots.size(); ++i) shaft.Lobes[i] = slots[i];
    return shaft;
}

}  // namespace ridgeline::diagram_test
