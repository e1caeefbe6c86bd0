#include "results/results_database.h"

#include <filesystem>

#include "results/postgres_connection.h"
#include "results/sqlite_connection.h"

namespace ridgeline {

std::unique_ptr<ResultsStore> OpenResultsStore(const ResultsLocation& where) {
    if (where.IsServer()) return std::make_unique<ResultsStore>(OpenPostgresConnection(where.ConnInfo));
    return std::make_unique<ResultsStore>(std::make_unique<SqliteConnection>(where.Path));
}

int SendQueuedResults(ResultsStore& server, const ResultsLocation& target, const std::string& localPath,
                      const std::string& user) {
    std::error_code ec;
    if (!std::filesystem::exists(localPath, ec)) return 0;
    ResultsStore local(std::make_unique<SqliteConnection>(localPath));
    int sent = 0;
    for (const std::int64_t id : local.QueuedFor(target.Shown())) {
        const std::optional<ResultSet> set = local.Get(id);
        if (!set) continue;
        // Sent already by a run that stopped before it could note it: found by the unique id.
        std::int64_t remote = server.IdOfUid(set->Uid);
        if (remote == 0) remote = server.Record(*set, user, "receive");
        local.MarkSent(id, remote);
        ++sent;
    }
    return sent;
}

RecordOutcome RecordResultSet(const ResultsLocation& target, const std::string& localPath, const ResultSet& set,
                              const std::string& user) {
    RecordOutcome out;
    ResultSet toRecord = set;
    if (toRecord.Uid.empty()) toRecord.Uid = NewResultUid();
    if (toRecord.Time.empty()) toRecord.Time = UtcNowIso();
    if (!target.IsServer()) {
        out.Id = OpenResultsStore(target)->Record(toRecord, user);
        return out;
    }
    try {
        std::unique_ptr<ResultsStore> server = OpenResultsStore(target);
        out.SentFromQueue = SendQueuedResults(*server, target, localPath, user);
        out.Id = server->Record(toRecord, user);
    } catch (const ResultsUnreachableError& e) {
        // The server is gone, before or while writing: kept here. Should the write have reached
        // the server after all, the unique id stops the queue from sending it a second time.
        ResultsStore local(std::make_unique<SqliteConnection>(localPath));
        out.Id = local.RecordQueued(toRecord, user, target.Shown());
        out.Queued = true;
        out.Message = std::string(e.what()) + "; the result set is kept as " + std::to_string(out.Id) + " in " +
                      localPath + " and will be sent when the server answers (" +
                      std::to_string(local.QueuedCount()) + " waiting)";
    }
    return out;
}

}  // namespace ridgeline
