#pragma once
// File-name helpers. Paths may use "/" or "\" as separators and may start with an "X:" drive
// prefix, so names written on another system still split correctly.

#include <string>
#include <string_view>
#include <vector>

namespace ridgeline {

struct PathParts {
    std::string Folder;  // keeps its trailing separator ("\", "/" or ":"); empty when there is none
    std::string Name;
};
// Splits after the last "\", "/" or ":".
PathParts SplitPathFromFileName(std::string_view pathAndFile);

struct NameParts {
    std::string Base;
    std::string Ext;  // without the dot
};
// Splits at the last ".".
NameParts SplitOffFileExt(std::string_view name);

// True when the text holds at least two dots.
bool FindDoubleDot(std::string_view name);
// True when a file (not a folder) exists at the path; any failure counts as false.
bool FileExists(const std::string& path);

// Steps a text like an odometer from its last character: 9 -> 0, Z -> A, z -> a carry to the left;
// other digits and letters step once and stop the carry. A carry out of the first character is
// dropped. Any other character (a blank, "-", "_") is left as it stands and passes the carry on to
// its left, so "A-9" steps to "B-0".
std::string Sequence(std::string_view text);
// Steps the part before the last "." with Sequence; "LBF00009.PRJ" -> "LBF00010.PRJ".
std::string AdvanceFileName(std::string_view path);
// A name no file has yet: `path` itself when no file is there, else `path` stepped with
// AdvanceFileName until a free name comes (at most 10000 steps; the last one tried is returned).
std::string FreshFileName(std::string_view path);

// Names (without folder) of the files matching `pattern` (a folder and a wildcard name such as
// "/data/LBF/*.LBF"; "*" and "?" match as usual, case-insensitively). Sorted: ascending by the
// upper-cased name without extension.
std::vector<std::string> dirLister(const std::string& pattern, bool sorted);

// Replaces the file with exactly the bytes of `text`, crash-safely. False on failure.
bool WriteTextFile(const std::string& path, std::string_view text);
// Deletes a file; failures are ignored.
void DeleteFile(const std::string& path);
// The file name alone when the file lies in `programFolder`, else the whole path.
std::string ProgramRelativeName(std::string_view path, std::string_view programFolder);

// Turns "\" separators into "/" and drops an "X:" drive prefix, for opening files here.
std::string NativePath(std::string_view path);
// Joins a folder and a name with "/" unless the folder already ends in a separator.
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace ridgeline
