#pragma once
// The command table of ridgeline-cli. Each command lives in its own cmd_*.cpp file and registers
// itself with a static CommandRegistrar.

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lobe/analysis_settings.h"
#include "lobe/lbf_error.h"  // LbfErrorText for the error lines

namespace ridgeline::cli {

// Exit codes of the command-line contract.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;
inline constexpr int kExitFileError = 2;

class CliArgs {
public:
    // `flags` are the options that take no value; every other "--name" takes the next argument.
    CliArgs(const std::vector<std::string>& args, const std::vector<std::string_view>& flags);

    const std::vector<std::string>& Positional() const { return m_positional; }
    bool Has(std::string_view name) const { return m_options.count(std::string(name)) > 0; }
    // The last value given for an option, or `fallback`.
    std::string Value(std::string_view name, std::string_view fallback = "") const;
    // Every value given for an option, in order.
    std::vector<std::string> Values(std::string_view name) const;
    // Empty when the arguments parsed; else what is wrong.
    const std::string& Error() const { return m_error; }

private:
    std::vector<std::string> m_positional;
    std::multimap<std::string, std::string> m_options;
    std::string m_error;
};

struct CliContext {
    CliArgs& Args;
    std::ostream& Out;
    std::ostream& Err;
    AnalysisSettings Settings;  // from --settings FILE.PRJ, else the defaults
};

struct CliCommand {
    std::string_view Name;
    std::string_view Usage;    // argument synopsis after the command name
    std::string_view Summary;  // one line for --help
    std::vector<std::string_view> Flags;
    std::function<int(CliContext&)> Run;
};

const std::vector<CliCommand>& AllCommands();

struct CommandRegistrar {
    explicit CommandRegistrar(CliCommand command);
};

// Prints "error <flag>: <text>" on stderr and returns the file-error exit code.
int FileError(CliContext& ctx, int flag, std::string_view text);
// Prints the usage error and returns the usage exit code.
int UsageError(CliContext& ctx, std::string_view text);

// A lobe named FILE.LBF:SHAFT:LOBE.
struct LobeRef {
    std::string File;
    int Shaft = 0;
    int Lobe = 0;
};
bool ParseLobeRef(std::string_view text, LobeRef& out);

}  // namespace ridgeline::cli
