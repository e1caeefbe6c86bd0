#pragma once
// Which lobe is the master of which: one master for the intake lobes, one for the exhaust lobes,
// and masters chosen for single lobes, which win. The choice and the tolerance band live in the
// project file's "INSPECTION" section, next to the sections the project file itself writes.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inspect/tolerance_band.h"

namespace ridgeline {

class CamLobe;
class IniFile;

// A lobe as the project names it: its file and numbers, and for a Spintron column its rpm.
struct LobeKey {
    std::string File;
    int Shaft = 0;
    int Lobe = 0;
    int Rpm = 0;
    bool operator==(const LobeKey&) const = default;
};
LobeKey KeyOf(const CamLobe& lobe);
// "FILE:SHAFT:LOBE:RPM", read from the right so that a drive letter stays with the file.
std::string LobeKeyText(const LobeKey& key);
std::optional<LobeKey> ParseLobeKey(std::string_view text);

struct MasterChoice {
    std::optional<LobeKey> Intake;                     // for lobes with a positive number
    std::optional<LobeKey> Exhaust;                    // for lobes with a negative number
    std::vector<std::pair<LobeKey, LobeKey>> PerLobe;  // lobe, its master
    bool operator==(const MasterChoice&) const = default;

    // The master of `lobe`: its own choice first, then by intake or exhaust.
    std::optional<LobeKey> MasterOf(const LobeKey& lobe) const;
    // Chooses (or with nullopt clears) the master of one lobe.
    void SetForLobe(const LobeKey& lobe, const std::optional<LobeKey>& master);
};

inline constexpr std::string_view kInspectionSection = "INSPECTION";
inline constexpr std::size_t kInspectionSectionLimit = 16384;

// Replaces the "INSPECTION" section with the choice and the band.
void WriteInspectionSection(IniFile& file, const MasterChoice& choice, const ToleranceBand& band);
// Reads it back. A missing section gives no masters and the default band; a band that does not
// parse keeps the default band and gives false (the masters are still read).
bool ReadInspectionSection(const IniFile& file, MasterChoice& choice, ToleranceBand& band);

// The same on a project file on disk, after the project file itself was read or written: reading a
// missing file gives no masters and the default band; writing keeps every other section and
// replaces the file crash-safely (false when it could not be written).
bool ReadInspectionFromProject(const std::string& path, MasterChoice& choice, ToleranceBand& band);
bool WriteInspectionToProject(const std::string& path, const MasterChoice& choice, const ToleranceBand& band);

}  // namespace ridgeline
