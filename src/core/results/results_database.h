#pragma once
// Opening the results store a location names, and recording into it so that nothing measured is
// lost: when the server cannot be reached, the result set is kept in the local SQLite file,
// queued, and sent on the next time the server answers (it keeps its time, station and operator;
// its unique id keeps it from arriving twice).

#include <memory>
#include <string>

#include "results/result_set.h"
#include "results/results_location.h"
#include "results/results_store.h"

namespace ridgeline {

// Opens (and creates or upgrades) the store; throws ResultsDbError / ResultsUnreachableError.
std::unique_ptr<ResultsStore> OpenResultsStore(const ResultsLocation& where);

struct RecordOutcome {
    std::int64_t Id = 0;  // on the server, or in the local file when queued
    bool Queued = false;
    int SentFromQueue = 0;  // earlier queued sets sent on before this one
    std::string Message;    // for the user when queued: why, and where the set is kept
};

// Records `set` at `target`. A server that cannot be reached: the set goes to the SQLite file
// `localPath`, queued for that server, and the outcome says so. Sets queued earlier for the same
// server are sent first whenever it answers. Throws ResultsDbError for any other failure.
RecordOutcome RecordResultSet(const ResultsLocation& target, const std::string& localPath, const ResultSet& set,
                              const std::string& user);

// Sends what `localPath` holds queued for `target` to the open server store; returns how many were
// sent. Nothing when the file does not exist.
int SendQueuedResults(ResultsStore& server, const ResultsLocation& target, const std::string& localPath,
                      const std::string& user);

}  // namespace ridgeline
