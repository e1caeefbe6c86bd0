/*
 * Builds the results schema in three numbered steps of SQL and records each applied step as a row
 * of schema_version. UpgradeResultsSchema first reads the version without a lock and returns early
 * when nothing is missing. Otherwise, for each step, it opens a write transaction, takes the
 * schema lock, makes sure the version table exists and reads the version again. It then runs only
 * the steps not yet recorded. "{ID}" in the step SQL is replaced by the connection's AutoIdColumn
 * before each statement runs. A database above kResultsSchemaVersion is refused with error number
 * 3.
 */
#include "results/results_schema.h"

#include <functional>
#include <string>
#include <vector>

#include "results/result_set.h"

namespace ridgeline {
namespace {

// "{ID}" stands for the back end's generated key column.
std::string WithIdColumn(std::string sql, SqlConnection& db) {
    // Each occurrence is replaced in turn, so " id {ID}," becomes " id " followed by the back
    // end's own column definition for a generated key.
    for (std::size_t at = 0; (at = sql.find("{ID}", at)) != std::string::npos;)
        sql.replace(at, 4, db.AutoIdColumn());
    return sql;
}

// Step 1: the result sets, their lobes and figures, and the audit trail.
const std::vector<std::string> kStep1 = {
    "CREATE TABLE result_sets ("
    " id {ID},"
    " uid TEXT NOT NULL UNIQUE,"
    " previous_id BIGINT REFERENCES result_sets(id),"
    " version INTEGER NOT NULL,"
    " reason TEXT NOT NULL,"
    " recorded_at TEXT NOT NULL,"
    " station TEXT NOT NULL,"
    " operator TEXT NOT NULL,"
    " part_id TEXT NOT NULL,"
    " batch TEXT NOT NULL,"
    " gauge TEXT NOT NULL,"
    " setup_name TEXT NOT NULL,"
    " master TEXT NOT NULL,"
    " exhaust_master TEXT NOT NULL,"
    " tolerance TEXT NOT NULL,"
    " height1 DOUBLE PRECISION NOT NULL,"
    " height2 DOUBLE PRECISION NOT NULL)",
    "CREATE TABLE result_lobes ("
    " result_id BIGINT NOT NULL REFERENCES result_sets(id),"
    " position INTEGER NOT NULL,"
    " file TEXT NOT NULL,"
    " shaft INTEGER NOT NULL,"
    " lobe INTEGER NOT NULL,"
    " lobe_id TEXT NOT NULL,"
    " verdict TEXT NOT NULL,"
    " failed TEXT NOT NULL,"
    " PRIMARY KEY (result_id, position))",
    "CREATE TABLE result_values ("
    " result_id BIGINT NOT NULL REFERENCES result_sets(id),"
    " position INTEGER NOT NULL,"
    " figure TEXT NOT NULL,"
    " value DOUBLE PRECISION,"
    " nominal DOUBLE PRECISION,"
    " lower_limit DOUBLE PRECISION,"
    " upper_limit DOUBLE PRECISION,"
    " PRIMARY KEY (result_id, position, figure))",
    "CREATE TABLE audit ("
    " id {ID},"
    " at TEXT NOT NULL,"
    " user_name TEXT NOT NULL,"
    " station TEXT NOT NULL,"
    " action TEXT NOT NULL,"
    " result_id BIGINT NOT NULL,"
    " previous_id BIGINT,"
    " reason TEXT NOT NULL,"
    " detail TEXT NOT NULL)",
};

// Step 2: look-ups by part, batch and time; at most one newer version of any result set, which
// also finds the newest versions quickly.
const std::vector<std::string> kStep2 = {
    "CREATE INDEX result_sets_part ON result_sets (part_id)",
    "CREATE INDEX result_sets_batch ON result_sets (batch)",
    "CREATE INDEX result_sets_time ON result_sets (recorded_at)",
    "CREATE UNIQUE INDEX result_sets_previous ON result_sets (previous_id)",
    "CREATE INDEX audit_result ON audit (result_id)",
};

// Step 3: result sets kept here while their server could not be reached, and those since sent.
const std::vector<std::string> kStep3 = {
    "CREATE TABLE upload_queue ("
    " result_id BIGINT PRIMARY KEY REFERENCES result_sets(id),"
    " target TEXT NOT NULL,"
    " queued_at TEXT NOT NULL)",
    "CREATE TABLE upload_done ("
    " result_id BIGINT PRIMARY KEY REFERENCES upload_queue(result_id),"
    " remote_id BIGINT NOT NULL,"
    " sent_at TEXT NOT NULL)",
};

// Step n runs the statements of kSteps[n - 1]. The static_assert fails as soon as
// kResultsSchemaVersion changes, so a new version cannot be declared without revisiting this list.
const std::vector<const std::vector<std::string>*> kSteps = {&kStep1, &kStep2, &kStep3};
static_assert(kResultsSchemaVersion == 3, "a step per version");

// IF NOT EXISTS lets every step's transaction call this. The version as primary key lets each step
// be recorded once.
void CreateVersionTable(SqlConnection& db) {
    db.Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL PRIMARY KEY, applied_at TEXT NOT NULL)");
}

// Error number 3 sets this refusal apart from the default 1 and from ResultsUnreachableError's 2.
[[noreturn]] void RefuseNewer(SqlConnection& db, int found) {
    throw ResultsDbError("the results database " + db.Describe() + " has schema version " + std::to_string(found) +
                             ", newer than version " + std::to_string(kResultsSchemaVersion) +
                             " that this program knows; update Ridgeline on this station",
                         3);
}

}  // namespace

int ResultsSchemaVersionOf(SqlConnection& db) {
    // An empty database has no version table yet; asking the catalogue would differ per back end.
    try {
        // MAX over an empty table still gives one row holding NULL, and SqlInt turns NULL into 0,
        // so a created but empty version table also reads as 0.
        const auto rows = db.Query("SELECT MAX(version) FROM schema_version");
        return rows.empty() ? 0 : static_cast<int>(SqlInt(rows[0][0]));
    } catch (const ResultsDbError&) {
        // A database without the version table fails the query. Any ResultsDbError from it is read
        // as version 0.
        return 0;
    }
}

void UpgradeResultsSchema(SqlConnection& db, int target) {
    {
        // This is an unlocked check, so an up-to-date database costs no write transaction. The
        // scope keeps `found` from being used inside the loop, where only the locked read counts.
        const int found = ResultsSchemaVersionOf(db);
        if (found > kResultsSchemaVersion) RefuseNewer(db, found);
        if (found >= target) return;
    }
    // A step already done makes the loop `continue` without Commit, so the WriteTransaction
    // destructor rolls back a transaction that only read and locked. For example, with target 3
    // and a database at 1, step 1 is skipped and steps 2 and 3 each commit on their own.
    for (int step = 1; step <= target; ++step) {
        WriteTransaction tx(db);
        db.LockSchema();
        CreateVersionTable(db);
        // Read again under the lock: another process may have run this step meanwhile.
        const auto rows = db.Query("SELECT MAX(version) FROM schema_version");
        const int current = rows.empty() ? 0 : static_cast<int>(SqlInt(rows[0][0]));
        // Another station may have upgraded past this program while this one waited for the lock.
        if (current > kResultsSchemaVersion) RefuseNewer(db, current);
        if (current >= step) continue;
        for (const std::string& sql : *kSteps[static_cast<std::size_t>(step - 1)]) db.Execute(WithIdColumn(sql, db));
        // The version row commits with the step's DDL, so a failed step leaves neither its tables
        // nor its row.
        db.Execute("INSERT INTO schema_version (version, applied_at) VALUES (?, ?)",
                   {static_cast<std::int64_t>(step), UtcNowIso()});
        tx.Commit();
    }
}

}  // namespace ridgeline
