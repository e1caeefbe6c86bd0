/*
 * Reads the text committed in the diagram's edit box, either as a slot designation (kind, cylinder
 * and valve letter) or as a measuring-order number. Both cylinder and order numbers go through the
 * same leading-digit reader, which is capped at four digits.
 */
#include "diagram/lobe_designation.h"

#include <cctype>

namespace ridgeline {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Digits after leading blanks, as the cylinder and order fields read them. Stops at four digits:
// the box never holds more, and a pasted text must not overflow.
int ReadLeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    int value = 0;
    // "  12x" reads 12, "123456" reads 1234, and text that does not start with a digit after the
    // blanks reads 0.
    for (int digits = 0; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && digits < 4;
         ++i, ++digits) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

int ValveLetterOf(char last) {
    switch (std::tolower(static_cast<unsigned char>(last))) {
        case 'a': return 1;
        case 'b': return 2;
        case 'c': return 3;
        default: return 0;
    }
}

void SetKind(LobeSlot& slot, SlotKind kind) { slot.Kind = static_cast<std::int16_t>(kind); }

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

int ReadOrderNumber(std::string_view text) { return ReadLeadingNumber(text); }

void ApplyDesignation(LobeSlot& slot, std::string_view text) {
    const std::string_view t = TrimBlanks(text);
    if (t.empty()) {
        SetKind(slot, SlotKind::Empty);
        return;
    }
    // Journal, keyway, blank and unknown texts return before the cylinder and letter are read, so
    // those fields keep their old values.
    switch (std::toupper(static_cast<unsigned char>(t.front()))) {
        case 'I': SetKind(slot, SlotKind::Intake); break;
        case 'E': SetKind(slot, SlotKind::Exhaust); break;
        case 'F': SetKind(slot, SlotKind::FLobe); break;
        case 'J': SetKind(slot, SlotKind::Journal); return;
        case 'K': SetKind(slot, SlotKind::Keyway); return;
        default: SetKind(slot, SlotKind::Empty); return;
    }
    // "I" alone reads 0 and "E20" reads 20; both fall back to cylinder 1.
    const int cylinder = ReadLeadingNumber(t.substr(1));
    slot.Cylinder = static_cast<std::int16_t>(cylinder >= 1 && cylinder <= kMaxDesignationCylinder ? cylinder : 1);
    // The letter comes from the last character: "I3b" gives 2, while "I3" gives 0 because '3' is
    // not a, b or c.
    slot.ValveLetter = static_cast<std::int16_t>(ValveLetterOf(t.back()));
}

}  // namespace ridgeline
