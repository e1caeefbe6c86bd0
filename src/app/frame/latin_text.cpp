/*
 * Decides whether a byte string is well-formed UTF-8, decoding each multi-byte sequence so that
 * overlong forms, surrogates and code points above U+10FFFF are rejected.
 */
#include "app/frame/latin_text.h"

namespace ridgeline {

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t follow = 0;
        char32_t least = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            follow = 1, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            follow = 2, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            follow = 3, least = 0x10000;
        } else {
            return false;
        }
        // The sequence must fit: a three-byte lead at index 5 of a 7-byte string needs indices 6
        // and 7, and 5 + 2 >= 7 rejects it.
        if (i + follow >= s.size()) return false;
        // 0x3F >> follow keeps the lead byte's payload bits: 0x1F for two-byte forms, 0x0F for
        // three, 0x07 for four.
        char32_t code = c & (0x3F >> follow);
        for (std::size_t k = 1; k <= follow; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            code = (code << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode are not UTF-8.
        if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
        i += follow + 1;
    }
    return true;
}

}  // namespace ridgeline
