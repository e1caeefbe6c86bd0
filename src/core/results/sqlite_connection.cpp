/*
 * Implements SqlConnection on an SQLite file. It opens or creates the file and sets a busy
 * timeout, WAL journaling and foreign keys. Prepared statements are cached per SQL text in
 * m_statements and reused with fresh bindings. Query binds SqlValue parameters by position and
 * collects every row, and Execute is Query with the rows dropped. Transactions are plain BEGIN
 * IMMEDIATE, COMMIT and ROLLBACK statements.
 */
#include "results/sqlite_connection.h"

#include <sqlite3.h>

namespace ridgeline {

void SqliteConnection::StmtCloser::operator()(sqlite3_stmt* s) const {
    sqlite3_finalize(s);
}

SqliteConnection::SqliteConnection(std::string path) : m_path(std::move(path)) {
    const int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 may hand back a handle even on failure. The message is then taken from
        // it, and it is closed.
        const std::string why = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw ResultsDbError("the results database " + m_path + " cannot be opened: " + why);
    }
    // A locked database is waited on for up to kSqliteBusyTimeoutMs before a statement fails as
    // busy.
    sqlite3_busy_timeout(m_db, kSqliteBusyTimeoutMs);
    try {
        Query("PRAGMA journal_mode=WAL");
        Execute("PRAGMA foreign_keys=ON");
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

SqliteConnection::~SqliteConnection() {
    // Cached statements are finalized first, because sqlite3_close refuses to close while prepared
    // statements remain.
    m_statements.clear();
    sqlite3_close(m_db);
}

void SqliteConnection::Fail(std::string_view what) const {
    throw ResultsDbError("the results database " + m_path + ": " + std::string(what) + ": " + sqlite3_errmsg(m_db));
}

sqlite3_stmt* SqliteConnection::Prepared(std::string_view sql) {
    // A cached statement is reset and its bindings cleared, so reuse starts from the first row
    // with no values left from the last call.
    if (auto it = m_statements.find(sql); it != m_statements.end()) {
        sqlite3_reset(it->second.get());
        sqlite3_clear_bindings(it->second.get());
        return it->second.get();
    }
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
        Fail("a statement cannot be prepared");
    m_statements.emplace(std::string(sql), std::unique_ptr<sqlite3_stmt, StmtCloser>(raw));
    return raw;
}

std::vector<SqlRow> SqliteConnection::Query(std::string_view sql, const std::vector<SqlValue>& params) {
    sqlite3_stmt* s = Prepared(sql);
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1.
        const int at = static_cast<int>(i + 1);
        const SqlValue& p = params[i];
        int rc = SQLITE_OK;
        if (const auto* n = std::get_if<std::int64_t>(&p)) rc = sqlite3_bind_int64(s, at, *n);
        else if (const auto* d = std::get_if<double>(&p)) rc = sqlite3_bind_double(s, at, *d);
        else if (const auto* t = std::get_if<std::string>(&p))
            rc = sqlite3_bind_text(s, at, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
        else rc = sqlite3_bind_null(s, at);
        if (rc != SQLITE_OK) Fail("a value cannot be bound");
    }
    std::vector<SqlRow> rows;
    for (;;) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            // The statement is reset before throwing, so its next use starts clean.
            sqlite3_reset(s);
            Fail("a statement failed");
        }
        SqlRow& row = rows.emplace_back();
        const int n = sqlite3_column_count(s);
        row.reserve(static_cast<std::size_t>(n));
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER: row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(s, c))); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(s, c)); break;
            case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
            // TEXT and BLOB are read with their byte count, so embedded NUL bytes are kept.
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                row.emplace_back(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, c))));
            }
            }
        }
    }
    // Resetting after the last row ends the statement's read.
    sqlite3_reset(s);
    return rows;
}

void SqliteConnection::Execute(std::string_view sql, const std::vector<SqlValue>& params) {
    Query(sql, params);
}

void SqliteConnection::BeginWrite() {
    // IMMEDIATE takes the write lock at the start, before the first read, as the interface
    // requires.
    Execute("BEGIN IMMEDIATE");
}
void SqliteConnection::Commit() {
    Execute("COMMIT");
}
void SqliteConnection::Rollback() {
    Execute("ROLLBACK");
}

}  // namespace ridgeline
