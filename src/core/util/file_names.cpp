/*
 * Splits, steps and lists file names written with "/", "\" or ":" separators, and maps them to
 * local paths. NativePath is applied before file-system calls, so names with a drive prefix or
 * backslashes still reach files here. Sequence steps a name like a counter, and AdvanceFileName
 * applies it to the part before the extension. FreshFileName repeats that step until FileExists
 * finds no file there. dirLister matches the entries of one folder against a wildcard and keeps
 * only regular files.
 */
#include "util/file_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "util/file_io.h"
#include "util/text.h"

namespace ridgeline {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Wildcard match of a name against a pattern with "*" and "?", ignoring ASCII case.
bool WildMatch(std::string_view name, std::string_view pat) {
    // starP and starN remember the last "*" and the name position it was tried from, so a mismatch
    // can backtrack there.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    auto eq = [](char a, char b) { return ToUpper(std::string(1, a)) == ToUpper(std::string(1, b)); };
    while (n < name.size()) {
        if (p < pat.size() && (pat[p] == '?' || (pat[p] != '*' && eq(pat[p], name[n])))) {
            ++n;
            ++p;
        } else if (p < pat.size() && pat[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            // Backtrack: the last "*" takes one more name character. For "*.c" against "a.b.c",
            // the "*" grows past "a" and then "b", which lets ".c" match at the end.
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    return p == pat.size();
}

}  // namespace

PathParts SplitPathFromFileName(std::string_view pathAndFile) {
    std::size_t cut = pathAndFile.size();
    while (cut > 0 && !IsSeparator(pathAndFile[cut - 1])) --cut;
    return {std::string(pathAndFile.substr(0, cut)), std::string(pathAndFile.substr(cut))};
}

NameParts SplitOffFileExt(std::string_view name) {
    auto dot = name.rfind('.');
    // Without a dot the whole text is the base; "A.B.C" gives base "A.B" and extension "C".
    if (dot == std::string_view::npos) return {std::string(name), ""};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

bool FindDoubleDot(std::string_view name) { return std::count(name.begin(), name.end(), '.') >= 2; }

bool FileExists(const std::string& path) {
    struct stat st {};
    // An empty path is false without a stat call.
    return !path.empty() && ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Sequence(std::string_view text) {
    std::string s(text);
    // Runs from the last character toward the first: "AZ9" becomes "BA0" (9 carries, Z carries, A
    // steps to B), and "99" becomes "00".
    for (std::size_t i = s.size(); i-- > 0;) {
        char& c = s[i];
        if (c == '9') c = '0';
        else if (c == 'Z') c = 'A';
        else if (c == 'z') c = 'a';
        else if ((c >= '0' && c < '9') || (c >= 'A' && c < 'Z') || (c >= 'a' && c < 'z')) {
            ++c;
            return s;
        }
        // Wrapped digits and letters carry; any other character is kept and the carry passes on.
    }
    return s;
}

std::string AdvanceFileName(std::string_view path) {
    std::string t = QPTrim(path);
    auto dot = t.rfind('.');
    if (dot == std::string::npos) return Sequence(t);
    // When the only dot is the first character, there is no base to step; the empty result ends
    // FreshFileName's loop.
    if (dot == 0) return "";
    // The extension is kept as it stands: "A9.LBF" becomes "B0.LBF".
    return Sequence(t.substr(0, dot)) + t.substr(dot);
}

std::string FreshFileName(std::string_view path) {
    constexpr int kNameSteps = 10000;  // a bound on stepping past names already taken
    std::string name(path);
    // Stops at the first free name, at an empty name, or after 10000 steps.
    for (int i = 0; i < kNameSteps && !name.empty() && FileExists(NativePath(name)); ++i) name = AdvanceFileName(name);
    return name;
}

std::vector<std::string> dirLister(const std::string& pattern, bool sorted) {
    std::string native = NativePath(pattern);
    auto cut = native.find_last_of('/');
    // The folder keeps its trailing "/"; a pattern without one lists the working folder.
    std::string folder = cut == std::string::npos ? "." : native.substr(0, cut + 1);
    std::string mask = cut == std::string::npos ? native : native.substr(cut + 1);
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == ".." || !WildMatch(name, mask)) continue;
            // Subfolders and other entries that are not regular files are dropped here.
            if (FileExists(JoinPath(folder, name))) names.push_back(name);
        }
        ::closedir(d);
    }
    if (sorted) {
        // A stable sort keeps readdir order among names with equal bases, such as "A.LBF" and
        // "a.PRJ".
        std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return ToUpper(SplitOffFileExt(a).Base) < ToUpper(SplitOffFileExt(b).Base);
        });
    }
    return names;
}

bool WriteTextFile(const std::string& path, std::string_view text) {
    return WriteFileAtomically(NativePath(path), std::string(text));
}

void DeleteFile(const std::string& path) { ::unlink(NativePath(path).c_str()); }

std::string ProgramRelativeName(std::string_view path, std::string_view programFolder) {
    auto parts = SplitPathFromFileName(path);
    // Both sides pass through NativePath and are compared ignoring case, so "C:\Prog\" matches
    // "/prog/"; programFolder must end in a separator, as parts.Folder does.
    if (!programFolder.empty() && EqualsNoCase(NativePath(parts.Folder), NativePath(programFolder)))
        return parts.Name;
    return std::string(path);
}

std::string NativePath(std::string_view path) {
    std::string s(path);
    // Only a letter followed by ":" at the very start is dropped: "C:\d\x" becomes "/d/x".
    if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')))
        s.erase(0, 2);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string s(folder);
    // No "/" is added when the folder already ends in "\", "/" or ":".
    if (!IsSeparator(s.back())) s += '/';
    return s + std::string(name);
}

}  // namespace ridgeline
