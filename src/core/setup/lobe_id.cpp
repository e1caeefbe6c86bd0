/*
 * Builds the short identity texts shown for lobes, either from a lobe number or from a setup slot.
 */
#include "setup/lobe_id.h"

#include <cstdlib>

#include "util/text.h"

namespace ridgeline {

std::string CNo2LobeIDString(int lobeNumber) {
    int a = std::abs(lobeNumber);
    // Negative numbers are exhaust lobes, numbers up to 2000 intake lobes, and larger numbers F
    // lobes; -205 gives E5b and 2002 gives F2.
    std::string s = lobeNumber < 0 ? "E" : (lobeNumber <= 2000 ? "I" : "F");
    s += std::to_string(a % 100);
    // Hundreds 1..3 become the letters a..c (96 + n in ASCII); exactly 100, and anything from 400
    // up, get no letter.
    if (a > 100 && a < 400) s += static_cast<char>(96 + a / 100);
    return s;
}

std::string LobeIDString(const LobeSlot& slot) {
    switch (static_cast<SlotKind>(slot.Kind)) {
        case SlotKind::Journal:
            return "JRNL";
        case SlotKind::Intake:
        case SlotKind::Exhaust: {
            std::string s = slot.Kind == 2 ? "I" : "E";
            s += std::to_string(slot.Cylinder);
            // A ValveLetter of 1 appends a, and 0 appends nothing.
            if (slot.ValveLetter != 0) s += static_cast<char>(96 + slot.ValveLetter);
            return s;
        }
        case SlotKind::Keyway:
        case SlotKind::KeywayExhaust:
            return "KEY";
        case SlotKind::FLobe:
            return "F" + std::to_string(slot.Cylinder);
        default:
            return "";
    }
}

std::string LobeName(int lobeNumber) {
    return PadRight(CNo2LobeIDString(lobeNumber), 4);
}

}  // namespace ridgeline
