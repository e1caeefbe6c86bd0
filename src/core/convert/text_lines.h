#pragma once
// Line and token splitting of the foreign text files (Tracer, Quillon, Spintron).

#include <string_view>
#include <vector>

namespace ridgeline {

// Lines ended by CR, CR LF or LF (a LF right after a CR belongs to the line end). Text after the
// last line end is a line of its own when it is not empty.
std::vector<std::string_view> SplitTextLines(std::string_view text);

// Tokens separated by blanks or tabs; empty tokens are skipped.
std::vector<std::string_view> SplitTokens(std::string_view line);

// True when the line holds nothing but blanks and tabs.
bool IsBlankLine(std::string_view line);

}  // namespace ridgeline
