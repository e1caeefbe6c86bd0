/*
 * Byte-wise ASCII text helpers that consult no locale: trimming with different pad sets,
 * upper-casing, case-insensitive comparison and fixed-width padding. The two-sided trims share
 * TrimBoth and differ only in which bytes count as padding.
 */
#include "util/text.h"

#include <algorithm>

namespace ridgeline {
namespace {

// isPad receives each byte as unsigned char, so byte 255 compares equal to 255 even where char is
// signed.
template <typename Pred>
std::string TrimBoth(std::string_view text, Pred isPad) {
    std::size_t b = 0, e = text.size();
    while (b < e && isPad(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && isPad(static_cast<unsigned char>(text[e - 1]))) --e;
    return std::string(text.substr(b, e - b));
}

// Only a to z change; bytes above 127 stay as they are.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace

std::string QPTrim(std::string_view text) {
    return TrimBoth(text, [](unsigned char c) { return c == ' ' || c == 0; });
}

std::string QPHTrim(std::string_view text) {
    std::string t = TrimBoth(text, [](unsigned char c) { return c == ' ' || c == 0 || c == 255; });
    // "  " becomes " ", while an empty text stays empty.
    if (t.empty() && !text.empty()) return " ";
    return t;
}

std::string CharCode(std::string_view text) {
    if (text.empty()) return "-1";
    // The byte is read as unsigned, so byte 255 gives "255", not a negative code.
    return std::to_string(static_cast<unsigned char>(text[0]));
}

std::string TrimRight(std::string_view text) {
    std::size_t e = text.size();
    while (e > 0 && text[e - 1] == ' ') --e;
    return std::string(text.substr(0, e));
}

std::string ToUpper(std::string_view text) {
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), Upper);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Upper(x) == Upper(y);
           });
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string PadRight(std::string_view text, std::size_t width) {
    // Example: "abc" in width 5 is "abc  ", and "abcdef" in width 3 is "abc".
    std::string s(text.substr(0, std::min(width, text.size())));
    s.resize(width, ' ');
    return s;
}

}  // namespace ridgeline
