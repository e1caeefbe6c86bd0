#pragma once
// Initialisation files of "[section]" headers and "key = value" lines, read and written a whole
// section at a time. The project file is one of them.
//
// Reading gives a section the way the platform's section reader did: every non-blank line of the
// section, normalised to "key=value" (blanks around the key and the value dropped) or, for a line
// without "=", the trimmed line. A section is fetched into a buffer of limited size: each line
// takes its length plus one terminator and the list ends with one more terminator. Lines that do
// not fit whole are left off (the platform cut the last line short, which turned "Mate = 12" into
// "Mate = 1"; dropping the partial line makes the key fall back to its default instead).
//
// Writing replaces a section's lines in one go (appending the section when the file lacks it) and
// leaves every other section and any text before the first header as it was. Files are written
// crash-safely: the new content goes to a temporary file that replaces the old one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <map>
#include <vector>

namespace ridgeline {

// One section as fetched: its lines in file order, each "key=value" or a line without "=".
using IniSectionLines = std::vector<std::string>;

// The default buffer size of a section fetch, and no limit at all.
inline constexpr std::size_t kIniSectionLimit = 2048;
inline constexpr std::size_t kIniSectionUnlimited = static_cast<std::size_t>(-1);

class IniFile {
public:
    IniFile() = default;
    // Parses text; "\r\n" and "\n" line ends are both accepted.
    explicit IniFile(std::string_view text);
    // Reads the file; nullopt when it cannot be read (a missing file included).
    static std::optional<IniFile> Load(const std::string& path);

    bool HasSection(std::string_view section) const;
    // The section's lines within `maxChars`; empty when the section is missing. Section names
    // match without regard to ASCII case; of two sections with one name the first counts.
    IniSectionLines Section(std::string_view section, std::size_t maxChars = kIniSectionLimit) const;
    // Replaces the section's lines (each written as given), or appends the section at the end.
    void ReplaceSection(std::string_view section, const std::vector<std::string>& lines);

    // The file's text with "\r\n" line ends.
    std::string Text() const;
    // Writes the text crash-safely; false when the write fails (the old file is then untouched).
    bool Save(const std::string& path) const;

private:
    struct Block {
        std::string Header;              // the header line as read, or "[name]" for a new section
        std::string Name;                // trimmed name between the brackets
        std::vector<std::string> Lines;  // raw lines up to the next header
    };
    const Block* Find(std::string_view section) const;

    std::vector<std::string> m_preamble;  // lines before the first header
    std::vector<Block> m_blocks;
};

// Key lookup over a fetched section. Lines are split at their first "=" (searched from the
// line's second character on); parsing stops at the first line without one. Keys match exactly;
// of two equal keys the first counts.
class IniSection {
public:
    IniSection() = default;
    explicit IniSection(const IniSectionLines& lines);
    // The value of the key, nullopt when the key is missing.
    std::optional<std::string_view> Get(std::string_view key) const;
    bool Has(std::string_view key) const { return Get(key).has_value(); }
    std::size_t Size() const { return m_entries.size(); }

private:
    std::vector<std::pair<std::string, std::string>> m_entries;
    std::map<std::string, std::size_t, std::less<>> m_index;  // key -> its first entry
};

// "key = value", the form in which sections are written.
std::string IniLine(std::string_view key, std::string_view value);

}  // namespace ridgeline
