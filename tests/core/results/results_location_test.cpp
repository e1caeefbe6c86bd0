/*
 * Checks how the results-location text is sorted into a PostgreSQL server or an SQLite file, and
 * how passwords inside connection strings are detected, refused for storage and masked. Both tests
 * are table-driven over literal strings: the first parses locations and compares kind and path,
 * and the second runs each string through the three password functions, then masks a
 * ResultsLocation's shown text.
 */
#include <gtest/gtest.h>

#include "results/results_location.h"

namespace ridgeline {
namespace {

// URL schemes match regardless of case, libpq key=value text counts as a server, and a "sqlite:"
// prefix or a bare path gives a file; server locations leave Path empty and surrounding blanks are
// trimmed.
TEST(ResultsLocationTest, NamesParseToTheirBackEnd) {
    const struct {
        const char* Text;
        bool Server;
        const char* Path;
    } cases[] = {
        {"postgresql://qa@db.shop:5432/results", true, ""},
        {"POSTGRES://db/results", true, ""},
        {"host=db.shop dbname=results user=qa", true, ""},
        {"sqlite:/srv/results/R.sqlite", false, "/srv/results/R.sqlite"},
        {"/home/qa/Results.sqlite", false, "/home/qa/Results.sqlite"},
        {"  relative/R.sqlite ", false, "relative/R.sqlite"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto where = ParseResultsLocation(c.Text, error);
        ASSERT_TRUE(where) << c.Text << ": " << error;
        EXPECT_EQ(where->IsServer(), c.Server) << c.Text;
        EXPECT_EQ(where->Path, c.Path) << c.Text;
    }
    std::string error;
    // Blank text and a "sqlite:" prefix with no path both fail to parse.
    EXPECT_FALSE(ParseResultsLocation("  ", error));
    EXPECT_FALSE(ParseResultsLocation("sqlite:", error));
}

// Covers passwords in the URL user part, percent-encoded, as a query parameter, as a key=value
// pair with a quoted value holding a blank and an escaped quote, and inside free message text;
// passfile is not a password.
TEST(ResultsLocationTest, PasswordsAreFoundRefusedForStorageAndRedacted) {
    const struct {
        const char* Text;
        bool HasPassword;
        const char* Redacted;
    } cases[] = {
        {"postgresql://qa@db/results", false, "postgresql://qa@db/results"},
        {"postgresql://qa:s3cret@db:5432/results", true, "postgresql://qa:***@db:5432/results"},
        {"postgresql://qa:p%40ss@db/results?sslmode=require", true, "postgresql://qa:***@db/results?sslmode=require"},
        {"postgresql://db/results?user=qa&password=s3cret&sslmode=require", true,
         "postgresql://db/results?user=qa&password=***&sslmode=require"},
        {"host=db password=s3cret dbname=r", true, "host=db password=*** dbname=r"},
        {"host=db password='a b\\' c' dbname=r", true, "host=db password=*** dbname=r"},
        {"host=db passfile=/home/qa/.pgpass", false, "host=db passfile=/home/qa/.pgpass"},
        {"could not connect to postgresql://qa:s3cret@db/r: refused", true,
         "could not connect to postgresql://qa:***@db/r: refused"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConnectionStringHasPassword(c.Text), c.HasPassword) << c.Text;
        EXPECT_EQ(RedactPasswords(c.Text), c.Redacted) << c.Text;
        const std::string problem = ConnectionStringStorageProblem(c.Text);
        // A storage problem is reported exactly when the text holds a password; its message points
        // to .pgpass and never repeats the secret.
        EXPECT_EQ(problem.empty(), !c.HasPassword) << c.Text;
        if (c.HasPassword) {
            EXPECT_NE(problem.find(".pgpass"), std::string::npos);
            EXPECT_EQ(problem.find("s3cret"), std::string::npos);
        }
    }
    ResultsLocation where;
    where.Type = ResultsLocation::Kind::Postgres;
    where.ConnInfo = "postgresql://qa:s3cret@db/r";
    // The text shown for a location hides the password just as RedactPasswords does.
    EXPECT_EQ(where.Shown().find("s3cret"), std::string::npos);
}

}  // namespace
}  // namespace ridgeline
