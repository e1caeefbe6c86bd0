#pragma once
// Opens the lobe a command names as FILE.LBF:SHAFT:LOBE the way the program opens one lobe: read
// from its file with every curve derived under the program settings.

#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_command.h"
#include "lobe/cam_lobe.h"

namespace ridgeline::cli {

// Fills `lobe` and returns kExitOk; a malformed name is a usage error (exit 1), a file that does not
// give the lobe prints "error <flag>: <text>" (exit 2). Either way the message is already printed.
int LoadLobeArgument(CliContext& ctx, std::string_view name, CamLobe& lobe);

// The lobes an argument names: one lobe (FILE.LBF:SHAFT:LOBE), or every listed lobe of a file,
// appended to `names` as lobe names. A file that cannot be listed prints its error (exit 2).
int CollectLobeNames(CliContext& ctx, const std::string& arg, std::vector<std::string>& names);

}  // namespace ridgeline::cli
