#pragma once
// A list of files the user worked with lately, as the File menu shows it: the most recent first,
// each file once, at most eight. It lives in the settings store under its own key ("File1" ..
// "File8"), so every window that shows it sees the same list and it outlasts the program.

#include <string>
#include <string_view>
#include <vector>

namespace ridgeline {

class SettingsStore;
class UserInterface;

class RecentFiles {
public:
    static constexpr int kMaxEntries = 8;

    // `listName` names the list's key below the program's key ("Recent Projects").
    RecentFiles(SettingsStore& store, std::string listName);

    // The stored entries, most recent first; blanks and repeats are skipped.
    std::vector<std::string> Entries() const;
    // Puts `path` first; an earlier entry of the same file goes, and the oldest beyond eight.
    void Add(std::string_view path);
    void Remove(std::string_view path);
    // Before a chosen entry opens: true when its file is still there. A missing file is said to
    // the user (`kind` names the list's files, as "project") and leaves the list.
    bool CheckChosen(std::string_view path, std::string_view kind, UserInterface& ui);

private:
    void Write(const std::vector<std::string>& entries);
    std::string KeyPath() const;

    SettingsStore& m_store;
    std::string m_listName;
};

}  // namespace ridgeline
