#pragma once
// The results database on a PostgreSQL server, through libpq. The connection string is the user's
// (see results_location.h); the password comes from libpq's password file or PGPASSWORD, and every
// message is stripped of any password before it leaves this class.
//
// Built only when libpq is installed; otherwise OpenPostgresConnection says so.

#include <memory>
#include <string>

#include "results/sql_connection.h"

namespace ridgeline {

inline constexpr int kPostgresConnectTimeoutSeconds = 5;

// Whether this build can reach a server at all.
bool PostgresAvailable();

// Connects, or throws ResultsUnreachableError (server not reached, authentication refused) or
// ResultsDbError (no libpq in this build).
std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string& connInfo);

}  // namespace ridgeline
