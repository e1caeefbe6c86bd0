#pragma once

#include "cli/cli_command.h"

namespace ridgeline::cli {

// Applies --settings FILE.PRJ and --metric to the context and the display unit.
int ApplyProgramSettings(CliContext& ctx);

}  // namespace ridgeline::cli
