/*
 * Parses where results go: either a PostgreSQL connection string in URL or key=value form, or an
 * SQLite file path. It also finds and masks passwords in connection strings. ForEachPassword
 * locates each password span, and ConnectionStringHasPassword, ConnectionStringStorageProblem and
 * RedactPasswords all build on it.
 */
#include "results/results_location.h"

#include <cctype>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace ridgeline {
namespace {

// Only the text is lowercased, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool IsUrl(std::string_view text) {
    return StartsWithNoCase(text, "postgresql://") || StartsWithNoCase(text, "postgres://");
}

// libpq's key=value form: at least one "word=" at the start of the text or after a blank.
bool IsKeyValueForm(std::string_view text) {
    // A key counts only at the start or after a blank, so "mydbname=x" does not match; every
    // occurrence of each key is tried.
    for (std::string_view key : {"host=", "hostaddr=", "dbname=", "user=", "port=", "service="})
        for (std::size_t at = 0; (at = text.find(key, at)) != std::string_view::npos; ++at)
            if (at == 0 || std::isspace(static_cast<unsigned char>(text[at - 1]))) return true;
    return false;
}

// The span [begin, end) of each password in `text`, handed to `visit`.
template <typename Visit>
void ForEachPassword(std::string_view text, Visit visit) {
    // user:password@ in the authority of a URL.
    for (std::size_t scheme = 0; (scheme = text.find("://", scheme)) != std::string_view::npos; scheme += 3) {
        // The authority runs to the first path, query, fragment or blank character. The last @
        // ends the user part and the first colon before it starts the password, so in the
        // authority u:pw@h the span is pw.
        const std::size_t start = scheme + 3;
        const std::size_t end = text.find_first_of("/?# \t\r\n", start);
        const std::string_view authority = text.substr(start, end == std::string_view::npos ? end : end - start);
        const std::size_t at = authority.rfind('@');
        if (at == std::string_view::npos) continue;
        const std::size_t colon = authority.substr(0, at).find(':');
        if (colon != std::string_view::npos) visit(start + colon + 1, start + at);
    }
    // password=... as a query parameter or a key=value pair (quoted values may hold blanks).
    for (std::size_t at = 0; (at = text.find("password=", at)) != std::string_view::npos; at += 9) {
        // password= must follow the start, ?, & or a blank, so a key such as xpassword= is
        // skipped.
        if (at > 0) {
            const char before = text[at - 1];
            if (!(before == '?' || before == '&' || std::isspace(static_cast<unsigned char>(before)))) continue;
        }
        std::size_t start = at + 9, end = start;
        // A quoted value spans both quotes and skips each backslash-escaped character, so
        // password='a b' masks all of 'a b'; unquoted values end at & or a blank.
        if (start < text.size() && text[start] == '\'') {
            end = start + 1;
            while (end < text.size() && text[end] != '\'') end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text.size());
        } else {
            while (end < text.size() && text[end] != '&' && !std::isspace(static_cast<unsigned char>(text[end])))
                ++end;
        }
        visit(start, end);
    }
}

}  // namespace

std::string ResultsLocation::Shown() const {
    return IsServer() ? RedactPasswords(ConnInfo) : Path;
}

// Blanks at both ends are trimmed first. Server forms are kept verbatim; anything else is a file
// path with an optional case-insensitive sqlite: prefix.
std::optional<ResultsLocation> ParseResultsLocation(std::string_view text, std::string& error) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.empty()) {
        error = "no results database named";
        return std::nullopt;
    }
    ResultsLocation out;
    if (IsUrl(text) || IsKeyValueForm(text)) {
        out.Type = ResultsLocation::Kind::Postgres;
        out.ConnInfo = std::string(text);
        return out;
    }
    if (StartsWithNoCase(text, "sqlite:")) text.remove_prefix(7);
    if (text.empty()) {
        error = "sqlite: names no file";
        return std::nullopt;
    }
    out.Path = std::string(text);
    return out;
}

ResultsLocation DefaultResultsLocation(const std::string& dataRoot) {
    ResultsLocation out;
    // No separator is added, so dataRoot must end with one.
    out.Path = dataRoot + std::string(kResultsFileName);
    return out;
}

std::optional<ResultsLocation> ResultsLocationFromEnvironment(const std::string& dataRoot, std::string& error) {
    const char* env = std::getenv(std::string(kResultsDbEnvironment).c_str());
    // An unset or empty variable falls back to the default file; otherwise its value is parsed and
    // any error goes to error.
    if (!env || !*env) return DefaultResultsLocation(dataRoot);
    return ParseResultsLocation(env, error);
}

bool ConnectionStringHasPassword(std::string_view text) {
    bool found = false;
    ForEachPassword(text, [&](std::size_t, std::size_t) { found = true; });
    return found;
}

std::string ConnectionStringStorageProblem(std::string_view text) {
    if (!ConnectionStringHasPassword(text)) return {};
    return "the connection string carries a password, which is not kept in the settings: remove it and put "
           "it in the password file ~/.pgpass (one line host:port:database:user:password, mode 0600) or in "
           "the environment variable PGPASSWORD";
}

std::string RedactPasswords(std::string_view text) {
    std::string out(text);
    // Replaced from the end, so the earlier spans keep their positions.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    ForEachPassword(text, [&](std::size_t b, std::size_t e) { spans.emplace_back(b, e); });
    std::sort(spans.begin(), spans.end());
    // Spans are replaced from the last one back so earlier offsets stay valid: u:pw@h becomes
    // u:***@h.
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) out.replace(it->first, it->second - it->first, "***");
    return out;
}

}  // namespace ridgeline
