/*
 * Splits command-line arguments into positionals and named options, and holds the command table
 * that static registrars fill. It also prints the two error forms with their exit codes and splits
 * FILE:SHAFT:LOBE lobe references.
 */
#include "cli/cli_command.h"

#include <algorithm>
#include <ostream>

#include "util/numbers.h"

namespace ridgeline::cli {

CliArgs::CliArgs(const std::vector<std::string>& args, const std::vector<std::string_view>& flags) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A bare "--" or a single-dash word is not longer than two characters with a "--" prefix,
        // so it becomes a positional.
        if (a.size() > 2 && a.rfind("--", 0) == 0) {
            if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
                // A flag is stored with an empty value, so Has finds it.
                m_options.emplace(a, "");
            } else if (i + 1 < args.size()) {
                // Any other option takes the next argument as its value, even one that starts with
                // "--".
                m_options.emplace(a, args[++i]);
            } else {
                // Only a trailing option with no value is an error; the message names it.
                m_error = "option " + a + " needs a value";
            }
        } else {
            m_positional.push_back(a);
        }
    }
}

std::string CliArgs::Value(std::string_view name, std::string_view fallback) const {
    auto range = m_options.equal_range(std::string(name));
    if (range.first == range.second) return std::string(fallback);
    // Equal keys keep their insertion order in the multimap, so "--x 1 --x 2" gives "2" here and
    // {"1", "2"} from Values.
    return std::prev(range.second)->second;
}

std::vector<std::string> CliArgs::Values(std::string_view name) const {
    std::vector<std::string> out;
    auto range = m_options.equal_range(std::string(name));
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
    return out;
}

namespace {
std::vector<CliCommand>& Table() {
    // A function-local static is built on first use, so registrars running in other files' static
    // initializers can add to it whatever order those files initialize in.
    static std::vector<CliCommand> table;
    return table;
}
}  // namespace

const std::vector<CliCommand>& AllCommands() { return Table(); }

CommandRegistrar::CommandRegistrar(CliCommand command) { Table().push_back(std::move(command)); }

int FileError(CliContext& ctx, int flag, std::string_view text) {
    ctx.Err << "error " << flag << ": " << text << '\n';
    return kExitFileError;
}

int UsageError(CliContext& ctx, std::string_view text) {
    ctx.Err << "usage error: " << text << "\n(see ridgeline-cli --help)\n";
    return kExitUsage;
}

bool ParseLobeRef(std::string_view text, LobeRef& out) {
    // The file part may itself hold ":" (a drive prefix), so the two numbers are taken from the right.
    auto second = text.rfind(':');
    // For "C:\cam.lbf:1:3", the last colon comes before the lobe and the one before it precedes
    // the shaft, leaving "C:\cam.lbf" as the file. A colon at index 0 means an empty file part and
    // is rejected.
    if (second == std::string_view::npos || second == 0) return false;
    auto first = text.rfind(':', second - 1);
    if (first == std::string_view::npos || first == 0) return false;
    auto isInt = [](std::string_view s) {
        if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
        // A number may carry one sign and then 1 to 6 digits, so an empty "a::2" or a 7-digit
        // "1234567" is rejected.
        return !s.empty() && s.size() < 7 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::string_view shaft = text.substr(first + 1, second - first - 1), lobe = text.substr(second + 1);
    if (!isInt(shaft) || !isInt(lobe)) return false;
    out.File = std::string(text.substr(0, first));
    out.Shaft = SafeLong(shaft);
    out.Lobe = SafeLong(lobe);
    return true;
}

}  // namespace ridgeline::cli
