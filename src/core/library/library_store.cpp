/*
 * Keeps the lobe library in an SQLite database with one table of files and one of the lobes read
 * from them, and moves LibraryLobe values in and out. Open creates or opens the database and
 * refuses one whose user_version is newer than this program's. It then applies each missing schema
 * step in a transaction that also sets user_version. FileStamps and LoadLobes read the tables
 * back. ReplaceFile deletes a path's old rows and inserts new ones without opening a transaction
 * itself; Begin, Commit and Rollback exist for callers to wrap such changes. Prepared statements
 * are owned by Stmt, which finalizes them on every return path.
 */
#include "library/library_store.h"

#include <sqlite3.h>

#include <cmath>

#include "util/file_names.h"

namespace ridgeline {
namespace {

// Finalizes the statement whenever a Stmt leaves scope, including early returns on failure.
struct StmtCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtCloser>;

// Returns null on failure; the error message stays in the connection, where Fail reads it. A
// length of -1 reads the SQL up to its terminator.
Stmt Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return nullptr;
    return Stmt(raw);
}

// Version 1: files and their lobes.
constexpr const char* kStep1 =
    "CREATE TABLE files (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, size INTEGER NOT NULL,"
    " mtime_ns INTEGER NOT NULL, setup TEXT NOT NULL, measured TEXT NOT NULL);"
    "CREATE TABLE lobes (id INTEGER PRIMARY KEY, file_id INTEGER NOT NULL REFERENCES files(id),"
    " shaft INTEGER NOT NULL, lobe INTEGER NOT NULL, kind TEXT NOT NULL,"
    " max_cam_lift REAL, max_valve_lift REAL, duration_006 REAL, duration_050 REAL, duration_200 REAL,"
    " centerline REAL, lsa REAL, lash REAL, rocker_ratio REAL, signature BLOB NOT NULL);"
    "CREATE INDEX lobes_by_file ON lobes(file_id);";

// Holds one SQL step per schema version: step n brings the database from version n - 1 to version
// n. A new version appends its step here.
constexpr const char* kSteps[kLibrarySchemaVersion] = {kStep1};

// A NULL column reads as an empty string, never a null pointer.
std::string Text(sqlite3_stmt* s, int col) {
    const unsigned char* t = sqlite3_column_text(s, col);
    return t ? reinterpret_cast<const char*>(t) : "";
}

int UserVersion(sqlite3* db) {
    Stmt s = Prepare(db, "PRAGMA user_version");
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return -1;
    return sqlite3_column_int(s.get(), 0);
}

// Builds the figure column names in enum order, for example "max_cam_lift, max_valve_lift, ...".
// LoadLobes and ReplaceFile both use it, so column positions match the Figures array.
std::string FigureColumns() {
    std::string cols;
    for (int f = 0; f < kLibraryFigureCount; ++f)
        cols += std::string(f ? ", " : "") + std::string(LibraryFigureKey(static_cast<LibraryFigure>(f)));
    return cols;
}

}  // namespace

// Any step outside 1..kLibrarySchemaVersion gives nullptr.
const char* LibrarySchemaStep(int step) {
    return step >= 1 && step <= kLibrarySchemaVersion ? kSteps[step - 1] : nullptr;
}

LibraryStore::~LibraryStore() {
    // sqlite3_close accepts a null handle, so a store whose open failed can still be destroyed.
    sqlite3_close(m_db);
}

std::unique_ptr<LibraryStore> LibraryStore::Open(const std::string& path, bool create, std::string& error) {
    // Only a call that may not create fails on a missing path; otherwise SQLite would create an
    // empty file there.
    if (!create && !FileExists(path)) {
        error = "no lobe library at " + path + " (index first)";
        return nullptr;
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle is wrapped before rc is checked, because sqlite3_open_v2 can set it even on
    // failure; the store's destructor then closes it on each early return.
    auto store = std::make_unique<LibraryStore>(raw);
    if (rc != SQLITE_OK) {
        error = "cannot open the lobe library " + path + ": " + (raw ? sqlite3_errmsg(raw) : "out of memory");
        return nullptr;
    }
    // Waits up to 5000 ms for another connection's lock before reporting busy.
    sqlite3_busy_timeout(raw, 5000);
    const int version = UserVersion(raw);
    if (version < 0) {
        error = path + " is not a lobe library (" + sqlite3_errmsg(raw) + ")";
        return nullptr;
    }
    // A newer schema is refused before any step runs, so the file is not touched.
    if (version > kLibrarySchemaVersion) {
        error = "the lobe library " + path + " has schema version " + std::to_string(version) +
                ", newer than version " + std::to_string(kLibrarySchemaVersion) +
                " that this program reads; it was left unchanged";
        return nullptr;
    }
    // Each step and its version bump commit together, so a failed step leaves the database at the
    // previous version.
    for (int step = version + 1; step <= kLibrarySchemaVersion; ++step) {
        const std::string sql = std::string("BEGIN;") + LibrarySchemaStep(step) +
                                "PRAGMA user_version = " + std::to_string(step) + ";COMMIT;";
        if (!store->Exec(sql.c_str())) {
            // Rollback acts only if the failed batch left a transaction open.
            store->Rollback();
            error = "cannot bring the lobe library " + path + " to schema version " + std::to_string(step) +
                    ": " + store->m_error;
            return nullptr;
        }
    }
    return store;
}

bool LibraryStore::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    // The message from sqlite3_exec is allocated by SQLite and must be freed; the connection's own
    // message is the fallback when none is given.
    m_error = err ? err : sqlite3_errmsg(m_db);
    sqlite3_free(err);
    return false;
}

bool LibraryStore::Fail() {
    // Records the connection's last error and returns false, so callers can write `return Fail()`.
    m_error = sqlite3_errmsg(m_db);
    return false;
}

bool LibraryStore::Begin() {
    // IMMEDIATE takes the write lock at the start, so a competing writer makes Begin fail after
    // the busy timeout instead of failing a later write.
    return Exec("BEGIN IMMEDIATE");
}
bool LibraryStore::Commit() {
    return Exec("COMMIT");
}
void LibraryStore::Rollback() {
    // Autocommit is off only while a transaction is open; issuing ROLLBACK outside one would
    // itself fail.
    if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// The map is keyed by path, and each stamp holds the file's row id, size and mtime_ns. A prepare
// failure gives an empty map.
std::map<std::string, LibraryFileStamp> LibraryStore::FileStamps() const {
    std::map<std::string, LibraryFileStamp> out;
    Stmt s = Prepare(m_db, "SELECT id, path, size, mtime_ns FROM files");
    while (s && sqlite3_step(s.get()) == SQLITE_ROW)
        out[Text(s.get(), 1)] = {sqlite3_column_int64(s.get(), 0), sqlite3_column_int64(s.get(), 2),
                                 sqlite3_column_int64(s.get(), 3)};
    return out;
}

std::vector<LibraryLobe> LibraryStore::LoadLobes() const {
    std::vector<LibraryLobe> out;
    Stmt s = Prepare(m_db, "SELECT l.id, f.path, l.shaft, l.lobe, l.kind, f.setup, f.measured, " + FigureColumns() +
                               ", l.signature FROM lobes l JOIN files f ON f.id = l.file_id ORDER BY l.id");
    // Figures start at column 7, after id, path, shaft, lobe, kind, setup and measured; the
    // signature follows the last figure.
    constexpr int kFirstFigure = 7;
    while (s && sqlite3_step(s.get()) == SQLITE_ROW) {
        LibraryLobe& l = out.emplace_back();
        l.Id = sqlite3_column_int64(s.get(), 0);
        l.File = Text(s.get(), 1);
        l.Shaft = sqlite3_column_int(s.get(), 2);
        l.Lobe = sqlite3_column_int(s.get(), 3);
        // Unknown kind text reads back as Other.
        l.Kind = LobeKindFromKey(Text(s.get(), 4)).value_or(LobeKind::Other);
        l.SetupName = Text(s.get(), 5);
        l.Measured = Text(s.get(), 6);
        for (int f = 0; f < kLibraryFigureCount; ++f) {
            const int col = kFirstFigure + f;
            // A NULL column reads back as NaN, the inverse of ReplaceFile storing non-finite
            // figures as NULL.
            l.Figures[static_cast<std::size_t>(f)] = sqlite3_column_type(s.get(), col) == SQLITE_NULL
                                                         ? std::nan("")
                                                         : sqlite3_column_double(s.get(), col);
        }
        const int sigCol = kFirstFigure + kLibraryFigureCount;
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(s.get(), sigCol));
        const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(s.get(), sigCol));
        // A missing or unreadable blob gives an all-zero signature, so the lobe is kept rather
        // than dropped.
        if (!blob || !UnpackSignature({blob, bytes}, l.Signature)) l.Signature.fill(0);
    }
    return out;
}

bool LibraryStore::RemoveFile(std::int64_t fileId) {
    // Lobes go first because their file_id refers to the file row.
    for (const char* sql : {"DELETE FROM lobes WHERE file_id = ?", "DELETE FROM files WHERE id = ?"}) {
        Stmt s = Prepare(m_db, sql);
        if (!s) return Fail();
        sqlite3_bind_int64(s.get(), 1, fileId);
        if (sqlite3_step(s.get()) != SQLITE_DONE) return Fail();
    }
    return true;
}

bool LibraryStore::ReplaceFile(const LibraryFileRecord& file, const std::vector<LibraryLobe>& lobes) {
    {
        // The inner block finalizes this lookup before the rows are deleted and inserted.
        Stmt find = Prepare(m_db, "SELECT id FROM files WHERE path = ?");
        if (!find) return Fail();
        sqlite3_bind_text(find.get(), 1, file.Path.c_str(), -1, SQLITE_TRANSIENT);
        // An existing row for the same path is removed along with its lobes first, since the path
        // column is UNIQUE.
        if (sqlite3_step(find.get()) == SQLITE_ROW && !RemoveFile(sqlite3_column_int64(find.get(), 0))) return false;
    }
    Stmt insertFile =
        Prepare(m_db, "INSERT INTO files (path, size, mtime_ns, setup, measured) VALUES (?, ?, ?, ?, ?)");
    if (!insertFile) return Fail();
    sqlite3_bind_text(insertFile.get(), 1, file.Path.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insertFile.get(), 2, file.Size);
    sqlite3_bind_int64(insertFile.get(), 3, file.MtimeNs);
    sqlite3_bind_text(insertFile.get(), 4, file.SetupName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insertFile.get(), 5, file.Measured.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(insertFile.get()) != SQLITE_DONE) return Fail();
    // This new id becomes the file_id of every lobe inserted below.
    const std::int64_t fileId = sqlite3_last_insert_rowid(m_db);

    std::string marks;
    // One placeholder is added per figure, matching FigureColumns.
    for (int f = 0; f < kLibraryFigureCount; ++f) marks += ", ?";
    Stmt insertLobe = Prepare(m_db, "INSERT INTO lobes (file_id, shaft, lobe, kind, " + FigureColumns() +
                                        ", signature) VALUES (?, ?, ?, ?" + marks + ", ?)");
    if (!insertLobe) return Fail();
    for (const LibraryLobe& l : lobes) {
        sqlite3_stmt* s = insertLobe.get();
        // Resetting lets the one prepared statement be reused for each lobe; every binding is
        // overwritten in each pass.
        sqlite3_reset(s);
        sqlite3_bind_int64(s, 1, fileId);
        sqlite3_bind_int(s, 2, l.Shaft);
        sqlite3_bind_int(s, 3, l.Lobe);
        const std::string_view kind = LobeKindKey(l.Kind);
        // SQLITE_STATIC is used because the kind keys point into a constant table that outlives
        // the statement.
        sqlite3_bind_text(s, 4, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
        for (int f = 0; f < kLibraryFigureCount; ++f) {
            const double v = l.Figures[static_cast<std::size_t>(f)];
            // NaN and infinite figures are stored as NULL.
            if (std::isfinite(v))
                sqlite3_bind_double(s, 5 + f, v);
            else
                sqlite3_bind_null(s, 5 + f);
        }
        const std::vector<std::uint8_t> sig = PackSignature(l.Signature);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since `sig` is destroyed at the end of
        // each pass.
        sqlite3_bind_blob(s, 5 + kLibraryFigureCount, sig.data(), static_cast<int>(sig.size()), SQLITE_TRANSIENT);
        // A failure here leaves the file row and the lobes already inserted unless the caller
        // rolls back.
        if (sqlite3_step(s) != SQLITE_DONE) return Fail();
    }
    return true;
}

}  // namespace ridgeline
