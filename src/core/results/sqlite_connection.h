#pragma once
// The results database in an SQLite file. Several processes may write at once: the file is in WAL
// mode, a writer takes the write lock at the start of its transaction (BEGIN IMMEDIATE) and waits
// up to the busy timeout for another writer to finish, so nothing is lost and no reader blocks.

#include <map>
#include <memory>
#include <string>

#include "results/sql_connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ridgeline {

inline constexpr int kSqliteBusyTimeoutMs = 30000;

class SqliteConnection : public SqlConnection {
public:
    // Opens or creates the file; throws ResultsDbError with the path when it cannot.
    explicit SqliteConnection(std::string path);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void Execute(std::string_view sql, const std::vector<SqlValue>& params = {}) override;
    std::vector<SqlRow> Query(std::string_view sql, const std::vector<SqlValue>& params = {}) override;
    void BeginWrite() override;
    void Commit() override;
    void Rollback() override;
    void LockSchema() override {}  // BEGIN IMMEDIATE already holds the only write lock
    std::string_view AutoIdColumn() const override { return "INTEGER PRIMARY KEY AUTOINCREMENT"; }
    std::string Describe() const override { return m_path; }

private:
    sqlite3_stmt* Prepared(std::string_view sql);
    [[noreturn]] void Fail(std::string_view what) const;

    struct StmtCloser {
        void operator()(sqlite3_stmt* s) const;
    };
    std::string m_path;
    sqlite3* m_db = nullptr;
    // Statements are prepared once per connection: recording a whole camshaft runs the same few
    // inserts thousands of times.
    std::map<std::string, std::unique_ptr<sqlite3_stmt, StmtCloser>, std::less<>> m_statements;
};

}  // namespace ridgeline
