#pragma once
// Batch statistics: the same lobe positions over a set of lobe data files measured with one setup
// (a batch of camshafts). Per position and parameter: count, mean, standard deviation, extremes,
// range and, against limits when they are given, Cp and Cpk.
//
// Limits and lift errors come in through BatchStatsOptions, so the statistics do not depend on how
// a tolerance file or a master lobe is read.
//
// Units: lift, runout and lift error inches; durations and centerline crank degrees; lobe
// separation cam degrees (the way it is quoted).

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lobe/analysis_settings.h"
#include "lobe/cam_lobe.h"

namespace ridgeline {

enum class StatParameter { MaxLift, Duration1, Duration2, Centerline, Lsa, Runout, LiftError };
inline constexpr int kStatParameterCount = 7;

// "max_lift", "duration1", "duration2", "centerline", "lsa", "runout", "lift_error".
std::string_view StatParameterKey(StatParameter p);
// Column captions: "Max Lift", "Dur 1", "Dur 2", "Centerline", "LSA", "Runout", "Lift Error".
std::string_view StatParameterCaption(StatParameter p);
std::optional<StatParameter> StatParameterFromKey(std::string_view key);
// Lift, runout and lift error are lengths (inches here, converted for display); the rest degrees.
bool StatParameterIsLength(StatParameter p);

struct StatLimits {
    std::optional<double> Lower;
    std::optional<double> Upper;
    bool operator==(const StatLimits&) const = default;
};
using StatLimitSet = std::array<StatLimits, kStatParameterCount>;

struct StatSummary {
    int N = 0;
    double Mean = 0, Min = 0, Max = 0, Range = 0;
    std::optional<double> Sd;       // the sample deviation needs two values
    std::optional<double> Cp, Cpk;  // need limits and a spread; Cp needs both limits
    std::vector<double> Values;     // in file order (the run chart), only the files that gave one
    std::vector<int> FileIndex;     // 0-based index into BatchStats::Files for each value
};

// Count, mean, sample standard deviation (n - 1; none below two values), extremes, range;
// Cp = (U - L) / 6 sd, Cpk = min(U - mean, mean - L) / 3 sd over the limits given.
StatSummary Summarize(const std::vector<double>& values, const StatLimits& limits);

struct BatchPosition {
    int Shaft = 0;
    int LobeNumber = 0;
    std::string Id;  // "I1", "E3b"; "2:I1" on a file with several shafts
    std::array<StatSummary, kStatParameterCount> Stats;
};

struct LeftOutFile {
    std::string Path;
    std::string Reason;
};

struct BatchStats {
    std::vector<std::string> Files;  // used, in the order given
    std::vector<LeftOutFile> LeftOut;
    std::vector<BatchPosition> Positions;  // shaft, then the contents table's order of the first file
};

// The largest lift error of a lobe against the master, or nothing when there is no master.
using LiftErrorFunction = std::function<std::optional<double>(const CamLobe&)>;

struct BatchStatsOptions {
    AnalysisSettings Settings;
    std::array<double, 2> Heights{0.006, 0.050};  // checking heights of the two durations, inches
    StatLimitSet Limits{};
    LiftErrorFunction LiftError;
};

// Reads every lobe of every file. A file that cannot be read, or whose setup differs from the
// first file read, is named in LeftOut with the reason and adds nothing.
BatchStats ComputeBatchStats(const std::vector<std::string>& files, const BatchStatsOptions& options);

// The parameters of one lobe, in StatParameter order (a duration whose height is not reached, lsa
// and lift error may be missing). `lsa` is the lobe's cylinder separation when known.
std::array<std::optional<double>, kStatParameterCount> LobeStatValues(const CamLobe& lobe,
                                                                      const BatchStatsOptions& options,
                                                                      std::optional<double> lsa);

// The lobe separation of an intake lobe and its exhaust mate (given in either order): half the
// difference of their centerlines, in -180..180 cam degrees.
double LobeSeparation(const CamLobe& lobe, const CamLobe& mate);

// Limits as a small text: "# comment" lines and blank lines skipped; "UNITS IN|MM" (lengths after
// it in that unit); otherwise "<key> <lower> <upper>" with a key of StatParameterKey and "-" for a
// side without limit. Lines that do not parse are refused with their number in `error`.
inline constexpr std::size_t kMaxStatLimitsBytes = 64 * 1024;
bool ParseStatLimitsText(std::string_view text, StatLimitSet& limits, std::string& error);

// CSV: "id,parameter,n,mean,sd,min,max,range,cp,cpk", a row per position and parameter; empty
// cells where a value is missing. Numbers with 9 significant digits; lengths in millimetres when
// `metric`.
std::string BatchStatsCsv(const BatchStats& stats, bool metric = false);

}  // namespace ridgeline
