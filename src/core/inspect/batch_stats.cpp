/*
 * Gathers per-position statistics over a batch of lobe data files. ComputeBatchStats reads each
 * file's header and accepts only files whose setup matches the first readable file. It then reads
 * all counted lobes of the file. For each lobe it asks LobeStatValues for the seven figures, with
 * the separation found from its mate. It appends each present figure to that position's column and
 * finally summarizes every column with Summarize. The key, caption and length tables are indexed
 * by StatParameter value, so their order must follow the enum. ParseStatLimitsText builds the
 * limits the summaries use, and BatchStatsCsv writes the summaries out.
 */
#include "inspect/batch_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "inspect/phasing.h"
#include "lobe/lobe_timing.h"
#include "reports/lobe_figures.h"
#include "setup/cam_def_conversion.h"
#include "setup/lobe_id.h"
#include "storage/lobe_data_file.h"
#include "util/number_scan.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

// Used both to parse limit texts (StatParameterFromKey) and as the parameter column of the CSV.
constexpr std::array<std::string_view, kStatParameterCount> kKeys = {
    "max_lift", "duration1", "duration2", "centerline", "lsa", "runout", "lift_error"};
constexpr std::array<std::string_view, kStatParameterCount> kCaptions = {
    "Max Lift", "Dur 1", "Dur 2", "Centerline", "LSA", "Runout", "Lift Error"};
// Which parameters are lengths (converted by UNITS MM in a limits text).
constexpr std::array<bool, kStatParameterCount> kIsLength = {true, false, false, false, false, true, true};

bool CountsAsLobe(int lobeNumber) {
    const int a = std::abs(lobeNumber);
    // Traced cases: 0 is refused, 5 and -5 are counted, 1500 is skipped, 2500 is counted, and
    // -1500 and -2500 are both skipped.
    return lobeNumber != 0 && (a < 1000 || lobeNumber > 2000);
}

// The same setup: every stored field but the name, which only labels it.
bool SameSetup(MeasurementSetup a, MeasurementSetup b) {
    // The copies are cleared, not the caller's setups, so two files whose setups differ only in
    // name still join one batch.
    a.Name.clear();
    b.Name.clear();
    return a == b;
}

std::string Number9(double v) {
    char buf[32];
    // Nine significant digits: 0.4123456789 is written as 0.412345679.
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// Strips only spaces, tabs and carriage returns, so CRLF text parses like LF text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char cast keeps tolower defined for bytes above 127.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string_view StatParameterKey(StatParameter p) {
    return kKeys[static_cast<std::size_t>(p)];
}
std::string_view StatParameterCaption(StatParameter p) {
    return kCaptions[static_cast<std::size_t>(p)];
}

bool StatParameterIsLength(StatParameter p) {
    return kIsLength[static_cast<std::size_t>(p)];
}

std::optional<StatParameter> StatParameterFromKey(std::string_view key) {
    // Matching is case-insensitive: "Max_Lift" finds MaxLift.
    const std::string k = Lower(key);
    for (int i = 0; i < kStatParameterCount; ++i)
        if (kKeys[static_cast<std::size_t>(i)] == k) return static_cast<StatParameter>(i);
    return std::nullopt;
}

StatSummary Summarize(const std::vector<double>& values, const StatLimits& limits) {
    StatSummary s;
    s.Values = values;
    s.N = static_cast<int>(values.size());
    // An empty column keeps N = 0 with zero fields; the CSV blanks those fields rather than print
    // the zeros.
    if (values.empty()) return s;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    s.Min = *lo;
    s.Max = *hi;
    s.Range = s.Max - s.Min;
    double sum = 0;
    for (double v : values) sum += v;
    s.Mean = sum / s.N;
    double sq = 0;
    for (double v : values) sq += (v - s.Mean) * (v - s.Mean);
    // With a single value, Sd, Cp and Cpk stay empty, since the n - 1 divisor would be zero.
    if (s.N < 2) return s;
    const double sd = std::sqrt(sq / (s.N - 1));
    s.Sd = sd;
    // When all values are equal, sd is 0 and Cp and Cpk stay empty rather than divide by zero.
    if (sd > 0) {
        if (limits.Lower && limits.Upper) s.Cp = (*limits.Upper - *limits.Lower) / (6 * sd);
        std::optional<double> cpk;
        // Example: U = 0.410, L = 0.400, mean 0.406, sd 0.001. Cp = 0.010 / 0.006 = 1.667, and Cpk
        // = min(0.004, 0.006) / 0.003 = 1.333. With a single limit, Cpk comes from that side
        // alone.
        if (limits.Upper) cpk = (*limits.Upper - s.Mean) / (3 * sd);
        if (limits.Lower) {
            const double low = (s.Mean - *limits.Lower) / (3 * sd);
            cpk = cpk ? std::min(*cpk, low) : low;
        }
        s.Cpk = cpk;
    }
    return s;
}

std::array<std::optional<double>, kStatParameterCount> LobeStatValues(const CamLobe& lobe,
                                                                      const BatchStatsOptions& options,
                                                                      std::optional<double> lsa) {
    std::array<std::optional<double>, kStatParameterCount> v;
    // Max lift and both durations are taken on the same timing curve, so they agree with one
    // another.
    const int curve = TimingCurveOf(lobe);
    v[0] = MaxLift(lobe, curve);
    for (int h = 0; h < 2; ++h) {
        const HeightTiming t = TimingAt(lobe, options.Heights[static_cast<std::size_t>(h)], curve);
        // A height the lobe never reaches leaves its duration unset, and that file then adds no
        // value to the duration column.
        if (t.Reached) v[static_cast<std::size_t>(1 + h)] = t.Duration();
    }
    v[3] = lobe.Centerline();
    v[4] = lsa;
    v[5] = lobe.BCRunout;
    if (options.LiftError) v[6] = options.LiftError(lobe);
    return v;
}

double LobeSeparation(const CamLobe& lobe, const CamLobe& mate) {
    // A positive lobe number is the intake. Example: intake centerline 100 and exhaust -120 give
    // (100 + 120) / 2 = 110; the halving turns crank degrees into cam degrees.
    const double intakeCl = lobe.LobeNumber > 0 ? lobe.Centerline() : mate.Centerline();
    const double exhaustCl = lobe.LobeNumber > 0 ? mate.Centerline() : lobe.Centerline();
    return WrapAngle180((intakeCl - exhaustCl) / 2);
}

BatchStats ComputeBatchStats(const std::vector<std::string>& files, const BatchStatsOptions& options) {
    BatchStats out;
    std::optional<MeasurementSetup> batchSetup;
    std::string firstFile;
    bool severalShafts = false;
    // Per position, per parameter: the values and the files they came from.
    struct Column {
        std::vector<double> Values;
        std::vector<int> Files;
    };
    std::vector<std::array<Column, kStatParameterCount>> columns;

    // Linear search keyed on shaft and lobe number. A new position is appended together with an
    // empty column, so Positions[i] and columns[i] always correspond.
    auto positionOf = [&](int shaft, int lobeNumber) -> std::size_t {
        for (std::size_t i = 0; i < out.Positions.size(); ++i)
            if (out.Positions[i].Shaft == shaft && out.Positions[i].LobeNumber == lobeNumber) return i;
        BatchPosition p;
        p.Shaft = shaft;
        p.LobeNumber = lobeNumber;
        out.Positions.push_back(p);
        columns.emplace_back();
        return out.Positions.size() - 1;
    };

    for (const std::string& path : files) {
        LbfImage head;
        if (const int flag = C2HeadRead(path, head); flag != kLbfOk) {
            out.LeftOut.push_back({path, "error " + std::to_string(flag) + ": the file cannot be read"});
            continue;
        }
        const MeasurementSetup setup = GetMeasurementSetup(head.Header.Def);
        // The first readable file fixes the reference setup. It also decides whether ids get a
        // shaft prefix, from its CamCount.
        if (!batchSetup) {
            batchSetup = setup;
            firstFile = path;
            severalShafts = setup.CamCount > 1;
        } else if (!SameSetup(*batchSetup, setup)) {
            out.LeftOut.push_back({path, "setup differs from " + firstFile});
            continue;
        }

        // Every lobe is read before any value is kept, so a file that fails half way adds nothing.
        std::vector<CamLobe> lobes;
        // Lobes are read into a local vector. On the first failing lobe the loop stops, and the
        // partly filled vector is dropped with the file.
        int failed = kLbfOk;
        for (const ContentsEntry& e : head.Entries) {
            if (!CountsAsLobe(e.LobeNumber)) continue;
            CamLobe& lobe = lobes.emplace_back();
            if (const int flag = C2DataRead(lobe, path, e.ShaftNumber, e.LobeNumber, options.Settings);
                flag != kLbfOk) {
                failed = flag;
                break;
            }
        }
        if (failed != kLbfOk) {
            out.LeftOut.push_back({path, "error " + std::to_string(failed) + ": a lobe cannot be read"});
            continue;
        }

        // The index counts only accepted files, so FileIndex points into out.Files, not into the
        // input list.
        const int fileIndex = static_cast<int>(out.Files.size());
        out.Files.push_back(path);
        for (const CamLobe& lobe : lobes) {
            std::optional<double> lsa;
            // The mate is looked up among the lobes actually read. If the partner entry was
            // skipped, or none exists, lsa stays empty.
            if (const int k = SeparationPartner(head.Entries, lobe.ShaftNumber, lobe.LobeNumber); k >= 0) {
                const ContentsEntry& partner = head.Entries[static_cast<std::size_t>(k)];
                const auto mate = std::find_if(lobes.begin(), lobes.end(), [&](const CamLobe& l) {
                    return l.ShaftNumber == partner.ShaftNumber && l.LobeNumber == partner.LobeNumber;
                });
                if (mate != lobes.end()) lsa = LobeSeparation(lobe, *mate);
            }
            const auto values = LobeStatValues(lobe, options, lsa);
            auto& cols = columns[positionOf(lobe.ShaftNumber, lobe.LobeNumber)];
            // Only present values are appended. Values and Files therefore grow together and keep
            // the same length.
            for (std::size_t p = 0; p < values.size(); ++p)
                if (values[p]) {
                    cols[p].Values.push_back(*values[p]);
                    cols[p].Files.push_back(fileIndex);
                }
        }
    }

    for (std::size_t i = 0; i < out.Positions.size(); ++i) {
        BatchPosition& p = out.Positions[i];
        // The shaft prefix, as in "2:I1", appears only when the first file's setup had more than
        // one cam.
        p.Id = (severalShafts ? std::to_string(p.Shaft) + ":" : "") + CNo2LobeIDString(p.LobeNumber);
        for (std::size_t k = 0; k < kStatParameterCount; ++k) {
            p.Stats[k] = Summarize(columns[i][k].Values, options.Limits[k]);
            p.Stats[k].FileIndex = columns[i][k].Files;
        }
    }
    // A stable sort on shaft alone keeps first-seen order within each shaft.
    std::stable_sort(out.Positions.begin(), out.Positions.end(),
                     [](const BatchPosition& a, const BatchPosition& b) { return a.Shaft < b.Shaft; });
    return out;
}

bool ParseStatLimitsText(std::string_view text, StatLimitSet& limits, std::string& error) {
    // Results build in a local set, so a refused text leaves the caller's limits untouched.
    // Parameters not named keep empty limits.
    StatLimitSet result{};
    // UNITS affects only the lines after it, and a later UNITS line replaces the earlier one.
    double scale = 1;  // to inches
    int lineNo = 0;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // The last line may lack a newline. Blank and comment lines still advance lineNo, so
        // errors name the line as it appears in the text.
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        ++lineNo;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        std::istringstream in{std::string(line)};
        std::string key, lower, upper, rest;
        in >> key >> lower >> upper;
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (Lower(key) == "units") {
            const std::string unit = Lower(lower);
            // Extra words after the unit, as in "UNITS MM X", are refused.
            if ((unit != "in" && unit != "mm") || !upper.empty()) return fail("UNITS takes IN or MM");
            // Under MM, "max_lift 10.16 10.414" is stored as 0.4 to 0.41 inches. Degree parameters
            // are never scaled.
            scale = unit == "mm" ? 1 / 25.4 : 1;
            continue;
        }
        const auto parameter = StatParameterFromKey(key);
        if (!parameter) return fail("unknown parameter \"" + key + "\"");
        // Exactly three words are required: a fourth word, or a missing upper limit, is refused.
        if (upper.empty() || (in >> rest)) return fail("a parameter takes a lower and an upper limit");
        const auto index = static_cast<std::size_t>(*parameter);
        StatLimits lim;
        for (auto [word, target] : {std::pair{&lower, &lim.Lower}, std::pair{&upper, &lim.Upper}}) {
            // "-" leaves that side of the limit unset.
            if (*word == "-") continue;
            const std::optional<double> value = WholeTextNumber(*word);
            // Infinite and NaN values are refused along with words that give no number.
            if (!value || !std::isfinite(*value)) return fail("\"" + *word + "\" is not a number");
            *target = kIsLength[index] ? *value * scale : *value;
        }
        // Equal lower and upper limits are accepted.
        if (lim.Lower && lim.Upper && *lim.Lower > *lim.Upper)
            return fail("the lower limit lies above the upper");
        // A repeated key replaces the earlier line's limits.
        result[index] = lim;
    }
    limits = result;
    return true;
}

std::string BatchStatsCsv(const BatchStats& stats, bool metric) {
    std::string out = "id,parameter,n,mean,sd,min,max,range,cp,cpk\n";
    for (const BatchPosition& p : stats.Positions)
        for (int k = 0; k < kStatParameterCount; ++k) {
            const StatSummary& s = p.Stats[static_cast<std::size_t>(k)];
            out += p.Id + "," + std::string(kKeys[static_cast<std::size_t>(k)]) + "," + std::to_string(s.N);
            // Only length parameters are scaled. Cp and Cpk are ratios, so they are always written
            // with factor 1.
            const double scale = metric && kIsLength[static_cast<std::size_t>(k)] ? kMmPerInch : 1;
            const auto cell = [&](std::optional<double> v, double factor) {
                out += "," + (v ? Number9(*v * factor) : "");
            };
            // With N = 0, mean, min, max and range are written as blank cells instead of the zero
            // defaults.
            const auto whenAny = [&](double v) { return s.N > 0 ? std::optional<double>(v) : std::nullopt; };
            cell(whenAny(s.Mean), scale);
            cell(s.Sd, scale);
            for (double v : {s.Min, s.Max, s.Range}) cell(whenAny(v), scale);
            for (const auto& v : {s.Cp, s.Cpk}) cell(v, 1);
            out += "\n";
        }
    return out;
}

}  // namespace ridgeline
