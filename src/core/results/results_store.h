#pragma once
// The results store: result sets written once and never changed. An amendment writes a new
// version that points at the one it corrects, with the reason; every write adds a line to the
// audit table (who, when, what, why) in the same transaction.
//
// The back end is an SqlConnection (SQLite file or PostgreSQL server); the schema is brought up to
// date when the store opens.

#include <memory>
#include <string>
#include <vector>

#include "results/result_set.h"
#include "results/sql_connection.h"

namespace ridgeline {

class ResultsStore {
public:
    // Takes the connection and upgrades its schema; throws ResultsDbError.
    explicit ResultsStore(std::unique_ptr<SqlConnection> db);

    SqlConnection& Connection() { return *m_db; }
    std::string Describe() const { return m_db->Describe(); }

    // Writes `set` as a first version (Id, Version, PreviousId and Reason are ignored; Time and Uid
    // are filled when empty) and returns its id. `user` is the system user for the audit.
    // `action` names the write in the audit ("record", or "receive" for a set sent on from a queue).
    std::int64_t Record(const ResultSet& set, const std::string& user, const std::string& action = "record");
    // Records `set` as Record does and, in the same transaction, queues it for the server `target`
    // (the server's shown name), which could not be reached.
    std::int64_t RecordQueued(const ResultSet& set, const std::string& user, const std::string& target);
    // The ids of the sets queued for `target` and not yet sent, oldest first.
    std::vector<std::int64_t> QueuedFor(const std::string& target);
    // Every set queued and not yet sent, for any server.
    int QueuedCount();
    // Notes that queued set `id` is now `remoteId` on its server.
    void MarkSent(std::int64_t id, std::int64_t remoteId);
    // The id a set with this uid has here, or 0.
    std::int64_t IdOfUid(const std::string& uid);

    // Writes a new version of result set `id` with the changes and the reason; returns its id.
    // Throws ResultsDbError when `id` does not exist, is not the newest version or the reason is empty.
    std::int64_t Amend(std::int64_t id, const ResultAmendment& changes, const std::string& reason,
                       const std::string& user, const std::string& station);

    // The newest versions that pass the filter, oldest first, with their lobes.
    std::vector<ResultSet> List(const ResultFilter& filter);
    // One version by id (any version), or nullopt.
    std::optional<ResultSet> Get(std::int64_t id);
    // Every version of the result set `id` belongs to, first version first.
    std::vector<ResultSet> History(std::int64_t id);
    // The audit lines of the given result set ids, in the order written.
    std::vector<AuditEntry> Audit(const std::vector<std::int64_t>& ids);

private:
    std::int64_t Insert(const ResultSet& set);
    std::int64_t RecordInTransaction(const ResultSet& set, const std::string& user, const std::string& action);
    void AddAudit(const AuditEntry& entry);
    std::vector<ResultSet> Select(const std::string& where, const std::vector<SqlValue>& params);

    std::unique_ptr<SqlConnection> m_db;
};

}  // namespace ridgeline
