/*
 * Implements ResultsStore over an SqlConnection: result sets with their lobes and figure values,
 * amendments as new linked versions, audit lines, and a queue of sets held here for a server. Each
 * public write opens one WriteTransaction and commits only after all its rows, the audit line
 * included, are written. Insert, AddAudit and RecordInTransaction expect the caller's transaction
 * to be open already. Reads go through Select, which runs one WHERE clause against result_sets,
 * result_lobes and result_values and stitches the rows together by id. A set is the newest version
 * when no row names it as previous_id.
 */
#include "results/results_store.h"

#include <algorithm>
#include <map>

#include "results/results_schema.h"

namespace ridgeline {
namespace {

// The order here must match the order in which SetFromRow reads the columns.
constexpr const char* kSetColumns =
    "r.id, r.uid, r.previous_id, r.version, r.reason, r.recorded_at, r.station, r.operator, r.part_id, r.batch, "
    "r.gauge, r.setup_name, r.master, r.exhaust_master, r.tolerance, r.height1, r.height2";

// Columns are read by position. A NULL previous_id becomes 0 through SqlInt, and a NULL height
// becomes 0.
ResultSet SetFromRow(const SqlRow& row) {
    ResultSet s;
    std::size_t c = 0;
    s.Id = SqlInt(row[c++]);
    s.Uid = SqlText(row[c++]);
    s.PreviousId = SqlInt(row[c++]);
    s.Version = static_cast<int>(SqlInt(row[c++]));
    // Eleven text columns, reason through tolerance, in kSetColumns order; recorded_at lands in
    // Time.
    for (std::string* text : {&s.Reason, &s.Time, &s.Station, &s.Operator, &s.PartId, &s.Batch, &s.Gauge,
                              &s.SetupName, &s.Master, &s.ExhaustMaster, &s.Tolerance})
        *text = SqlText(row[c++]);
    s.Height1 = SqlReal(row[c++]).value_or(0);
    s.Height2 = SqlReal(row[c++]).value_or(0);
    return s;
}

// ChangeText("batch", "B1", "B2") gives batch: "B1" -> "B2".
std::string ChangeText(const char* name, const std::string& from, const std::string& to) {
    return std::string(name) + ": \"" + from + "\" -> \"" + to + "\"";
}

}  // namespace

// The schema is upgraded before any store call can run, so a database newer than this program
// yields no store at all.
ResultsStore::ResultsStore(std::unique_ptr<SqlConnection> db) : m_db(std::move(db)) {
    UpgradeResultsSchema(*m_db);
}

// RETURNING id hands back the generated key in the same statement. An empty Uid or Time is filled
// here, and a PreviousId of 0 or less is stored as NULL. Both back ends' unique indexes accept any
// number of NULLs, so first versions do not collide on result_sets_previous.
std::int64_t ResultsStore::Insert(const ResultSet& set) {
    const auto rows = m_db->Query(
        "INSERT INTO result_sets (uid, previous_id, version, reason, recorded_at, station, operator, part_id, "
        "batch, gauge, setup_name, master, exhaust_master, tolerance, height1, height2) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
        {set.Uid.empty() ? NewResultUid() : set.Uid,
         set.PreviousId > 0 ? SqlValue(set.PreviousId) : SqlValue(std::monostate{}),
         static_cast<std::int64_t>(set.Version), set.Reason, set.Time.empty() ? UtcNowIso() : set.Time,
         set.Station, set.Operator, set.PartId, set.Batch, set.Gauge, set.SetupName, set.Master, set.ExhaustMaster,
         set.Tolerance, set.Height1, set.Height2});
    // at() throws std::out_of_range if the back end returned no row.
    const std::int64_t id = SqlInt(rows.at(0).at(0));
    for (std::size_t p = 0; p < set.Lobes.size(); ++p) {
        const ResultLobe& l = set.Lobes[p];
        // Positions start at 1; Select puts a figure value back at lobe position - 1.
        const auto position = static_cast<std::int64_t>(p + 1);
        m_db->Execute("INSERT INTO result_lobes (result_id, position, file, shaft, lobe, lobe_id, verdict, failed) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                      {id, position, l.File, static_cast<std::int64_t>(l.Shaft), static_cast<std::int64_t>(l.Lobe),
                       l.LobeId, l.Verdict, l.Failed});
        for (std::size_t f = 0; f < kResultFigureCount; ++f) {
            const ResultValue& v = l.Figures[f];
            // A figure with none of its four numbers set gets no row, and reads back with every
            // field empty.
            if (!v.Value && !v.Nominal && !v.Lower && !v.Upper) continue;
            m_db->Execute("INSERT INTO result_values (result_id, position, figure, value, nominal, lower_limit, "
                          "upper_limit) VALUES (?, ?, ?, ?, ?, ?, ?)",
                          {id, position, std::string(ResultFigureKey(static_cast<ResultFigure>(f))),
                           SqlOptional(v.Value), SqlOptional(v.Nominal), SqlOptional(v.Lower),
                           SqlOptional(v.Upper)});
        }
    }
    return id;
}

// `at` is always the time of writing, whatever e.Time holds. A PreviousId of 0 is stored as NULL.
void ResultsStore::AddAudit(const AuditEntry& e) {
    m_db->Execute("INSERT INTO audit (at, user_name, station, action, result_id, previous_id, reason, detail) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {UtcNowIso(), e.User, e.Station, e.Action, e.ResultId,
                   e.PreviousId > 0 ? SqlValue(e.PreviousId) : SqlValue(std::monostate{}), e.Reason, e.Detail});
}

// Clearing the version fields makes every Record a first version, even for a set read back from
// elsewhere. The audit detail reads, for example, 4 lobes, part "P1", batch "B7".
std::int64_t ResultsStore::RecordInTransaction(const ResultSet& set, const std::string& user,
                                               const std::string& action) {
    ResultSet first = set;
    first.Version = 1;
    first.PreviousId = 0;
    first.Reason.clear();
    const std::int64_t id = Insert(first);
    AddAudit({0, {}, user, set.Station, action, id, 0, {},
              std::to_string(set.Lobes.size()) + " lobes, part \"" + set.PartId + "\", batch \"" + set.Batch + "\""});
    return id;
}

std::int64_t ResultsStore::Record(const ResultSet& set, const std::string& user, const std::string& action) {
    WriteTransaction tx(*m_db);
    const std::int64_t id = RecordInTransaction(set, user, action);
    tx.Commit();
    return id;
}

// The set and its queue row commit together, so a queue row never points at a set that was not
// written.
std::int64_t ResultsStore::RecordQueued(const ResultSet& set, const std::string& user, const std::string& target) {
    WriteTransaction tx(*m_db);
    const std::int64_t id = RecordInTransaction(set, user, "record");
    m_db->Execute("INSERT INTO upload_queue (result_id, target, queued_at) VALUES (?, ?, ?)", {id, target, UtcNowIso()});
    tx.Commit();
    return id;
}

// A set is still pending while it has no upload_done row. The result is ordered by local id.
std::vector<std::int64_t> ResultsStore::QueuedFor(const std::string& target) {
    std::vector<std::int64_t> ids;
    for (const SqlRow& row : m_db->Query("SELECT q.result_id FROM upload_queue q WHERE q.target = ? AND NOT EXISTS "
                                         "(SELECT 1 FROM upload_done d WHERE d.result_id = q.result_id) "
                                         "ORDER BY q.result_id",
                                         {target}))
        ids.push_back(SqlInt(row[0]));
    return ids;
}

int ResultsStore::QueuedCount() {
    const auto rows = m_db->Query("SELECT COUNT(*) FROM upload_queue q WHERE NOT EXISTS "
                                  "(SELECT 1 FROM upload_done d WHERE d.result_id = q.result_id)");
    return rows.empty() ? 0 : static_cast<int>(SqlInt(rows[0][0]));
}

// The check and the insert share one write transaction, so a second note for the same id is
// ignored and the first remote id stays. upload_done's foreign key to upload_queue means only
// queued ids can be marked.
void ResultsStore::MarkSent(std::int64_t id, std::int64_t remoteId) {
    WriteTransaction tx(*m_db);
    // Two stations' processes may send the same queue at once; the first note stands.
    if (m_db->Query("SELECT 1 FROM upload_done WHERE result_id = ?", {id}).empty())
        m_db->Execute("INSERT INTO upload_done (result_id, remote_id, sent_at) VALUES (?, ?, ?)",
                      {id, remoteId, UtcNowIso()});
    tx.Commit();
}

std::int64_t ResultsStore::IdOfUid(const std::string& uid) {
    const auto rows = m_db->Query("SELECT id FROM result_sets WHERE uid = ?", {uid});
    return rows.empty() ? 0 : SqlInt(rows[0][0]);
}

std::int64_t ResultsStore::Amend(std::int64_t id, const ResultAmendment& changes, const std::string& reason,
                                 const std::string& user, const std::string& station) {
    // A reason made only of spaces, tabs or line breaks is refused before any transaction is
    // opened.
    if (reason.find_first_not_of(" \t\r\n") == std::string::npos)
        throw ResultsDbError("an amendment needs a reason");
    WriteTransaction tx(*m_db);
    // The set is read inside the write transaction, so the newest-version check and the insert see
    // the same state.
    std::optional<ResultSet> old = Get(id);
    if (!old) throw ResultsDbError("there is no result set " + std::to_string(id) + " in " + Describe());
    if (const auto next = m_db->Query("SELECT id FROM result_sets WHERE previous_id = ?", {id}); !next.empty())
        throw ResultsDbError("result set " + std::to_string(id) + " has a newer version " +
                             std::to_string(SqlInt(next[0][0])) + "; amend that one");
    ResultSet amended = *old;
    std::string detail;
    // Only PartId, Batch and Operator can change. An absent value, or one equal to the current
    // one, adds nothing. For example, batch "B1" to "B2" adds batch: "B1" -> "B2", joined to other
    // changes by "; ".
    const auto change = [&](const char* name, const std::optional<std::string>& to, std::string& field) {
        if (!to || *to == field) return;
        detail += (detail.empty() ? "" : "; ") + ChangeText(name, field, *to);
        field = *to;
    };
    change("part_id", changes.PartId, amended.PartId);
    change("batch", changes.Batch, amended.Batch);
    change("operator", changes.Operator, amended.Operator);
    // Throwing here leaves the transaction uncommitted, and its destructor rolls it back.
    if (detail.empty()) throw ResultsDbError("the amendment changes nothing");
    amended.Uid = NewResultUid();
    // Only one row may name `id` as previous_id under the unique index, so a second amendment of
    // the same version fails on insert.
    amended.PreviousId = id;
    amended.Version = old->Version + 1;
    amended.Reason = reason;
    // The time of the measurement stays; the audit line carries when it was amended.
    const std::int64_t newId = Insert(amended);
    AddAudit({0, {}, user, station, "amend", newId, id, reason, detail});
    tx.Commit();
    return newId;
}

// The one `where` and its params are used in all three queries. The lobe and value queries join
// result_sets as r so that clauses on r. columns still apply. `index` maps a set id to its slot in
// `sets`.
std::vector<ResultSet> ResultsStore::Select(const std::string& where, const std::vector<SqlValue>& params) {
    std::vector<ResultSet> sets;
    std::map<std::int64_t, std::size_t> index;
    for (const SqlRow& row : m_db->Query(std::string("SELECT ") + kSetColumns + " FROM result_sets r WHERE " +
                                         where + " ORDER BY r.id",
                                         params)) {
        sets.push_back(SetFromRow(row));
        index[sets.back().Id] = sets.size() - 1;
    }
    // With no sets, the two child queries are skipped.
    if (sets.empty()) return sets;
    for (const SqlRow& row : m_db->Query("SELECT l.result_id, l.position, l.file, l.shaft, l.lobe, l.lobe_id, "
                                         "l.verdict, l.failed FROM result_lobes l JOIN result_sets r ON r.id = "
                                         "l.result_id WHERE " + where + " ORDER BY l.result_id, l.position",
                                         params)) {
        auto it = index.find(SqlInt(row[0]));
        if (it == index.end()) continue;
        // Lobes arrive ordered by position, so appending them rebuilds the stored order.
        ResultLobe& l = sets[it->second].Lobes.emplace_back();
        l.File = SqlText(row[2]);
        l.Shaft = static_cast<int>(SqlInt(row[3]));
        l.Lobe = static_cast<int>(SqlInt(row[4]));
        l.LobeId = SqlText(row[5]);
        l.Verdict = SqlText(row[6]);
        l.Failed = SqlText(row[7]);
    }
    for (const SqlRow& row : m_db->Query("SELECT v.result_id, v.position, v.figure, v.value, v.nominal, "
                                         "v.lower_limit, v.upper_limit FROM result_values v JOIN result_sets r ON "
                                         "r.id = v.result_id WHERE " + where,
                                         params)) {
        auto it = index.find(SqlInt(row[0]));
        const auto figure = ResultFigureFromKey(SqlText(row[2]));
        if (it == index.end() || !figure) continue;  // a figure of a newer program: not shown here
        auto& lobes = sets[it->second].Lobes;
        const auto position = static_cast<std::size_t>(SqlInt(row[1]));
        // Values come unordered and are placed by position; a position with no matching lobe is
        // dropped.
        if (position < 1 || position > lobes.size()) continue;
        ResultValue& v = lobes[position - 1].Figure(*figure);
        v.Value = SqlReal(row[3]);
        v.Nominal = SqlReal(row[4]);
        v.Lower = SqlReal(row[5]);
        v.Upper = SqlReal(row[6]);
    }
    return sets;
}

std::vector<ResultSet> ResultsStore::List(const ResultFilter& filter) {
    // The base clause keeps only newest versions. Each non-empty filter field appends one clause
    // and one parameter, so the ? marks and params stay in step.
    std::string where = "NOT EXISTS (SELECT 1 FROM result_sets n WHERE n.previous_id = r.id)";
    std::vector<SqlValue> params;
    const auto add = [&](const char* clause, const std::string& value) {
        if (value.empty()) return;
        where += std::string(" AND ") + clause;
        params.emplace_back(value);
    };
    add("r.part_id = ?", filter.PartId);
    add("r.batch = ?", filter.Batch);
    add("r.station = ?", filter.Station);
    // recorded_at is compared as text, so `Since` must use the same ISO form as the stored times.
    add("r.recorded_at >= ?", filter.Since);
    // Three ids give "r.id IN (?, ?, ?)". An empty list means no restriction by id.
    if (!filter.Ids.empty()) {
        where += " AND r.id IN (";
        for (std::size_t i = 0; i < filter.Ids.size(); ++i) {
            where += i ? ", ?" : "?";
            params.emplace_back(filter.Ids[i]);
        }
        where += ")";
    }
    return Select(where, params);
}

std::optional<ResultSet> ResultsStore::Get(std::int64_t id) {
    auto sets = Select("r.id = ?", {id});
    if (sets.empty()) return std::nullopt;
    return std::move(sets.front());
}

// The chain is walked back to the first version and then forward, one Get per version. It stops
// early where a link's row is missing. The unique index on previous_id leaves at most one next
// row.
std::vector<ResultSet> ResultsStore::History(std::int64_t id) {
    std::vector<ResultSet> chain;
    std::optional<ResultSet> s = Get(id);
    if (!s) return chain;
    // Back to the first version, then forward through the newer ones.
    while (s->PreviousId > 0) {
        auto older = Get(s->PreviousId);
        if (!older) break;
        s = std::move(older);
    }
    for (;;) {
        const std::int64_t current = s->Id;
        chain.push_back(std::move(*s));
        const auto next = m_db->Query("SELECT id FROM result_sets WHERE previous_id = ?", {current});
        if (next.empty()) break;
        s = Get(SqlInt(next[0][0]));
        if (!s) break;
    }
    return chain;
}

std::vector<AuditEntry> ResultsStore::Audit(const std::vector<std::int64_t>& ids) {
    std::vector<AuditEntry> out;
    // Returns early because an empty list would build "IN ()", which is not valid SQL.
    if (ids.empty()) return out;
    std::string sql = "SELECT id, at, user_name, station, action, result_id, previous_id, reason, detail FROM audit "
                      "WHERE result_id IN (";
    std::vector<SqlValue> params;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        sql += i ? ", ?" : "?";
        params.emplace_back(ids[i]);
    }
    for (const SqlRow& row : m_db->Query(sql + ") ORDER BY id", params)) {
        AuditEntry& e = out.emplace_back();
        e.Id = SqlInt(row[0]);
        e.Time = SqlText(row[1]);
        e.User = SqlText(row[2]);
        e.Station = SqlText(row[3]);
        e.Action = SqlText(row[4]);
        e.ResultId = SqlInt(row[5]);
        // A NULL previous_id reads as 0.
        e.PreviousId = SqlInt(row[6]);
        e.Reason = SqlText(row[7]);
        e.Detail = SqlText(row[8]);
    }
    return out;
}

}  // namespace ridgeline
