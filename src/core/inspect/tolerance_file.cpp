/*
 * Reads and writes the text form of a tolerance band. ParseToleranceText splits the text into
 * lines and feeds each to a Parser, which remembers whether the header and a length were seen, and
 * the unit scale. The Parser fills a scratch band that replaces the caller's only when every line
 * and the whole band pass. FormatToleranceText writes the inverse, in inches or millimetres, and
 * the two file functions wrap these with size checks and whole-file reads and writes.
 */
#include "inspect/tolerance_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "util/file_io.h"
#include "util/text.h"

namespace ridgeline {
namespace {

constexpr std::string_view kHeader = "RIDGELINE TOLERANCE";
constexpr double kMmPerInch = 25.4;

// Splits on runs of spaces and tabs; leading, trailing and repeated blanks give no empty tokens.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

bool ParseNumber(std::string_view text, double& out) {
    // from_chars takes no leading plus, so one is dropped here. The whole token must be consumed,
    // so 1.5x fails, and an infinity or NaN that parses is rejected as not finite.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// One line's parse, with the state the lines before it left.
class Parser {
  public:
    bool Line(std::string_view raw, ToleranceBand& band, std::string& why) {
        // Everything from '#' on is a comment; a line left blank is accepted and changes no state.
        if (auto hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
        const auto t = Tokens(raw);
        if (t.empty()) return true;
        const std::string key = ToUpper(t[0]);
        if (!m_sawHeader) {
            // The first non-blank line must be exactly three tokens, with the words in any case
            // but the version as the literal 1.
            m_sawHeader = t.size() == 3 && key == "RIDGELINE" && ToUpper(t[1]) == "TOLERANCE" && t[2] == "1";
            if (!m_sawHeader) why = "the first line must be \"" + std::string(kHeader) + " 1\"";
            return m_sawHeader;
        }
        std::vector<double> n;
        // Sets where a keyword's numbers start: after the kind for ZONE, none for UNITS, and right
        // after the keyword otherwise. Every token from there must be a number before the arity is
        // checked.
        const std::size_t firstNumber = key == "ZONE" ? 2 : key == "UNITS" ? t.size() : 1;
        for (std::size_t i = firstNumber; i < t.size(); ++i) {
            double v = 0;
            if (!ParseNumber(t[i], v)) {
                why = "\"" + std::string(t[i]) + "\" is not a number";
                return false;
            }
            n.push_back(v);
        }
        auto arity = [&](std::size_t count) {
            if (n.size() == count) return true;
            why = key + " takes " + std::to_string(count) + (count == 1 ? " number" : " numbers");
            return false;
        };
        if (key == "UNITS") {
            const std::string unit = t.size() == 2 ? ToUpper(t[1]) : "";
            if (unit != "IN" && unit != "MM") {
                why = "UNITS is IN or MM";
                return false;
            }
            // Lengths already stored would keep the old scale, so a later UNITS is refused; UNITS
            // may repeat before any length.
            if (m_sawLength) {
                why = "UNITS must come before the first length";
                return false;
            }
            // Millimetres scale down to the inches the band holds: UNITS MM followed by RUNOUT
            // 0.0254 stores 0.001.
            m_scale = unit == "MM" ? 1 / kMmPerInch : 1;
            return true;
        }
        if (key == "PHASE") {
            if (!arity(1)) return false;
            // PHASE is in cam degrees, so it is not scaled and does not close the window for
            // UNITS.
            band.PhaseLimit = n[0];
            why = CheckPhaseLimit(band.PhaseLimit);
            return why.empty();
        }
        if (key == "VELOCITY" || key == "RUNOUT") {
            if (!arity(1)) return false;
            m_sawLength = true;
            double& limit = key == "RUNOUT" ? band.RunoutLimit : band.VelocityLimit;
            limit = n[0] * m_scale;
            why = CheckLengthLimit(key, limit);
            return why.empty();
        }
        if (key == "ZONE") {
            const std::string kind = t.size() > 1 ? ToUpper(t[1]) : "";
            if (kind != "LIFT%" && kind != "ANGLE") {
                why = "a ZONE is LIFT% or ANGLE";
                return false;
            }
            if (!arity(4)) return false;
            // Checked before appending, so the 33rd zone fails with this message.
            if (band.Zones.size() >= kMaxToleranceZones) {
                why = "more than " + std::to_string(kMaxToleranceZones) + " zones";
                return false;
            }
            m_sawLength = true;
            // From and To are degrees or percent and stay unscaled; only the two limits are
            // lengths.
            band.Zones.push_back({kind == "ANGLE" ? ZoneKind::Angle : ZoneKind::LiftPercent, n[0], n[1],
                                  n[2] * m_scale, n[3] * m_scale});
            why = CheckZone(band.Zones.back());
            return why.empty();
        }
        why = "unknown keyword \"" + std::string(t[0]) + "\"";
        return false;
    }
    bool SawHeader() const { return m_sawHeader; }

  private:
    bool m_sawHeader = false;
    bool m_sawLength = false;
    double m_scale = 1;
};

std::string Number(double v) {
    char buf[32];
    // Writes six significant digits, so a value needing more is rounded in the file.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

}  // namespace

bool ParseToleranceText(std::string_view text, ToleranceBand& band, ToleranceParseError& error) {
    if (text.size() > kMaxToleranceFileBytes) {
        error = {0, "the file is larger than a tolerance file can be"};
        return false;
    }
    // Values the file never sets keep ToleranceBand's defaults, such as a phase limit of 0.5
    // degrees; `band` is written only after every check passes.
    ToleranceBand read;
    read.Zones.clear();
    Parser parser;
    int lineNo = 0;
    std::size_t start = 0;
    // Lines split at '\n' with a trailing '\r' dropped, so CRLF files read the same, and a final
    // newline adds no empty line. Line numbers count from 1; 0 marks a file-wide error.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kMaxToleranceLineChars) {
            error = {lineNo, "line longer than " + std::to_string(kMaxToleranceLineChars) + " characters"};
            return false;
        }
        std::string why;
        if (!parser.Line(line, read, why)) {
            error = {lineNo, why};
            return false;
        }
    }
    // Empty text, or text of only blanks and comments, ends here.
    if (!parser.SawHeader()) {
        error = {0, "not a tolerance file"};
        return false;
    }
    // The whole band is checked once more after all the lines.
    if (std::string why = CheckToleranceBand(read); !why.empty()) {
        error = {0, why};
        return false;
    }
    band = std::move(read);
    return true;
}

std::string FormatToleranceText(const ToleranceBand& band, bool metric) {
    // Writes in the units asked for, with UNITS first so reading scales the lengths back: a RUNOUT
    // of 0.001 in becomes 0.0254 with MM. PHASE and the zone ranges are written as stored.
    const double scale = metric ? kMmPerInch : 1;
    std::string out = std::string(kHeader) + " 1\n";
    out += metric ? "UNITS MM\n" : "UNITS IN\n";
    out += "PHASE " + Number(band.PhaseLimit) + "\n";
    out += "VELOCITY " + Number(band.VelocityLimit * scale) + "\n";
    out += "RUNOUT " + Number(band.RunoutLimit * scale) + "\n";
    for (const ToleranceZone& z : band.Zones)
        out += std::string("ZONE ") + (z.Kind == ZoneKind::Angle ? "ANGLE " : "LIFT% ") + Number(z.From) +
               " " + Number(z.To) + " " + Number(z.Upper * scale) + " " + Number(z.Lower * scale) + "\n";
    return out;
}

int ReadToleranceFile(const std::string& path, ToleranceBand& band, ToleranceParseError& error) {
    // The size is checked before reading, so an oversized file is never loaded. An unreadable file
    // gives kTolFailed, and bad content gives kTolInvalid.
    const auto size = FileSize(path);
    if (!size) {
        error = {0, "cannot read " + path};
        return kTolFailed;
    }
    if (*size > kMaxToleranceFileBytes) {
        error = {0, "the file is larger than a tolerance file can be"};
        return kTolInvalid;
    }
    const auto bytes = ReadWholeFile(path);
    if (!bytes) {
        error = {0, "cannot read " + path};
        return kTolFailed;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return ParseToleranceText(text, band, error) ? kTolOk : kTolInvalid;
}

int WriteToleranceFile(const std::string& path, const ToleranceBand& band, bool metric) {
    // Returns kTolOk when the write succeeds and kTolFailed otherwise.
    return WriteFileAtomically(path, FormatToleranceText(band, metric)) ? kTolOk : kTolFailed;
}

}  // namespace ridgeline
