/*
 * Holds the per-figure metadata and small helpers for stamping a result set: current UTC time, ISO
 * date checking, host and user names, and a random unique id.
 */
#include "results/result_set.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <random>

namespace ridgeline {
namespace {

struct FigureInfo {
    std::string_view Key;
    std::string_view Caption;
    std::string_view Unit;
};

// Indexed by the ResultFigure value, so the entries must stay in the enum's order and count.
constexpr std::array<FigureInfo, kResultFigureCount> kFigures = {{
    {"max_lift", "max lift", "in"},
    {"duration1", "duration 1", "deg"},
    {"duration2", "duration 2", "deg"},
    {"centerline", "centerline", "deg"},
    {"lsa", "LSA", "deg"},
    {"phase_error", "phase error", "deg"},
    {"lift_error_max", "lift error max", "in"},
    {"lift_error_min", "lift error min", "in"},
    {"velocity_error", "velocity error", "in/deg"},
    {"runout", "runout", "in"},
}};

const FigureInfo& Info(ResultFigure f) {
    return kFigures[static_cast<std::size_t>(f)];
}

}  // namespace

std::string_view ResultFigureKey(ResultFigure f) {
    return Info(f).Key;
}
std::string_view ResultFigureCaption(ResultFigure f) {
    return Info(f).Caption;
}
std::string_view ResultFigureUnit(ResultFigure f) {
    return Info(f).Unit;
}

std::optional<ResultFigure> ResultFigureFromKey(std::string_view key) {
    for (std::size_t i = 0; i < kFigures.size(); ++i)
        if (kFigures[i].Key == key) return static_cast<ResultFigure>(i);
    return std::nullopt;
}

std::string UtcNowIso() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    // Always 20 characters, which fits buf, and one of the forms IsIsoDateTime accepts.
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

bool IsIsoDateTime(std::string_view text) {
    // Digits where the pattern has 'd'; the rest literally. Seconds and the zone are optional.
    const auto matches = [&](std::string_view pattern) {
        if (text.size() != pattern.size()) return false;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
            if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) return false;
        }
        return true;
    };
    // Only texts of exactly 10, 16, 19 or 20 characters can match, and the digit positions are not
    // range-checked.
    for (std::string_view p : {"dddd-dd-dd", "dddd-dd-ddTdd:dd", "dddd-dd-ddTdd:dd:dd", "dddd-dd-ddTdd:dd:ddZ"})
        if (matches(p)) return true;
    return false;
}

std::string HostName() {
    char buf[256] = {};
    // One byte is held back so the name stays terminated even if gethostname truncates it; an
    // error or empty name gives localhost.
    if (gethostname(buf, sizeof buf - 1) != 0 || buf[0] == '\0') return "localhost";
    return buf;
}

std::string SystemUserName() {
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
    // With no passwd entry the numeric effective user id is used.
    return std::to_string(geteuid());
}

std::string NewResultUid() {
    std::random_device rd;
    std::string out;
    char buf[9];
    for (int i = 0; i < 4; ++i) {
        // Each of four draws prints as 8 zero-padded hex digits, buf holding 8 plus the
        // terminator, for 32 digits in all.
        std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(rd()));
        out += buf;
    }
    return out;
}

}  // namespace ridgeline
