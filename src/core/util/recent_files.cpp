/*
 * Keeps one recent-files list as the values File1 to File8 under the program's key plus the list's
 * name. Each change reads the list through Entries, edits it in memory, and then Write clears the
 * whole key and writes the entries back from File1. As a result, gaps, blanks and repeats never
 * survive a change. Paths are compared after NativePath, so two spellings that differ only in
 * separators make one entry.
 */
#include "util/recent_files.h"

#include <algorithm>

#include "util/file_names.h"
#include "util/settings_store.h"
#include "util/text.h"
#include "util/user_interface.h"

namespace ridgeline {

namespace {

std::string EntryName(int n) { return "File" + std::to_string(n); }

// Two spellings of one file (a "\" for a "/") are one entry.
bool SameFile(std::string_view a, std::string_view b) { return NativePath(a) == NativePath(b); }

}  // namespace

RecentFiles::RecentFiles(SettingsStore& store, std::string listName) : m_store(store), m_listName(std::move(listName)) {}

// For "Recent Projects" this gives Software\RidgelineApp\Recent Projects.
std::string RecentFiles::KeyPath() const { return std::string(kSettingsKey) + "\\" + m_listName; }

std::vector<std::string> RecentFiles::Entries() const {
    std::vector<std::string> entries;
    const std::string key = KeyPath();
    for (int n = 1; n <= kMaxEntries; ++n) {
        const RegistryValue v = ReadRegistry(m_store, key, EntryName(n), std::string());
        // A slot holding an integer counts as empty.
        const std::string* path = std::get_if<std::string>(&v);
        if (!path || QPTrim(*path).empty()) continue;
        // The earlier slot wins, so the more recent spelling of a file is the one kept.
        const bool repeat = std::any_of(entries.begin(), entries.end(), [&](const std::string& e) { return SameFile(e, *path); });
        if (!repeat) entries.push_back(*path);
    }
    return entries;
}

void RecentFiles::Write(const std::vector<std::string>& entries) {
    const std::string key = KeyPath();
    // Clearing first drops slots beyond the new count; otherwise, removing one of eight entries
    // would leave the old File8 behind.
    m_store.RemoveKey(key);
    // The list is cut at eight, so after Add puts a new path first, the ninth and oldest entry
    // falls away.
    const std::size_t count = std::min(entries.size(), static_cast<std::size_t>(kMaxEntries));
    for (std::size_t i = 0; i < count; ++i) m_store.Set(key, EntryName(static_cast<int>(i) + 1), entries[i]);
}

void RecentFiles::Add(std::string_view path) {
    if (QPTrim(path).empty()) return;
    std::vector<std::string> entries = Entries();
    std::erase_if(entries, [&](const std::string& e) { return SameFile(e, path); });
    entries.insert(entries.begin(), std::string(path));
    Write(entries);
}

void RecentFiles::Remove(std::string_view path) {
    std::vector<std::string> entries = Entries();
    // Writes only when an entry was removed, since a file-backed store rewrites its whole file on
    // every Set.
    if (std::erase_if(entries, [&](const std::string& e) { return SameFile(e, path); }) > 0) Write(entries);
}

bool RecentFiles::CheckChosen(std::string_view path, std::string_view kind, UserInterface& ui) {
    const std::string file(path);
    if (FileExists(NativePath(file))) return true;
    Remove(path);
    ui.Message("The " + std::string(kind) + " " + file + " is no longer there.\rIt was taken off the list of recent files.",
               "Ridgeline", MsgIcon::Warning);
    return false;
}

}  // namespace ridgeline
