/*
 * Implements SqlConnection on a PostgreSQL server through libpq; a build without libpq gets only
 * stubs that report it unavailable and throw. A PostgresConnection connects in its constructor.
 * Every Execute, Query and transaction call then goes through Run, which numbers the ?
 * placeholders, sends the parameters as text, and raises ResultsUnreachableError when the
 * connection dropped or ResultsDbError otherwise. Query converts each field by its column type,
 * and each message naming the server passes through RedactPasswords.
 */
#include "results/postgres_connection.h"

#include "results/results_location.h"

#ifdef RIDGELINE_HAVE_LIBPQ
#include <libpq-fe.h>

#include <cstdlib>

#include "util/numbers.h"
#endif

namespace ridgeline {

#ifndef RIDGELINE_HAVE_LIBPQ

bool PostgresAvailable() {
    return false;
}

// Always throws ResultsDbError rather than returning null, with the target's passwords removed
// from the message.
std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string& connInfo) {
    throw ResultsDbError("this build of Ridgeline has no PostgreSQL client library (libpq), so it cannot reach " +
                         RedactPasswords(connInfo) + "; rebuild with libpq-dev installed, or use an SQLite file");
}

#else

namespace {

// Type numbers of the built-in types a result column can have here.
constexpr Oid kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;

struct ResultCloser {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultCloser>;

// libpq messages end in a newline, so trailing newlines and blanks are cut to let the text sit
// inside a longer sentence; a null message gives an empty string.
std::string Trimmed(const char* message) {
    std::string s = message ? message : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// "?" placeholders become "$1", "$2", ...; the statements here hold no "?" inside quotes.
std::string Numbered(std::string_view sql) {
    std::string out;
    int n = 0;
    for (char c : sql) {
        if (c == '?') out += "$" + std::to_string(++n);
        else out += c;
    }
    return out;
}

class PostgresConnection : public SqlConnection {
public:
    // With expand_dbname set to 1, libpq reads the dbname value as a whole connection string or
    // URL, so the user's text goes in that slot beside the default timeout. On failure the handle
    // is finished and nulled before the throw, since no destructor runs for a constructor that
    // throws.
    explicit PostgresConnection(const std::string& connInfo) : m_shown(RedactPasswords(connInfo)) {
        // The string's own connect_timeout, if any, overrides ours: it is expanded after.
        const std::string timeout = std::to_string(kPostgresConnectTimeoutSeconds);
        const char* keys[] = {"connect_timeout", "dbname", nullptr};
        const char* values[] = {timeout.c_str(), connInfo.c_str(), nullptr};
        m_conn = PQconnectdbParams(keys, values, 1);
        if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
            const std::string why = m_conn ? Trimmed(PQerrorMessage(m_conn)) : "out of memory";
            PQfinish(m_conn);
            m_conn = nullptr;
            throw ResultsUnreachableError("the results server " + m_shown +
                                          " cannot be reached: " + RedactPasswords(why));
        }
        // An empty notice processor drops server notices instead of letting libpq print them, and
        // the session asks for nothing below WARNING.
        PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
        Execute("SET client_min_messages TO WARNING");
    }
    ~PostgresConnection() override { PQfinish(m_conn); }
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    void Execute(std::string_view sql, const std::vector<SqlValue>& params = {}) override { Run(sql, params); }

    std::vector<SqlRow> Query(std::string_view sql, const std::vector<SqlValue>& params = {}) override {
        Result r = Run(sql, params);
        std::vector<SqlRow> rows;
        const int n = PQntuples(r.get()), cols = PQnfields(r.get());
        rows.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            SqlRow& row = rows.emplace_back();
            row.reserve(static_cast<std::size_t>(cols));
            for (int c = 0; c < cols; ++c) row.push_back(Field(r.get(), i, c));
        }
        return rows;
    }

    void BeginWrite() override { Execute("BEGIN ISOLATION LEVEL READ COMMITTED", {}); }
    void Commit() override { Execute("COMMIT", {}); }
    void Rollback() override { Execute("ROLLBACK", {}); }
    // A transaction-scoped lock every process that upgrades the schema takes first: CREATE TABLE
    // IF NOT EXISTS alone races between two sessions.
    void LockSchema() override { Execute("SELECT pg_advisory_xact_lock(7405110)", {}); }
    std::string_view AutoIdColumn() const override { return "BIGSERIAL PRIMARY KEY"; }
    std::string Describe() const override { return m_shown; }

private:
    // texts owns the strings that pointers aim at and must outlive PQexecParams; a monostate
    // leaves its pointer null, which libpq sends as SQL NULL. Doubles get 17 significant digits so
    // they round-trip exactly.
    Result Run(std::string_view sql, const std::vector<SqlValue>& params) {
        std::vector<std::string> texts(params.size());
        std::vector<const char*> pointers(params.size(), nullptr);
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (std::holds_alternative<std::monostate>(params[i])) continue;
            texts[i] = std::holds_alternative<double>(params[i]) ? SignificantText(std::get<double>(params[i]), 17)
                                                                 : SqlText(params[i]);
            pointers[i] = texts[i].c_str();
        }
        const std::string text = Numbered(sql);
        Result r(PQexecParams(m_conn, text.c_str(), static_cast<int>(params.size()), nullptr, pointers.data(),
                              nullptr, nullptr, 0));
        // A null result counts as a fatal error. Only a connection that has itself gone bad is
        // reported as unreachable, which lets RecordResultSet queue the set instead of failing.
        const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string why = RedactPasswords(Trimmed(PQerrorMessage(m_conn)));
            if (PQstatus(m_conn) != CONNECTION_OK)
                throw ResultsUnreachableError("the results server " + m_shown + " was lost: " + why);
            throw ResultsDbError("the results server " + m_shown + ": " + why);
        }
        return r;
    }

    // Values arrive as text: integer types become int64, float and numeric types are parsed, and
    // any other type is kept as its text.
    static SqlValue Field(PGresult* r, int row, int col) {
        if (PQgetisnull(r, row, col)) return std::monostate{};
        const char* text = PQgetvalue(r, row, col);
        switch (PQftype(r, col)) {
        case kInt8:
        case kInt2:
        case kInt4: return static_cast<std::int64_t>(std::strtoll(text, nullptr, 10));
        case kFloat4:
        case kFloat8:
        case kNumeric: {
            const auto v = ParseNumberPrefix(text);
            if (v) return *v;
            return std::monostate{};  // NaN and infinities are never written
        }
        default: return std::string(text);
        }
    }

    std::string m_shown;
    PGconn* m_conn = nullptr;
};

}  // namespace

bool PostgresAvailable() {
    return true;
}

std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string& connInfo) {
    return std::make_unique<PostgresConnection>(connInfo);
}

#endif

}  // namespace ridgeline
