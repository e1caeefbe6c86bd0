// The results store on both back ends: the same test bodies run against an SQLite file and a
// private PostgreSQL server.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <set>

#include "results/results_database.h"
#include "results/postgres_connection.h"
#include "results/results_schema.h"
#include "results/sqlite_connection.h"
#include "support/postgres_server.h"
#include "support/scratch_dir.h"

namespace ridgeline {
namespace {

using testing::PostgresServer;
using testing::ScratchDir;

enum class Backend { Sqlite, Postgres };

// One server for all PostgreSQL cases of a run; each case gets its own database.
PostgresServer& Server() {
    // A function-local static, so the server starts on first use only and all PostgreSQL cases and
    // the queue test share it for the rest of the run.
    static PostgresServer server;
    return server;
}

// Builds a set whose lobes alternate intake and exhaust: i = 0 gives lobe 1 "I1", i = 1 gives -2
// "E2", i = 2 gives 3 "I3", which is the one marked failed.
ResultSet SampleSet(const std::string& part, int lobes = 3) {
    ResultSet s;
    s.Time = "2026-12-13T10:20:30Z";
    s.Station = "stand-2";
    s.Operator = "Jana Ruzicka";
    s.PartId = part;
    s.Batch = "B-17";
    s.Gauge = "G4";
    s.SetupName = "V8 race";
    s.Master = "master.LBF:1:1";
    s.Tolerance = "tight.TOL";
    s.Height1 = 0.006;
    s.Height2 = 0.05;
    for (int i = 0; i < lobes; ++i) {
        ResultLobe& l = s.Lobes.emplace_back();
        l.File = "/data/cam " + part + ".LBF";
        l.Shaft = 1;
        l.Lobe = i % 2 ? -(i + 1) : i + 1;
        l.LobeId = (i % 2 ? "E" : "I") + std::to_string(i + 1);
        l.Verdict = i == 2 ? "fail" : "pass";
        l.Failed = i == 2 ? "lift error" : "";
        // Twelve significant digits test that doubles are stored bit for bit.
        l.Figure(ResultFigure::MaxLift) = {0.412345678901 + i * 1e-3, 0.4125, 0.41, 0.415};
        l.Figure(ResultFigure::Duration1).Value = 280.25;
        l.Figure(ResultFigure::Centerline).Value = 108.5 - i;
        l.Figure(ResultFigure::PhaseError) = {-0.125, 0.0, -0.5, 0.5};
        // Runout has no lower limit, so an absent value must also survive the round trip.
        l.Figure(ResultFigure::Runout) = {0.0003, 0.0, std::nullopt, 0.001};
    }
    return s;
}

class ResultsStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Postgres) {
            // Without a server the PostgreSQL case is skipped, and the reason the server gave is
            // reported.
            if (!Server().Running()) GTEST_SKIP() << "no private PostgreSQL server: " << Server().Reason();
            m_location.Type = ResultsLocation::Kind::Postgres;
            // Each case gets a new database, so no case sees rows left by another.
            m_location.ConnInfo = Server().NewDatabase();
        } else {
            m_location.Path = m_dir.Path("Results.sqlite");
        }
    }
    // Opens a new store and connection on each call; tests use this to read through a fresh
    // connection.
    std::unique_ptr<ResultsStore> Open() { return OpenResultsStore(m_location); }

    ScratchDir m_dir;
    ResultsLocation m_location;
};

TEST_P(ResultsStoreTest, RecordedSetsReadBackEqual) {
    const ResultSet a = SampleSet("SN-001");
    ResultSet b = SampleSet("SN-002", 1);
    // Quotes, comma, tab and non-ASCII letters have to reach the database unchanged.
    b.Operator = "O'Brien, \"Pat\"\tÄÖü";  // quotes, comma, tab and non-ASCII survive
    // A figure with limits but no value.
    b.Lobes[0].Figure(ResultFigure::Lsa) = {std::nullopt, 110.0, 109.0, 111.0};
    std::int64_t idA = 0, idB = 0;
    {
        auto store = Open();
        idA = store->Record(a, "tester");
        idB = store->Record(b, "tester");
    }
    auto store = Open();  // a new connection: nothing read from memory
    const auto sets = store->List({});
    ASSERT_EQ(sets.size(), 2u);
    for (const auto& [got, want, id] : {std::tuple{sets[0], a, idA}, std::tuple{sets[1], b, idB}}) {
        ResultSet expected = want;
        // Id and Uid are set by the store, so they are copied from what it returned before the
        // sets are compared.
        expected.Id = id;
        expected.Uid = got.Uid;
        EXPECT_EQ(got.Uid.size(), 32u);
        EXPECT_EQ(got, expected);  // doubles bit for bit, absent values absent
    }
    EXPECT_NE(sets[0].Uid, sets[1].Uid);
}

TEST_P(ResultsStoreTest, ListFiltersByPartBatchAndTime) {
    auto store = Open();
    const struct {
        const char* Part;
        const char* Batch;
        const char* Time;
    } rows[] = {{"P1", "B1", "2026-11-30T23:59:59Z"}, {"P1", "B2", "2026-12-01T00:00:00Z"},
                {"P2", "B1", "2026-12-02T08:00:00Z"}, {"P3", "B2", "2026-12-03T08:00:00Z"}};
    for (const auto& r : rows) {
        ResultSet s = SampleSet(r.Part, 1);
        s.Batch = r.Batch;
        s.Time = r.Time;
        store->Record(s, "tester");
    }
    const auto parts = [&](const ResultFilter& f) {
        std::string out;
        for (const ResultSet& s : store->List(f)) out += s.PartId + "/" + s.Batch + " ";
        return out;
    };
    EXPECT_EQ(parts({}), "P1/B1 P1/B2 P2/B1 P3/B2 ");
    EXPECT_EQ(parts({.PartId = "P1"}), "P1/B1 P1/B2 ");
    EXPECT_EQ(parts({.Batch = "B2"}), "P1/B2 P3/B2 ");
    // A date without a time bound includes 00:00:00 that day and excludes 23:59:59 the day before.
    EXPECT_EQ(parts({.Since = "2026-12-01"}), "P1/B2 P2/B1 P3/B2 ");
    // Filters combine: both part and date have to match.
    EXPECT_EQ(parts({.PartId = "P1", .Since = "2026-12-01"}), "P1/B2 ");
    EXPECT_EQ(parts({.PartId = "nobody"}), "");
}

TEST_P(ResultsStoreTest, AmendmentKeepsTheOldVersionAndTheAuditNamesBoth) {
    auto store = Open();
    const std::int64_t first = store->Record(SampleSet("SN-9"), "anna");
    // Amend takes the changed fields, a reason, the user and the station, and returns the id of a
    // new version.
    const std::int64_t second = store->Amend(first, {.PartId = "SN-10"}, "serial misread", "bert", "stand-3");
    EXPECT_NE(first, second);

    const auto listed = store->List({});
    ASSERT_EQ(listed.size(), 1u);  // only the newest version is listed
    EXPECT_EQ(listed[0].Id, second);
    EXPECT_EQ(listed[0].Version, 2);
    EXPECT_EQ(listed[0].PreviousId, first);
    EXPECT_EQ(listed[0].PartId, "SN-10");
    EXPECT_EQ(listed[0].Reason, "serial misread");
    // The lobes are carried into the new version unchanged.
    EXPECT_EQ(listed[0].Lobes, SampleSet("SN-9").Lobes);

    const auto old = store->Get(first);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->PartId, "SN-9");
    EXPECT_EQ(old->Version, 1);

    const auto history = store->History(second);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].Id, first);
    EXPECT_EQ(history[1].Id, second);
    // History asked from either version returns both, oldest first.
    EXPECT_EQ(store->History(first).size(), 2u);

    const auto audit = store->Audit({first, second});
    ASSERT_EQ(audit.size(), 2u);
    EXPECT_EQ(audit[0].Action, "record");
    EXPECT_EQ(audit[0].User, "anna");
    EXPECT_EQ(audit[1].Action, "amend");
    EXPECT_EQ(audit[1].User, "bert");
    EXPECT_EQ(audit[1].ResultId, second);
    EXPECT_EQ(audit[1].PreviousId, first);
    EXPECT_EQ(audit[1].Reason, "serial misread");
    // The audit detail quotes the old and the new value of the changed field.
    EXPECT_NE(audit[1].Detail.find("\"SN-9\" -> \"SN-10\""), std::string::npos) << audit[1].Detail;

    // An old version cannot be amended again, nor can anything without a reason or a change.
    EXPECT_THROW(store->Amend(first, {.Batch = "X"}, "again", "bert", "s"), ResultsDbError);
    // A reason of blanks only counts as no reason.
    EXPECT_THROW(store->Amend(second, {.Batch = "X"}, "  ", "bert", "s"), ResultsDbError);
    // Setting the part id to the value it already has is no change and is refused.
    EXPECT_THROW(store->Amend(second, {.PartId = "SN-10"}, "same", "bert", "s"), ResultsDbError);
    // An id that does not exist is refused with the same error type.
    EXPECT_THROW(store->Amend(999999, {.Batch = "X"}, "none", "bert", "s"), ResultsDbError);
}

TEST_P(ResultsStoreTest, TwoProcessesRecordingAtOnceLoseNothing) {
    // Creating the schema here keeps the race about recording alone.
    Open();  // the schema exists before the writers race (they would also manage without)
    constexpr int kEach = 200;
    std::vector<pid_t> children;
    for (int writer = 0; writer < 2; ++writer) {
        // Each child opens its own connection; a failing fork stops the test before any child is
        // counted.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Any exception in a child becomes exit status 1, which the parent checks.
            int rc = 0;
            try {
                auto store = Open();
                for (int i = 0; i < kEach; ++i)
                    store->Record(SampleSet("W" + std::to_string(writer) + "-" + std::to_string(i), 2), "w");
            } catch (...) {
                rc = 1;
            }
            // _exit ends the child without static destructors or the test framework's exit
            // handling.
            _exit(rc);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto sets = Open()->List({});
    std::set<std::string> parts;
    for (const ResultSet& s : sets) {
        parts.insert(s.PartId);
        EXPECT_EQ(s.Lobes.size(), 2u) << s.PartId;
    }
    EXPECT_EQ(sets.size(), 2u * kEach);
    // Part ids W0-0 to W1-199 are all distinct, so 400 distinct ids mean no set was lost or
    // written twice.
    EXPECT_EQ(parts.size(), 2u * kEach);  // none twice, none missing
}

TEST_P(ResultsStoreTest, DatabaseOfANewerSchemaIsRefusedWithBothVersions) {
    // A version row four above the current one is written through the raw connection, which the
    // next Open must refuse.
    Open()->Connection().Execute("INSERT INTO schema_version (version, applied_at) VALUES (?, ?)",
                                 {std::int64_t{kResultsSchemaVersion + 4}, std::string("2030-01-01")});
    try {
        Open();
        FAIL() << "a newer schema was opened";
    } catch (const ResultsDbError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("version " + std::to_string(kResultsSchemaVersion + 4)), std::string::npos) << m;
        // The blank after the current version keeps the search from matching the start of a longer
        // number.
        EXPECT_NE(m.find("version " + std::to_string(kResultsSchemaVersion) + " "), std::string::npos) << m;
    }
}

TEST_P(ResultsStoreTest, AnOlderSchemaIsUpgradedStepByStepKeepingItsRows) {
    // A raw connection of the same back end, opened without the store's own schema handling.
    std::unique_ptr<SqlConnection> db = GetParam() == Backend::Postgres
                                            ? OpenPostgresConnection(m_location.ConnInfo)
                                            : std::make_unique<SqliteConnection>(m_location.Path);
    // The schema is built only up to version 1, and a row is written with that version's columns.
    UpgradeResultsSchema(*db, 1);
    EXPECT_EQ(ResultsSchemaVersionOf(*db), 1);
    db->Execute("INSERT INTO result_sets (uid, version, reason, recorded_at, station, operator, part_id, batch, gauge, "
                "setup_name, master, exhaust_master, tolerance, height1, height2) "
                "VALUES ('u1', 1, '', '2026-01-01T00:00:00Z', 's', 'o', 'OLD', 'b', 'g', 'x', '', '', '', 0.006, 0.05)");
    // The raw connection is closed before the store opens the same database.
    db.reset();
    auto store = Open();
    // Opening the store carries the schema up to the current version, and the old row is still
    // listed.
    EXPECT_EQ(ResultsSchemaVersionOf(store->Connection()), kResultsSchemaVersion);
    const auto sets = store->List({.PartId = "OLD"});
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].Uid, "u1");
    // Step 3's queue tables are there.
    EXPECT_EQ(store->QueuedCount(), 0);
}

// The suffixes "Sqlite" and "Postgres" name each instantiation in the test output.
INSTANTIATE_TEST_SUITE_P(Backends, ResultsStoreTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return info.param == Backend::Sqlite ? "Sqlite" : "Postgres"; });

// A server that cannot be reached: the set is kept in the local file with a message naming it,
// and goes to the server, once, when it answers again.
TEST(ResultsQueueTest, UnreachableServerKeepsTheSetLocallyAndSendsItLater) {
    PostgresServer& server = Server();
    if (!server.Running()) GTEST_SKIP() << "no private PostgreSQL server: " << server.Reason();
    ScratchDir dir;
    const std::string local = dir.Path("Results.sqlite");
    ResultsLocation target;
    target.Type = ResultsLocation::Kind::Postgres;
    target.ConnInfo = server.NewDatabase();

    // With the server up the set is sent directly and nothing is queued.
    const RecordOutcome first = RecordResultSet(target, local, SampleSet("A"), "u");
    EXPECT_FALSE(first.Queued);

    server.Stop();
    // With the server stopped, B goes into the local SQLite file, and the message names the
    // problem and that file's path.
    const RecordOutcome queued = RecordResultSet(target, local, SampleSet("B"), "u");
    EXPECT_TRUE(queued.Queued);
    EXPECT_NE(queued.Message.find("cannot be reached"), std::string::npos) << queued.Message;
    EXPECT_NE(queued.Message.find(local), std::string::npos) << queued.Message;
    EXPECT_EQ(OpenResultsStore(ResultsLocation{.Path = local})->List({}).size(), 1u);
    ASSERT_TRUE(server.Start());

    // The next record sends the queued B first, then C.
    const RecordOutcome later = RecordResultSet(target, local, SampleSet("C"), "u");
    EXPECT_FALSE(later.Queued);
    EXPECT_EQ(later.SentFromQueue, 1);
    auto store = OpenResultsStore(target);
    std::string parts;
    for (const ResultSet& s : store->List({})) parts += s.PartId;
    // B arrives between A and C in sending order.
    EXPECT_EQ(parts, "ABC");
    EXPECT_EQ(store->List({.PartId = "B"})[0].Time, SampleSet("B").Time);  // measured then, not sent then
    // A second send finds an empty queue and sends nothing.
    EXPECT_EQ(SendQueuedResults(*store, target, local, "u"), 0);          // nothing sent twice
    EXPECT_EQ(OpenResultsStore(ResultsLocation{.Path = local})->QueuedCount(), 0);
}

}  // namespace
}  // namespace ridgeline
