#pragma once
// The little the results store asks of a database: statements with "?" parameters, rows back,
// transactions, and the one column type that differs between the back ends. SQLite and PostgreSQL
// implement it, so the schema steps and every query are written once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/error_trace.h"

namespace ridgeline {

using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;
using SqlRow = std::vector<SqlValue>;

// A failure of the results database; the text never carries a password.
class ResultsDbError : public RidgelineError {
public:
    explicit ResultsDbError(const std::string& description, std::int32_t number = 1)
        : RidgelineError(number, description) {}
};
// The server could not be reached (as opposed to refusing a statement).
class ResultsUnreachableError : public ResultsDbError {
public:
    explicit ResultsUnreachableError(const std::string& description) : ResultsDbError(description, 2) {}
};

class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    virtual void Execute(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    virtual std::vector<SqlRow> Query(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;

    // A write transaction: taken before the first read, so two writers never both read a state
    // the other is about to change.
    virtual void BeginWrite() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // Serialises schema changes between processes for the rest of the transaction.
    virtual void LockSchema() = 0;

    // The column definition of a generated 64-bit key.
    virtual std::string_view AutoIdColumn() const = 0;
    // Where the database is, for messages (a password never appears).
    virtual std::string Describe() const = 0;
};

// Rolls back unless committed.
class WriteTransaction {
public:
    explicit WriteTransaction(SqlConnection& c) : m_c(c) { m_c.BeginWrite(); }
    ~WriteTransaction() {
        if (!m_done) try {
                m_c.Rollback();
            } catch (...) {
            }
    }
    void Commit() {
        m_c.Commit();
        m_done = true;
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

private:
    SqlConnection& m_c;
    bool m_done = false;
};

// Field access that tolerates the back ends' own choice of integer or real.
std::int64_t SqlInt(const SqlValue& v);
std::optional<double> SqlReal(const SqlValue& v);
std::string SqlText(const SqlValue& v);
SqlValue SqlOptional(const std::optional<double>& v);

}  // namespace ridgeline
