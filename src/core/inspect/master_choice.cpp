/*
 * Stores which lobe serves as master for which, and saves that choice with the tolerance band in
 * the project's INSPECTION section. Lobes are named by LobeKey and written as colon-joined text.
 * Lookup prefers a per-lobe pair over the intake or exhaust master. Writing flattens the band into
 * numbered tolerance lines, and reading joins them back for the tolerance parser.
 */
#include "inspect/master_choice.h"

#include <charconv>

#include "inspect/tolerance_file.h"
#include "lobe/cam_lobe.h"
#include "storage/ini_sections.h"

namespace ridgeline {
namespace {

// Fails unless the whole text is an integer, so "12x" and "" are both rejected.
bool ParseInt(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// An absent key writes no line at all, so GetKey reads it back as nullopt.
void PutKey(std::vector<std::string>& lines, std::string_view name, const std::optional<LobeKey>& key) {
    if (key) lines.push_back(IniLine(name, LobeKeyText(*key)));
}

std::optional<LobeKey> GetKey(const IniSection& section, const std::string& name) {
    const auto v = section.Get(name);
    return v ? ParseLobeKey(*v) : std::nullopt;
}

}  // namespace

LobeKey KeyOf(const CamLobe& lobe) {
    return {lobe.PathFile, lobe.ShaftNumber, lobe.LobeNumber, lobe.Rpm};
}

std::string LobeKeyText(const LobeKey& key) {
    return key.File + ":" + std::to_string(key.Shaft) + ":" + std::to_string(key.Lobe) + ":" +
           std::to_string(key.Rpm);
}

// Fields come off the right in the order Rpm, Lobe, Shaft. "C:\a.dat:1:-2:0" gives Rpm 0, Lobe -2,
// Shaft 1 and File "C:\a.dat", and the colon after the drive letter stays in the file.
std::optional<LobeKey> ParseLobeKey(std::string_view text) {
    LobeKey key;
    int* fields[] = {&key.Rpm, &key.Lobe, &key.Shaft};
    for (int* field : fields) {
        const auto colon = text.rfind(':');
        if (colon == std::string_view::npos || !ParseInt(text.substr(colon + 1), *field)) return std::nullopt;
        text = text.substr(0, colon);
    }
    // A key with no file part, such as ":1:2:0", is rejected.
    if (text.empty()) return std::nullopt;
    key.File = std::string(text);
    return key;
}

// The first matching pair wins; SetForLobe keeps at most one pair per lobe.
std::optional<LobeKey> MasterChoice::MasterOf(const LobeKey& lobe) const {
    for (const auto& [of, master] : PerLobe)
        if (of == lobe) return master;
    if (lobe.Lobe > 0) return Intake;
    if (lobe.Lobe < 0) return Exhaust;
    // Lobe number 0 is neither intake nor exhaust and gets no master unless chosen for itself.
    return std::nullopt;
}

void MasterChoice::SetForLobe(const LobeKey& lobe, const std::optional<LobeKey>& master) {
    // Replacing a lobe's master moves its pair to the end of PerLobe.
    std::erase_if(PerLobe, [&](const auto& p) { return p.first == lobe; });
    if (master) PerLobe.emplace_back(lobe, *master);
}

void WriteInspectionSection(IniFile& file, const MasterChoice& choice, const ToleranceBand& band) {
    std::vector<std::string> lines;
    PutKey(lines, "Intake Master", choice.Intake);
    PutKey(lines, "Exhaust Master", choice.Exhaust);
    lines.push_back(IniLine("Lobe Masters", std::to_string(choice.PerLobe.size())));
    for (std::size_t i = 0; i < choice.PerLobe.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        lines.push_back(IniLine("Lobe " + n + " Inspected", LobeKeyText(choice.PerLobe[i].first)));
        lines.push_back(IniLine("Lobe " + n + " Master", LobeKeyText(choice.PerLobe[i].second)));
    }
    // The band as the lines of its tolerance file, so that one parser reads both.
    std::vector<std::string> tol;
    const std::string text = FormatToleranceText(band, false);
    // A trailing newline yields no empty last line, so "a\nb\n" gives two lines, and empty text
    // gives none.
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        tol.push_back(text.substr(start, end - start));
    }
    lines.push_back(IniLine("Tolerance Lines", std::to_string(tol.size())));
    for (std::size_t i = 0; i < tol.size(); ++i)
        lines.push_back(IniLine("Tolerance " + std::to_string(i + 1), tol[i]));
    file.ReplaceSection(kInspectionSection, lines);
}

bool ReadInspectionSection(const IniFile& file, MasterChoice& choice, ToleranceBand& band) {
    // Both outputs are reset first, so nothing from an earlier read survives.
    choice = {};
    band = DefaultToleranceBand();
    if (!file.HasSection(kInspectionSection)) return true;
    const IniSection s(file.Section(kInspectionSection, kInspectionSectionLimit));
    choice.Intake = GetKey(s, "Intake Master");
    choice.Exhaust = GetKey(s, "Exhaust Master");
    int count = 0;
    if (auto v = s.Get("Lobe Masters"); v && ParseInt(*v, count)) {
        // At most 1000 pairs are read, and a pair with either key missing or unparsable is
        // skipped.
        for (int i = 1; i <= count && i <= 1000; ++i) {
            const std::string n = std::to_string(i);
            auto of = GetKey(s, "Lobe " + n + " Inspected");
            auto master = GetKey(s, "Lobe " + n + " Master");
            if (of && master) choice.SetForLobe(*of, master);
        }
    }
    int lines = 0;
    // A missing or unreadable line count returns false, leaving the default band set above.
    if (auto v = s.Get("Tolerance Lines"); !v || !ParseInt(*v, lines)) return false;
    std::string text;
    // At most 64 lines are read, and numbers with no line are skipped.
    for (int i = 1; i <= lines && i <= 64; ++i)
        if (auto line = s.Get("Tolerance " + std::to_string(i))) text += std::string(*line) + "\n";
    ToleranceParseError error;
    return ParseToleranceText(text, band, error);
}

bool ReadInspectionFromProject(const std::string& path, MasterChoice& choice, ToleranceBand& band) {
    const auto file = IniFile::Load(path);
    // A file that cannot be loaded is read as an empty one, giving no masters and the default
    // band.
    return ReadInspectionSection(file ? *file : IniFile(), choice, band);
}

bool WriteInspectionToProject(const std::string& path, const MasterChoice& choice,
                              const ToleranceBand& band) {
    // Loading the existing file first keeps every other section when the INSPECTION section is
    // replaced.
    IniFile file = IniFile::Load(path).value_or(IniFile());
    WriteInspectionSection(file, choice, band);
    return file.Save(path);
}

}  // namespace ridgeline
