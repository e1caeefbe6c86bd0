#pragma once
// Where results are kept, as a user names it: "postgresql://user@host:port/dbname" (or
// "postgres://", or libpq's "host=... dbname=..." form) for a server shared by several stations;
// "sqlite:PATH" or a plain path for an SQLite file. Without a name, Results.sqlite in the data root.
//
// A password never travels through these strings into settings, logs or messages: libpq reads it
// from the user's password file (~/.pgpass, or PGPASSFILE) or from PGPASSWORD.

#include <optional>
#include <string>
#include <string_view>

namespace ridgeline {

inline constexpr std::string_view kResultsDbEnvironment = "RIDGELINE_RESULTS_DB";
inline constexpr std::string_view kResultsFileName = "Results.sqlite";

struct ResultsLocation {
    enum class Kind { Sqlite, Postgres };
    Kind Type = Kind::Sqlite;
    std::string Path{};    // the SQLite file
    std::string ConnInfo{};  // the libpq connection string, as given

    bool IsServer() const { return Type == Kind::Postgres; }
    // For messages: the path, or the connection string with any password replaced.
    std::string Shown() const;
};

// Parses a name; nullopt with the reason in `error` for an empty name.
std::optional<ResultsLocation> ParseResultsLocation(std::string_view text, std::string& error);
// Results.sqlite in `dataRoot` (which ends in "/").
ResultsLocation DefaultResultsLocation(const std::string& dataRoot);
// The location named by the environment variable, else the default in `dataRoot`.
std::optional<ResultsLocation> ResultsLocationFromEnvironment(const std::string& dataRoot, std::string& error);

// Whether a connection string carries a password (user:password@ in a URL, password= in a URL's
// query or in the key=value form).
bool ConnectionStringHasPassword(std::string_view text);
// Why the string may not be kept in the settings, or empty when it may.
std::string ConnectionStringStorageProblem(std::string_view text);
// `text` with every password of a connection string in it replaced by "***".
std::string RedactPasswords(std::string_view text);

}  // namespace ridgeline
