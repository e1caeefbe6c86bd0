#pragma once
// Identity texts of lobes and setup slots.

#include <string>

#include "setup/shaft_def.h"

namespace ridgeline {

// Identity texts: I3, E12, I5b, F2.
std::string CNo2LobeIDString(int lobeNumber);
// Identity text of a setup slot: JRNL, KEY, I1, E3b, F2.
std::string LobeIDString(const LobeSlot& slot);
// CNo2LobeIDString left-aligned in exactly four characters.
std::string LobeName(int lobeNumber);

}  // namespace ridgeline
