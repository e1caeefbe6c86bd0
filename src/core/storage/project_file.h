#pragma once
// The project file (.PRJ): a user's whole working state as an initialisation file of seven
// sections. Reading and writing walk one table of keys (ProjectKeyTable) in the same order, so
// that every key has one section, one kind, one default and one place in ProjectSettings.
//
// Sections and their fetch limits (characters; what lies beyond is read as missing):
//   IDENTIFICATION 2048, GRAPH PARAMETERS 2048, WINDOW LOCATIONS 2048, CURVE LIST DATA 2048,
//   LOADED DATA unlimited (it grows with the open lobes), REPORTS 32000, OTHER SETTINGS 8192.
//
// Value kinds: flag "-1"/"0"; short and long decimal integers; float with the user's decimal
// separator (either separator reads); text as is; path as is, where a path that starts with "\"
// gets the drive of the data root ("D:") in front when the data root has one.
//
// The open lobes are kept in "LOADED DATA" as "Lobe 1 File", "Lobe 1 Shaft", ..., "Lobe 1Ref",
// "Lobe 1Rpm" (no blank before the last two, as the files have always had them).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "storage/ini_sections.h"
#include "storage/project_settings.h"

namespace ridgeline {

class UserInterface;

inline constexpr std::string_view kProjectPurpose = "Ridgeline Project File";

inline constexpr std::string_view kIdentificationSection = "IDENTIFICATION";
inline constexpr std::string_view kGraphSection = "GRAPH PARAMETERS";
inline constexpr std::string_view kWindowSection = "WINDOW LOCATIONS";
inline constexpr std::string_view kCurveListSection = "CURVE LIST DATA";
inline constexpr std::string_view kLoadedDataSection = "LOADED DATA";
inline constexpr std::string_view kReportsSection = "REPORTS";
inline constexpr std::string_view kOtherSection = "OTHER SETTINGS";

// Fetch limit of a section (see above).
std::size_t ProjectSectionLimit(std::string_view section);

// ---- The open lobes ---------------------------------------------------------------------------

// One open lobe as the project keeps it.
struct ProjectLobeEntry {
    std::string File;         // PathFile: a lobe data file or a Spintron CSV file
    std::int16_t Shaft = 0;   // ShaftNumber
    std::int16_t Lobe = 0;    // LobeNumber
    std::int32_t Color = 0;   // PlotColor; written only (colours come from the lobe file or the cycle)
    std::int16_t Mate = 0;    // 1-based position of the mated lobe in the list, 0 none
    bool Tagged = false;      // tag in the graph's test list
    bool Reference = false;   // the reference lobe of deviations
    std::int32_t Rpm = 0;     // Spintron column
    bool operator==(const ProjectLobeEntry&) const = default;
};
using ProjectLobeList = std::vector<ProjectLobeEntry>;

// A file name ending in ".CSV" (any case) is a Spintron lobe.
bool IsSpintronEntry(const ProjectLobeEntry& entry);
// The Spintron column the entry names: the rpm as a whole number and " RPM" ("6500 RPM").
std::string SpintronColumnName(std::int32_t rpm);
// Entries that are loaded at all: Spintron files, and other non-empty names with non-zero shaft
// and lobe numbers. Any other entry counts as a failed load.
bool IsLoadableEntry(const ProjectLobeEntry& entry);

struct LoadedProjectLobes {
    ProjectLobeList Lobes;  // the entries that opened, in list order, mates renumbered
    int Reference = 0;      // 1-based position of the reference lobe, 0 when none opened
    bool operator==(const LoadedProjectLobes&) const = default;
};

// Opens the entries in order through `load` (called only for loadable entries; true when the
// lobe opened and now stands at the end of the open list). A failed entry leaves the mate table:
// mates that pointed at it become 0 and mates pointing past it move down by one. Mates are
// given to the lobes after all loads, so an early lobe's mate follows later failures too; mates
// outside the final list become 0. The reference is the first opened lobe whose entry is marked
// as reference; only that lobe keeps the mark.
LoadedProjectLobes LoadProjectLobes(const ProjectLobeList& entries,
                                    const std::function<bool(const ProjectLobeEntry&)>& load);

// The side of the program that owns the open lobes (the workspace).
class ProjectWorkspace {
public:
    virtual ~ProjectWorkspace() = default;
    // Writing: the open lobes in list order, the reference lobe marked.
    virtual ProjectLobeList ProjectLobes() const = 0;
    // Reading: closes every open lobe, empties the open-lobe table, test-list row back to 1.
    virtual void ClearLobes() = 0;
    // Reading: opens the entry's lobe at the end of the open list (a Spintron column when
    // IsSpintronEntry, else the lobe of a lobe data file); false when it cannot be opened.
    virtual bool LoadProjectLobe(const ProjectLobeEntry& entry) = 0;
    // Reading: after the loads, tags, mates and the reference of the opened lobes (parallel to
    // the open list).
    virtual void ApplyProjectLobes(const LoadedProjectLobes& loaded) = 0;
};

// ---- The table of keys --------------------------------------------------------------------------

enum class ProjectKeyKind {
    Flag,
    Short,
    Long,
    Float,
    Text,
    Path,
    CustomColumn,  // a short holding a custom report column code, mapped between numberings
    HeadingCount,  // "Heading Lines": the upper index of the heading lines
    HeadingTexts,  // "Heading0".."Heading<u>"
    LobeList,      // "Lobes Loaded" and the keys of each open lobe
};

using ProjectField = std::variant<bool*, std::int16_t*, std::int32_t*, float*, std::string*>;
using ProjectDefault = std::variant<bool, std::int16_t, std::int32_t, float, std::string>;

struct ProjectKey {
    std::string_view Section;
    std::string Key;
    ProjectKeyKind Kind = ProjectKeyKind::Flag;
    // The value a missing key reads as. For a path: the folder (or file stem) under the data root.
    ProjectDefault Default;
    // Where the value lives; empty for the three list kinds.
    std::function<ProjectField(ProjectSettings&)> Field;
};

// Every key in file order.
const std::vector<ProjectKey>& ProjectKeyTable();

// Custom report column codes: memory 101..103 are 10..12 in the file, 11 is 13, 10 is 14,
// 12..100 are code + 3; everything else is the same in both.
std::int16_t CustomColumnToFile(std::int16_t memoryCode);
std::int16_t CustomColumnFromFile(std::int16_t fileCode);

// "\CAMS\V8.CDF" with data root "D:\RidgelineApp\" is "D:\CAMS\V8.CDF"; a root without a drive
// leaves the path as it is.
std::string PrefixRootDrive(std::string_view path, std::string_view dataRoot);

// ---- Settings as a list ----------------------------------------------------------------------

// A typed value: flags bool, shorts and longs int32, floats double, texts and paths string.
using ProjectValue = std::variant<bool, std::int32_t, double, std::string>;

struct ProjectSettingEntry {
    std::string_view Section;
    std::string Key;
    ProjectKeyKind Kind = ProjectKeyKind::Text;  // HeadingCount and LobeList keys list as Short etc.
    ProjectValue Value;
};

// Every key the project file holds for these settings and lobes, in file order, with the value
// in memory (custom columns in memory numbering). Writing formats exactly these entries.
std::vector<ProjectSettingEntry> ListProjectSettings(const ProjectSettings& settings, const ProjectLobeList& lobes);

// ---- Reading and writing ----------------------------------------------------------------------

struct ProjectFileOptions {
    // Root of the data folders: default paths lie below it, and its drive goes in front of paths
    // that start with "\".
    std::string DataRoot;
    // The user's decimal separator for writing floats; both separators read.
    char DecimalSeparator = '.';
};

// Sets every key to its default (paths below options.DataRoot; empty paths without a root).
void ApplyProjectKeyDefaults(ProjectSettings& settings, std::string_view dataRoot);
// The path settings' defaults: the data folders below `dataRoot`.
void SetDefaultDataFolders(PathSettings& paths, std::string_view dataRoot);

// The project's purpose check, settings and lobe entries of a file in memory. False (and nothing
// changed) when `Purpose` names something else. A short value that is no number throws
// RidgelineError; `settings` and `lobes` are then untouched too. The settings come back validated.
bool ReadProjectSettings(const IniFile& file, ProjectSettings& settings, ProjectLobeList& lobes,
                         const ProjectFileOptions& options);
// Replaces the seven sections of `file` with these settings and lobes.
void WriteProjectSettings(IniFile& file, const ProjectSettings& settings, const ProjectLobeList& lobes,
                          const ProjectFileOptions& options);

// Reads (reading true) or writes the project file at `path`; true when the file was accepted
// (read) or written. The caller makes `path` the project in use either way.
//
// Reading a missing file (or an empty path) shows path + " project file not found." and gives
// false; at start-up the text goes on with a line break and "Using default values", and the read
// carries on as for an empty file (every key its default, no lobes). A file whose Purpose is not
// "Ridgeline Project File" beeps, shows path + " is not a Ridgeline project file." (plus the same
// start-up line) and gives false, leaving everything untouched. Otherwise the settings are
// replaced and validated, then the lobes are reopened through the workspace; at start-up the
// progress texts "READING PROJECT FILE", "LOADING:  " + file and "INITIALIZING" are shown.
// A short value that is no number throws RidgelineError (after which nothing has changed).
//
// Writing keeps any other sections of an existing file and replaces the file crash-safely.
bool ProjectFileRw(const std::string& path, bool reading, bool atStartUp, ProjectSettings& settings,
                   ProjectWorkspace& workspace, UserInterface& ui, const ProjectFileOptions& options);

// Checks and repairs settings after reading: lists location, column orders, list widths, graph
// lines, scales, zooms, grid threshold, heading count, sensor port and centerline method.
void ValidateProjectSettings(ProjectSettings& settings);

// The program's own defaults, installed when no project could be read. Settings it does not name
// are left as they are; the new-lobe file, report file and graph capture go to `programFolder`.
void DefaultIniValues(ProjectSettings& settings, std::string_view programFolder);

}  // namespace ridgeline
