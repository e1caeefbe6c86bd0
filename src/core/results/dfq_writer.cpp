/*
 * Turns result sets into DFQ text in two passes over the same data. The first pass walks every
 * set, lobe and figure that has a value and numbers each distinct shaft, lobe and figure in order
 * of first appearance. It keeps a map from key to position for later, and it takes the name,
 * nominal and limits from that first occurrence. The header and the characteristic block are
 * written from this list. The value pass then walks the data in the same order and writes each
 * value under its characteristic number, followed by the set's time and text fields, with all text
 * passed through DfqText.
 */
#include "results/dfq_writer.h"

#include <map>
#include <set>

#include "util/numbers.h"

namespace ridgeline {
namespace {

constexpr std::string_view kEol = "\r\n";

// The next code point of UTF-8 text; a byte that starts no valid sequence stands for itself as
// Latin-1 (files and settings written on older systems carry such bytes).
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte sets the sequence length: F0..F4 need three continuation bytes, E0..EF two,
    // and C2..DF one. Any other byte, including C0, C1 and a bare continuation byte, counts as one
    // Latin-1 character.
    const std::size_t extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
    // The continuation bytes must lie at i + 1..i + extra; when i + extra reaches the end of the
    // text, the lead byte stands alone.
    if (extra == 0 || i + extra >= s.size()) {
        ++i;
        return b;
    }
    // Keeps the lead byte's payload bits: 0x3F >> 1 = 0x1F for two bytes, 0x0F for three and 0x07
    // for four.
    char32_t cp = b & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        // A byte that is not a continuation ends the attempt; only the lead byte is consumed, so
        // the next byte is read afresh.
        if ((c & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += extra + 1;
    return cp;
}

std::string Number(double v, std::string_view unit) {
    // Decimals follow the unit: 6 for "in", 8 for "in/deg", and 4 for any other unit.
    const int decimals = unit == "in" ? 6 : unit == "in/deg" ? 8 : 4;
    return UnsignedZeroText(v, decimals);
}

// Identifies one characteristic; the defaulted <=> lets it serve as a std::map key. Output order
// comes from the vector, not from the map.
struct CharKey {
    int Shaft;
    int Lobe;
    std::size_t Figure;
    auto operator<=>(const CharKey&) const = default;
};

struct Characteristic {
    CharKey Key;
    std::string Name;
    ResultValue Limits;  // nominal and limits, from the first set that has the characteristic
};

// An empty value writes nothing, so an absent optional field leaves no key line.
void Line(std::string& out, std::string_view key, std::size_t index, std::string_view value) {
    if (value.empty()) return;
    out += key;
    // Index 0 writes the bare key used by file-level fields, and k >= 1 writes key/k, for example
    // K2002/3.
    if (index > 0) out += "/" + std::to_string(index);
    out += ' ';
    out += value;
    out += kEol;
}

void TextLine(std::string& out, const DfqField& field, std::size_t index, std::string_view value) {
    Line(out, field.Key, index, DfqText(value, field.MaxLength));
}

}  // namespace

std::string DfqText(std::string_view utf8, std::size_t maxLength) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        // Drops C0 controls and 0x7F..0x9F, so a CR or LF can never split a field line.
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) continue;
        // Code points above 0xFF become '?', and the rest are stored as their single Latin-1 byte.
        out += cp <= 0xFF ? static_cast<char>(static_cast<unsigned char>(cp)) : '?';
    }
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // Trims leading and trailing blanks; text of blanks alone has already returned empty.
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    if (out.size() > maxLength) out.resize(maxLength);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string DfqTime(std::string_view iso) {
    // Only the separator positions are checked, not the digits. Any other shape gives an empty
    // time and therefore no K0004 line.
    if (iso.size() < 19 || iso[4] != '-' || iso[7] != '-' || iso[10] != 'T' || iso[13] != ':' || iso[16] != ':')
        return {};
    const std::string s(iso);
    // Reorders YYYY-MM-DD into DD.MM.YYYY and keeps HH:MM:SS; anything after that, such as a zone
    // letter, is dropped.
    return s.substr(8, 2) + "." + s.substr(5, 2) + "." + s.substr(0, 4) + "/" + s.substr(11, 8);
}

std::string WriteDfq(const std::vector<ResultSet>& sets, const DfqOptions& options, std::string& error) {
    std::set<std::string> setups;
    for (const ResultSet& s : sets) setups.insert(s.SetupName);
    // The setup check comes before the empty check; an empty vector has zero setups, so it passes
    // on to the next test.
    if (setups.size() > 1) {
        error = "the result sets hold parts of " + std::to_string(setups.size()) +
                " setups; a DFQ file describes one part: choose the sets by part id or batch";
        return {};
    }
    if (sets.empty()) {
        error = "no result sets to export";
        return {};
    }
    std::set<int> shafts;
    for (const ResultSet& s : sets)
        for (const ResultLobe& l : s.Lobes) shafts.insert(l.Shaft);
    // Names carry a "shaft:" prefix only when the lobes span more than one shaft.
    const bool severalShafts = shafts.size() > 1;

    // The characteristics in the order they first appear.
    std::vector<Characteristic> chars;
    std::map<CharKey, std::size_t> index;
    for (const ResultSet& s : sets)
        for (const ResultLobe& l : s.Lobes)
            for (std::size_t f = 0; f < kResultFigureCount; ++f) {
                if (!l.Figures[f].Value) continue;
                const CharKey key{l.Shaft, l.Lobe, f};
                // A later set with the same key reuses the first characteristic, so the first
                // set's limits and name stand.
                if (index.count(key)) continue;
                index[key] = chars.size();
                const std::string id = (severalShafts ? std::to_string(l.Shaft) + ":" : "") + l.LobeId;
                chars.push_back({key, id + " " + std::string(ResultFigureCaption(static_cast<ResultFigure>(f))),
                                 l.Figures[f]});
            }

    std::string out;
    // The count is known here because the first pass has already listed every characteristic.
    Line(out, "K0100", 0, std::to_string(chars.size()));
    TextLine(out, kDfqPartNumber, 0, sets.front().SetupName);
    TextLine(out, kDfqPartDescription, 0, options.Description);
    for (std::size_t c = 0; c < chars.size(); ++c) {
        const std::size_t k = c + 1;
        const std::string_view unit = ResultFigureUnit(static_cast<ResultFigure>(chars[c].Key.Figure));
        TextLine(out, kDfqCharNumber, k, std::to_string(k));
        TextLine(out, kDfqCharName, k, chars[c].Name);
        const ResultValue& lim = chars[c].Limits;
        // Nominal and limits are each optional, and a missing one writes no line.
        if (lim.Nominal) Line(out, "K2101", k, Number(*lim.Nominal, unit));
        if (lim.Lower) Line(out, "K2110", k, Number(*lim.Lower, unit));
        if (lim.Upper) Line(out, "K2111", k, Number(*lim.Upper, unit));
        TextLine(out, kDfqUnit, k, unit);
    }
    for (const ResultSet& s : sets) {
        // The time is converted once per set and shared by all of that set's values.
        const std::string time = DfqTime(s.Time);
        for (const ResultLobe& l : s.Lobes)
            for (std::size_t f = 0; f < kResultFigureCount; ++f) {
                if (!l.Figures[f].Value) continue;
                // at() always finds the key, because this pass applies the same value filter as
                // the first pass, which added every such key.
                const std::size_t k = index.at(CharKey{l.Shaft, l.Lobe, f}) + 1;
                Line(out, "K0001", k, Number(*l.Figures[f].Value, ResultFigureUnit(static_cast<ResultFigure>(f))));
                Line(out, "K0004", k, time);
                TextLine(out, kDfqBatch, k, s.Batch);
                TextLine(out, kDfqOperator, k, s.Operator);
                TextLine(out, kDfqStation, k, s.Station);
                TextLine(out, kDfqGauge, k, s.Gauge);
                TextLine(out, kDfqPartId, k, s.PartId);
            }
    }
    return out;
}

}  // namespace ridgeline
