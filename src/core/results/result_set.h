#pragma once
// One recorded inspection: who measured which part on which stand and when, and per lobe the
// figures with the nominal and limits they were judged by. Lengths are inches; durations and the
// centerline crank degrees; LSA and phase error cam degrees; velocity error inches per cam degree.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ridgeline {

enum class ResultFigure {
    MaxLift,
    Duration1,
    Duration2,
    Centerline,
    Lsa,
    PhaseError,
    LiftErrorMax,
    LiftErrorMin,
    VelocityError,
    Runout,
};
inline constexpr std::size_t kResultFigureCount = 10;

// "max_lift", "duration1", ... (database and JSON keys).
std::string_view ResultFigureKey(ResultFigure f);
// "max lift", "duration 1", ... (the characteristic names of an export).
std::string_view ResultFigureCaption(ResultFigure f);
// "in", "deg" (crank or cam as the header comment says), "in/deg".
std::string_view ResultFigureUnit(ResultFigure f);
std::optional<ResultFigure> ResultFigureFromKey(std::string_view key);

struct ResultValue {
    std::optional<double> Value;
    std::optional<double> Nominal;  // the master's figure, or 0 for an error against the master
    std::optional<double> Lower;
    std::optional<double> Upper;
    bool operator==(const ResultValue&) const = default;
};

struct ResultLobe {
    std::string File;
    int Shaft = 0;
    int Lobe = 0;
    std::string LobeId;   // "I1", "E3b"
    std::string Verdict;  // "pass", "fail", "no master"
    std::string Failed;   // the first failing item
    std::array<ResultValue, kResultFigureCount> Figures{};

    const ResultValue& Figure(ResultFigure f) const { return Figures[static_cast<std::size_t>(f)]; }
    ResultValue& Figure(ResultFigure f) { return Figures[static_cast<std::size_t>(f)]; }
    bool operator==(const ResultLobe&) const = default;
};

struct ResultSet {
    // Given by the store.
    std::int64_t Id = 0;
    int Version = 1;
    std::int64_t PreviousId = 0;  // the version this one amends, 0 for a first version
    std::string Reason;           // why this version was written (empty for a first version)
    std::string Uid;              // unique across stores, so a queued set is never sent twice

    std::string Time;  // UTC, "YYYY-MM-DDTHH:MM:SSZ"
    std::string Station;
    std::string Operator;
    std::string PartId;
    std::string Batch;
    std::string Gauge;
    std::string SetupName;
    std::string Master;
    std::string ExhaustMaster;
    std::string Tolerance;
    double Height1 = 0;  // checking heights of the two durations, inches
    double Height2 = 0;
    std::vector<ResultLobe> Lobes;

    bool operator==(const ResultSet&) const = default;
};

// Which result sets a listing or export takes; empty fields do not filter. Only the newest version
// of each result set is listed.
struct ResultFilter {
    std::string PartId{};
    std::string Batch{};
    std::string Station{};
    std::string Since{};  // ISO 8601 UTC, compared as text: "2026-12-01" takes that whole day on
    std::vector<std::int64_t> Ids{};
};

// Fields an amendment may change; the rest of the set is carried over unchanged.
struct ResultAmendment {
    std::optional<std::string> PartId{};
    std::optional<std::string> Batch{};
    std::optional<std::string> Operator{};
};

struct AuditEntry {
    std::int64_t Id = 0;
    std::string Time;
    std::string User;  // the system user who wrote
    std::string Station;
    std::string Action;  // "record", "amend", "receive"
    std::int64_t ResultId = 0;
    std::int64_t PreviousId = 0;
    std::string Reason;
    std::string Detail;  // what changed
};

// The current time as the store writes it.
std::string UtcNowIso();
// Whether `text` is "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM[:SS][Z]".
bool IsIsoDateTime(std::string_view text);
// This machine's host name, the default station.
std::string HostName();
// The system user running the program.
std::string SystemUserName();
// 32 hex digits from the system's random source.
std::string NewResultUid();

}  // namespace ridgeline
