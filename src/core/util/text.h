#pragma once

#include <string>
#include <string_view>

namespace ridgeline {

// Removes blanks and NUL characters from both ends.
std::string QPTrim(std::string_view text);
// Removes blanks, NULs and character 255 from both ends; a non-empty text that trims to nothing
// becomes a single blank.
std::string QPHTrim(std::string_view text);
// Decimal code of the first character, "-1" for an empty text.
std::string CharCode(std::string_view text);
// Removes trailing blanks.
std::string TrimRight(std::string_view text);
// Upper-cases ASCII letters.
std::string ToUpper(std::string_view text);
// Case-insensitive (ASCII) comparison.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
// Left-aligned in exactly `width` characters: padded with blanks or cut.
std::string PadRight(std::string_view text, std::size_t width);

}  // namespace ridgeline
