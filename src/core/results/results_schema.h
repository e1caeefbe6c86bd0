#pragma once
// The results schema, built and upgraded in numbered steps that are the same on every back end.
// The version reached is a row of schema_version per step (rows are only ever added). A database
// whose version is newer than this program knows is refused, so an old station never writes
// into tables it does not understand.

#include "results/sql_connection.h"

namespace ridgeline {

// The newest step this program knows.
inline constexpr int kResultsSchemaVersion = 3;

// The version the database is at (0 for an empty one).
int ResultsSchemaVersionOf(SqlConnection& db);

// Runs the missing steps up to `target` (kResultsSchemaVersion unless a test stops earlier), each
// in its own transaction. Throws ResultsDbError naming both versions when the database is newer.
void UpgradeResultsSchema(SqlConnection& db, int target = kResultsSchemaVersion);

}  // namespace ridgeline
