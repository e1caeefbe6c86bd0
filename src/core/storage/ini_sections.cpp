/*
 * Parses initialisation text into a preamble and blocks, each block holding its header line and
 * its raw lines exactly as read. Text can therefore write back every untouched section unchanged
 * except for line ends. Section fetches find a block through Find by case-insensitive trimmed
 * name, skip blank lines, normalise the rest and cut the list at a character budget. IniSection
 * then splits such a list into key/value pairs and keeps a map from each key to its first entry.
 * ReplaceSection edits blocks in place, and Save writes the whole rebuilt text at once.
 */
#include "storage/ini_sections.h"

#include "util/file_io.h"
#include "util/text.h"

namespace ridgeline {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The section name of a header line, or nullopt when the line is no header.
std::optional<std::string> HeaderName(std::string_view line) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    auto close = t.find(']');
    // A header without "]" still counts: "[Main" gives the name "Main", and any text after "]" is
    // ignored.
    std::string_view name = close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1);
    return std::string(Trim(name));
}

// A raw line as the section reader hands it on: "key=value" without the blanks around either.
std::string Normalised(std::string_view raw) {
    std::string_view t = Trim(raw);
    auto eq = t.find('=');
    if (eq == std::string_view::npos) return std::string(t);
    std::string out(Trim(t.substr(0, eq)));
    out += '=';
    out += Trim(t.substr(eq + 1));
    return out;
}

bool IsBlankLine(std::string_view raw) { return Trim(raw).empty(); }

}  // namespace

IniFile::IniFile(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Stripping a trailing "\r" lets "\r\n" text parse like "\n" text; a "\r" inside a line
        // stays.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = end + 1;
        if (auto name = HeaderName(line)) {
            m_blocks.push_back({std::string(line), *name, {}});
        } else if (m_blocks.empty()) {
            // Lines before any header go to the preamble, so Text writes them back ahead of the
            // first section.
            m_preamble.emplace_back(line);
        } else {
            m_blocks.back().Lines.emplace_back(line);
        }
    }
}

std::optional<IniFile> IniFile::Load(const std::string& path) {
    auto bytes = ReadWholeFile(path);
    if (!bytes) return std::nullopt;
    return IniFile(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

const IniFile::Block* IniFile::Find(std::string_view section) const {
    std::string_view wanted = Trim(section);
    for (const Block& b : m_blocks)
        if (EqualsNoCase(b.Name, wanted)) return &b;
    return nullptr;
}

bool IniFile::HasSection(std::string_view section) const { return Find(section) != nullptr; }

IniSectionLines IniFile::Section(std::string_view section, std::size_t maxChars) const {
    IniSectionLines out;
    const Block* b = Find(section);
    // A budget below 2 has no room for even one empty line plus the list terminator, so nothing is
    // returned.
    if (!b || maxChars < 2) return out;
    // The final terminator of the list takes one character of the buffer.
    std::size_t room = maxChars - 1;
    for (const std::string& raw : b->Lines) {
        if (IsBlankLine(raw)) continue;
        std::string line = Normalised(raw);
        // Example: with maxChars 20, room is 19; "Mate=12" takes 8 and leaves 11, so a following
        // 12-character line needs 13 and ends the fetch, and no later line is returned even if it
        // is shorter.
        if (line.size() + 1 > room) break;
        room -= line.size() + 1;
        out.push_back(std::move(line));
    }
    return out;
}

void IniFile::ReplaceSection(std::string_view section, const std::vector<std::string>& lines) {
    std::string_view wanted = Trim(section);
    for (Block& b : m_blocks) {
        if (!EqualsNoCase(b.Name, wanted)) continue;
        // Keep one blank line before the next section, as written files have.
        bool spaced = !b.Lines.empty() && IsBlankLine(b.Lines.back());
        b.Lines = lines;
        if (spaced) b.Lines.emplace_back();
        return;
    }
    // An appended section is set off by one blank line from the text before it unless that text
    // already ends blank, and the new block itself ends with a blank line.
    if (!m_blocks.empty() && !m_blocks.back().Lines.empty() && !IsBlankLine(m_blocks.back().Lines.back()))
        m_blocks.back().Lines.emplace_back();
    else if (m_blocks.empty() && !m_preamble.empty() && !IsBlankLine(m_preamble.back()))
        m_preamble.emplace_back();
    m_blocks.push_back({"[" + std::string(wanted) + "]", std::string(wanted), lines});
    m_blocks.back().Lines.emplace_back();
}

std::string IniFile::Text() const {
    std::string out;
    auto add = [&out](const std::string& line) {
        out += line;
        out += "\r\n";
    };
    for (const std::string& line : m_preamble) add(line);
    for (const Block& b : m_blocks) {
        add(b.Header);
        for (const std::string& line : b.Lines) add(line);
    }
    return out;
}

bool IniFile::Save(const std::string& path) const { return WriteFileAtomically(path, Text()); }

IniSection::IniSection(const IniSectionLines& lines) {
    m_entries.reserve(lines.size());
    for (const std::string& line : lines) {
        // A "=" in the first position does not count: such a line ends the section too.
        auto eq = line.size() > 1 ? line.find('=', 1) : std::string::npos;
        if (eq == std::string::npos) break;
        m_entries.emplace_back(std::string(Trim(std::string_view(line).substr(0, eq))),
                               std::string(Trim(std::string_view(line).substr(eq + 1))));
    }
    // emplace leaves an existing key alone, so a repeated key keeps the index of its first entry.
    for (std::size_t i = 0; i < m_entries.size(); ++i) m_index.emplace(m_entries[i].first, i);
}

std::optional<std::string_view> IniSection::Get(std::string_view key) const {
    auto it = m_index.find(key);
    if (it == m_index.end()) return std::nullopt;
    return std::string_view(m_entries[it->second].second);
}

std::string IniLine(std::string_view key, std::string_view value) {
    std::string s(key);
    // The blanks around "=" do not matter on reading: Normalised and IniSection both trim them.
    s += " = ";
    s += value;
    return s;
}

}  // namespace ridgeline
