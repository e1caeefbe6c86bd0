#pragma once
// The lobe library's file: an SQLite database (Library.sqlite in the data root) written only by
// indexing. SQLite's own journal makes every transaction crash-safe, so an index that stops half
// way leaves the library as it was before that transaction.
//
// Schema version 1 (PRAGMA user_version holds the version; each later version adds one numbered
// step, applied in order when an older library is opened; a newer library is refused):
//
// Table files: one row per lobe data file indexed
// | column   | type    | meaning                                                  |
// | id       | integer | key                                                      |
// | path     | text    | absolute path, unique                                    |
// | size     | integer | bytes when read                                          |
// | mtime_ns | integer | modification time when read, ns since 1970               |
// | setup    | text    | name of the file's measurement setup                     |
// | measured | text    | modification time as "YYYY-MM-DD HH:MM" (local)          |
//
// Table lobes: one row per lobe (journals are not kept)
// | column         | type    | meaning                                            |
// | id             | integer | key: the lobe's library id                         |
// | file_id        | integer | files.id                                           |
// | shaft, lobe    | integer | shaft number, contents-table lobe number           |
// | kind           | text    | "intake", "exhaust", "other"                       |
// | max_cam_lift.. | real    | the figures of library_lobe.h by their keys; NULL  |
// |  rocker_ratio  |         | where the lobe has none                            |
// | signature      | blob    | the shape signature (lobe_signature.h)             |

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "library/library_lobe.h"

struct sqlite3;

namespace ridgeline {

inline constexpr const char* kLobeLibraryName = "Library.sqlite";
inline constexpr int kLibrarySchemaVersion = 1;

// What the library remembers of a file, to know whether it changed since it was read.
struct LibraryFileStamp {
    std::int64_t Id = 0;
    std::int64_t Size = 0;
    std::int64_t MtimeNs = 0;
};

struct LibraryFileRecord {
    std::string Path;
    std::int64_t Size = 0;
    std::int64_t MtimeNs = 0;
    std::string SetupName;
    std::string Measured;
};

class LibraryStore {
public:
    // Takes ownership of an open connection; Open is the way in.
    explicit LibraryStore(sqlite3* db) : m_db(db) {}
    ~LibraryStore();
    LibraryStore(const LibraryStore&) = delete;
    LibraryStore& operator=(const LibraryStore&) = delete;

    // Opens the library at `path` and brings an older schema up to date. Without `create` a
    // missing file is an error. Nothing, with the reason in `error`, when the file is no SQLite
    // database, cannot be opened or written, or has a schema newer than this program's.
    static std::unique_ptr<LibraryStore> Open(const std::string& path, bool create, std::string& error);

    // Every file in the library by path.
    std::map<std::string, LibraryFileStamp> FileStamps() const;
    // Every lobe, ordered by id, with its file's path, setup name and date.
    std::vector<LibraryLobe> LoadLobes() const;

    // Changes run inside one transaction each call of Begin..Commit.
    bool Begin();
    bool Commit();
    void Rollback();
    // Puts the file's row and lobes in place of what the library held for that path.
    bool ReplaceFile(const LibraryFileRecord& file, const std::vector<LibraryLobe>& lobes);
    bool RemoveFile(std::int64_t fileId);

    const std::string& LastError() const { return m_error; }

private:
    bool Exec(const char* sql);
    bool Fail();

    sqlite3* m_db;
    std::string m_error;
};

// The schema step that takes a library from version `step - 1` to `step` (1-based), as SQL.
const char* LibrarySchemaStep(int step);

}  // namespace ridgeline
