// ridgeline-cli: the command-line front end of Ridgeline on the same core as the desktop program.

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/program_settings.h"

using namespace ridgeline::cli;

namespace {

// Lists every registered command under the usage text, one name-and-usage line and one indented
// summary line each.
void PrintHelp(std::ostream& out) {
    out << "ridgeline-cli " RIDGELINE_VERSION " - camshaft lobe files from the command line\n\n"
           "Usage: ridgeline-cli COMMAND [ARGUMENTS] [--settings FILE.PRJ] [--metric]\n"
           "       ridgeline-cli --help | --version | COMMAND --help\n\n"
           "A lobe is named FILE.LBF:SHAFT:LOBE, for example cam.LBF:1:-203 (exhaust, cylinder 3, valve b).\n"
           "Lengths are inches and angles degrees unless --metric is given. A file error prints\n"
           "\"error <flag>: <text>\" and exits 2; a usage error exits 1.\n\nCommands:\n";
    // `auto` takes a copy of the command list, so sorting by name for the help text leaves the
    // registered order untouched.
    auto commands = AllCommands();
    std::sort(commands.begin(), commands.end(), [](auto& a, auto& b) { return a.Name < b.Name; });
    for (const auto& c : commands) {
        // A command with no usage text prints its name alone, without a trailing space.
        out << "  " << c.Name << (c.Usage.empty() ? "" : " ") << c.Usage << '\n';
        out << "      " << c.Summary << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // A bare invocation prints the help but exits with the usage code; an explicit help request
    // exits 0.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(std::cout);
        return args.empty() ? kExitUsage : kExitOk;
    }
    if (args[0] == "--version") {
        std::cout << "ridgeline-cli " RIDGELINE_VERSION "\n";
        return kExitOk;
    }
    const auto& commands = AllCommands();
    auto it = std::find_if(commands.begin(), commands.end(), [&](const CliCommand& c) { return c.Name == args[0]; });
    if (it == commands.end()) {
        std::cerr << "usage error: unknown command \"" << args[0] << "\" (see ridgeline-cli --help)\n";
        return kExitUsage;
    }
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // The command's own flag list is copied so that `--metric` and `--help` are accepted by every
    // command without touching the registry.
    std::vector<std::string_view> flags = it->Flags;
    flags.push_back("--metric");
    flags.push_back("--help");
    CliArgs parsed(rest, flags);
    CliContext ctx{parsed, std::cout, std::cerr, {}};
    // Help is answered before any parse error is reported.
    if (parsed.Has("--help")) {
        std::cout << "ridgeline-cli " << it->Name << ' ' << it->Usage << "\n  " << it->Summary << '\n';
        return kExitOk;
    }
    if (!parsed.Error().empty()) return UsageError(ctx, parsed.Error());
    // Settings and the display unit are applied before the command runs, so `Run` sees
    // `ctx.Settings` already set.
    if (int rc = ApplyProgramSettings(ctx); rc != kExitOk) return rc;
    try {
        return it->Run(ctx);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n';
        return kExitFileError;
    }
}
