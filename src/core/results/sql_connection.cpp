/*
 * Reads the variant cells the back ends return as integer, real or text, whichever alternative a
 * back end stored. Turns an optional double into a NULL or real parameter.
 */
#include "results/sql_connection.h"

#include <optional>

#include "util/numbers.h"

namespace ridgeline {

std::int64_t SqlInt(const SqlValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    // A real is truncated toward zero, so 3.9 gives 3. NULL gives 0.
    if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    if (const auto* s = std::get_if<std::string>(&v)) return SafeLong(*s);
    return 0;
}

std::optional<double> SqlReal(const SqlValue& v) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (const auto* s = std::get_if<std::string>(&v)) return ParseNumberPrefix(*s);
    return std::nullopt;
}

std::string SqlText(const SqlValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    // 17 significant digits write any double so that it reads back unchanged.
    if (const auto* d = std::get_if<double>(&v)) return SignificantText(*d, 17);
    return {};
}

SqlValue SqlOptional(const std::optional<double>& v) {
    if (v) return *v;
    return std::monostate{};
}

}  // namespace ridgeline
