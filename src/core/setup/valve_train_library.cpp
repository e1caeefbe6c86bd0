/*
 * Keeps the valve-train library in an SQLite table VT whose column names, types and NULL defaults
 * all come from one field list. Reads open the file read-only and select every column in that
 * list's order, so a result column index is also an index into the list, then turn a row into the
 * intake and exhaust records. Writes create the table and indexes when absent and insert rows
 * field by field; an import runs mdb-export as a child process, parses its CSV output and inserts
 * all rows inside one transaction.
 */
#include "setup/valve_train_library.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "setup/valve_train_check.h"
#include "util/file_names.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

struct FieldDef {
    const char* Name;
    const char* SqlType;
    double Default;
};

const std::vector<FieldDef>& Fields() {
    // This order is the column order of every SELECT and INSERT, and Number finds defaults by that
    // index, so reordering or inserting an entry changes both; -1 is the stored form of true.
    static const std::vector<FieldDef> fields = {
        {"RecNo", "INTEGER", -1},
        {"Description", "TEXT", 0},
        {"Type", "INTEGER", 0},
        {"MFollowerRad", "REAL", 0.375},
        {"I_BCRadius", "REAL", 0.5},
        {"E_BCRadius", "REAL", 0.5},
        {"I_VTFollowerRad", "REAL", 0.438},
        {"E_VTFollowerRad", "REAL", 0.438},
        {"I_PadRadius", "REAL", 2.4},
        {"E_PadRadius", "REAL", 2.4},
        {"I_PadCenterToPivot", "REAL", 2},
        {"E_PadCenterToPivot", "REAL", 2},
        {"I_CamCenterToPivot", "REAL", 1.5},
        {"E_CamCenterToPivot", "REAL", 1.5},
        {"I_TipRadius", "REAL", 0.25},
        {"E_TipRadius", "REAL", 0.25},
        {"I_TipCenterToPivot", "REAL", 2.2},
        {"E_TipCenterToPivot", "REAL", 2.2},
        {"I_TipContactToPivot", "REAL", 2.3},
        {"E_TipContactToPivot", "REAL", 2.3},
        {"I_RotationsSame", "INTEGER", -1},
        {"E_RotationsSame", "INTEGER", -1},
        {"IntakePivotLeads", "INTEGER", -1},
        {"PivotToPivotAngle", "REAL", 0},
    };
    return fields;
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtCloser>;

Db Open(const std::string& path, bool writable) {
    sqlite3* raw = nullptr;
    int flags = writable ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : SQLITE_OPEN_READONLY;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // The handle is wrapped before rc is checked so that one handed back on a failed open is still
    // closed by DbCloser.
    Db db(raw);
    if (rc != SQLITE_OK) return nullptr;
    return db;
}

Stmt Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    // A failed prepare gives nullptr; readers treat that as a missing library, writers report
    // sqlite3_errmsg.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return nullptr;
    return Stmt(raw);
}

// A field of the current row, or the field's default when it is NULL.
double Number(sqlite3_stmt* s, int col) {
    // Holds only because every query selects all fields in list order: a NULL in column 4,
    // I_BCRadius, reads as 0.5.
    if (sqlite3_column_type(s, col) == SQLITE_NULL) return Fields()[static_cast<std::size_t>(col)].Default;
    return sqlite3_column_double(s, col);
}

std::string SelectAll() {
    std::string sql = "SELECT ";
    // Builds SELECT "RecNo","Description",... FROM VT with each name quoted.
    for (std::size_t i = 0; i < Fields().size(); ++i) sql += std::string(i ? "," : "") + "\"" + Fields()[i].Name + "\"";
    return sql + " FROM VT";
}

int ColumnOf(const char* name) {
    for (std::size_t i = 0; i < Fields().size(); ++i)
        if (std::string(Fields()[i].Name) == name) return static_cast<int>(i);
    // An unknown name gives -1, which AddValveTrain uses to refuse fields not in the list.
    return -1;
}

// side 'I' or 'E' picks the prefixed columns ('E' with "BCRadius" reads E_BCRadius); Type,
// MFollowerRad, IntakePivotLeads and PivotToPivotAngle have no prefix, so both records get the
// same values.
ValveTrainAdj ReadSide(sqlite3_stmt* s, char side) {
    auto f = [&](const char* suffix) {
        return static_cast<float>(Number(s, ColumnOf((std::string(1, side) + "_" + suffix).c_str())));
    };
    ValveTrainAdj v;
    v.AdjustType = static_cast<std::int32_t>(Number(s, ColumnOf("Type")));
    v.MeasFollowerRadius = static_cast<float>(Number(s, ColumnOf("MFollowerRad")));
    v.BaseCircleRadius = f("BCRadius");
    v.VTRollerRadius = f("VTFollowerRad");
    v.PadRadius = f("PadRadius");
    v.PivotToFollower = f("PadCenterToPivot");
    v.PivotToCam = f("CamCenterToPivot");
    v.TipRadius = f("TipRadius");
    v.PivotToTip = f("TipCenterToPivot");
    v.PivotToStem = f("TipContactToPivot");
    // Any non-zero value, including the -1 default, reads as true.
    v.RotationsSame = f("RotationsSame") != 0;
    v.IntakeLeadsExhaust = Number(s, ColumnOf("IntakePivotLeads")) != 0;
    v.PivotOffsetAngle = static_cast<float>(Number(s, ColumnOf("PivotToPivotAngle")));
    return v;
}

std::string CreateTable(sqlite3* db) {
    std::string sql = "CREATE TABLE IF NOT EXISTS VT (";
    for (std::size_t i = 0; i < Fields().size(); ++i)
        sql += std::string(i ? ", " : "") + "\"" + Fields()[i].Name + "\" " + Fields()[i].SqlType;
    // IF NOT EXISTS lets every add and import run this; an existing table and its rows stay as
    // they are.
    sql += "); CREATE UNIQUE INDEX IF NOT EXISTS PrimaryKey ON VT(RecNo);"
           " CREATE INDEX IF NOT EXISTS Description ON VT(Description);";
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string m = err ? err : "cannot create the table";
        sqlite3_free(err);
        return m;
    }
    return "";
}

// Inserts one row inside the caller's transaction; RecNo defaults to the next free number.
std::string Insert(sqlite3* db, const ValveTrainFields& fields) {
    std::string names, marks;
    for (const auto& f : Fields()) {
        names += std::string(names.empty() ? "" : ",") + "\"" + f.Name + "\"";
        marks += std::string(marks.empty() ? "" : ",") + "?";
    }
    Stmt s = Prepare(db, "INSERT INTO VT (" + names + ") VALUES (" + marks + ")");
    if (!s) return sqlite3_errmsg(db);
    int col = 1;
    for (const auto& f : Fields()) {
        auto it = fields.find(f.Name);
        std::string name = f.Name;
        // Without a RecNo the row takes one more than the largest stored, 1 in an empty table;
        // inside an import it sees the rows inserted before, so after 1..3 it takes 4.
        if (name == "RecNo" && (it == fields.end() || it->second.empty())) {
            Stmt next = Prepare(db, "SELECT COALESCE(MAX(RecNo), 0) + 1 FROM VT");
            sqlite3_step(next.get());
            sqlite3_bind_int64(s.get(), col, sqlite3_column_int64(next.get(), 0));
        } else if (it == fields.end() || it->second.empty()) {
            // Missing or empty fields are stored as NULL and so read back as the field's default.
            sqlite3_bind_null(s.get(), col);
        } else if (name == "Description") {
            sqlite3_bind_text(s.get(), col, it->second.c_str(), -1, SQLITE_TRANSIENT);
        } else {
            std::string v = it->second;
            // Booleans come as True/False from legacy exports.
            if (v == "True" || v == "true") v = "-1";
            if (v == "False" || v == "false") v = "0";
            // Other fields go through SafeDouble, after True and False became -1 and 0.
            sqlite3_bind_double(s.get(), col, SafeDouble(v));
        }
        ++col;
    }
    // A RecNo already present fails here on the unique index, and SQLite's message is returned.
    if (sqlite3_step(s.get()) != SQLITE_DONE) return sqlite3_errmsg(db);
    return "";
}

// Splits CSV text (quotes doubled inside quoted fields) into rows of fields.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    // Starts with one empty row; each line end closes the field and the row. Example: a,"b""c"
    // then CRLF then 1 gives rows [a, b"c] and [1].
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote adds one quote character and skips the second.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (c == '\n' || c == '\r') {
            // CRLF is taken as one line end, so Windows line ends make no empty rows.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else {
            field += c;
            any = true;
        }
    }
    // A last field with no line end after it is still kept.
    if (!field.empty() || !rows.back().empty()) rows.back().push_back(field);
    // Drops the trailing empty rows that a final newline or blank lines leave.
    while (!rows.empty() && (rows.back().empty() || (rows.back().size() == 1 && rows.back()[0].empty())))
        rows.pop_back();
    (void)any;
    return rows;
}

// Runs a program with arguments (no shell) and collects its standard output.
bool RunAndCapture(const std::vector<std::string>& argv, std::string& out) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_t pid = ::fork();
    if (pid < 0) return false;
    // The child points standard output at the pipe and runs the program found on PATH, exiting
    // with 127 when that fails.
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

const std::vector<std::string>& ValveTrainFieldNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& f : Fields()) n.push_back(f.Name);
        return n;
    }();
    return names;
}

std::vector<ValveTrainLibraryRow> ListValveTrainLibrary(const std::string& path) {
    // Placeholder rows carry RecNo -1 so the dialog always has one row to show.
    const std::vector<ValveTrainLibraryRow> missing = {{"** LIBRARY IS MISSING **", "** LIBRARY IS MISSING **", -1}};
    const std::vector<ValveTrainLibraryRow> empty = {{"** LIBRARY IS EMPTY **", "** LIBRARY IS EMPTY **", -1}};
    if (!FileExists(path)) return missing;
    Db db = Open(path, false);
    if (!db) return missing;
    Stmt s = Prepare(db.get(), SelectAll() + " ORDER BY Description");
    if (!s) return missing;
    std::vector<ValveTrainLibraryRow> rows;
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        ValveTrainLibraryRow r;
        const unsigned char* d = sqlite3_column_text(s.get(), ColumnOf("Description"));
        r.Description = d ? reinterpret_cast<const char*>(d) : "";
        r.TypeName = VT_TypeName(static_cast<int>(Number(s.get(), ColumnOf("Type"))));
        r.RecNo = static_cast<std::int32_t>(Number(s.get(), ColumnOf("RecNo")));
        rows.push_back(std::move(r));
    }
    // A table with no rows gives the empty placeholder, not an empty list.
    return rows.empty() ? empty : rows;
}

bool FindChosenVT(const std::string& path, std::int32_t recNo, std::array<ValveTrainAdj, 2>& out) {
    if (!FileExists(path)) return false;
    Db db = Open(path, false);
    if (!db) return false;
    Stmt s = Prepare(db.get(), SelectAll() + " WHERE RecNo = ?");
    if (!s) return false;
    sqlite3_bind_int64(s.get(), 1, recNo);
    // Only the first matching row is read; the unique index on RecNo allows one.
    if (sqlite3_step(s.get()) != SQLITE_ROW) return false;
    // out is written only after a row is found, so every false return leaves it as it was.
    out[0] = ReadSide(s.get(), 'I');
    out[1] = ReadSide(s.get(), 'E');
    return true;
}

std::string AddValveTrain(const std::string& path, const ValveTrainFields& fields) {
    // Unknown names are refused before the file is opened or created.
    for (const auto& [name, value] : fields) {
        (void)value;
        if (ColumnOf(name.c_str()) < 0) return "unknown field \"" + name + "\"";
    }
    Db db = Open(path, true);
    if (!db) return "cannot open " + path;
    if (std::string m = CreateTable(db.get()); !m.empty()) return m;
    return Insert(db.get(), fields);
}

std::string ImportValveTrainMdb(const std::string& mdbPath, const std::string& path, int& imported) {
    imported = 0;
    if (!FileExists(mdbPath)) return "file not found: " + mdbPath;
    std::string csv;
    // mdbtools reads the legacy file directly; the library password setting is not needed by it.
    if (!RunAndCapture({"mdb-export", mdbPath, "VT"}, csv))
        return "mdb-export could not read the table VT of " + mdbPath +
               " (install mdbtools: apt-get install mdbtools)";
    auto rows = ParseCsv(csv);
    if (rows.empty()) return "no header row in the exported table";
    const auto& header = rows.front();
    Db db = Open(path, true);
    if (!db) return "cannot open " + path;
    if (std::string m = CreateTable(db.get()); !m.empty()) return m;
    sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        ValveTrainFields fields;
        // Header names not in the field list are dropped; a row shorter than the header leaves the
        // rest NULL.
        for (std::size_t c = 0; c < header.size() && c < rows[r].size(); ++c)
            if (ColumnOf(header[c].c_str()) >= 0) fields[header[c]] = rows[r][c];
        // The first failing row rolls back the whole import and resets the count; rows are
        // numbered from 1 after the header.
        if (std::string m = Insert(db.get(), fields); !m.empty()) {
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            imported = 0;
            return "row " + std::to_string(r) + ": " + m;
        }
        ++imported;
    }
    sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    return "";
}

}  // namespace ridgeline
