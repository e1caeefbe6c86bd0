#pragma once
// Opens a project file for a command the way the program opens its project: every setting, and the
// open lobes with their tags, mates and reference, derived under the project's own settings.

#include <string>

#include "cli/cli_command.h"
#include "storage/project_settings.h"
#include "workspace/workspace.h"

namespace ridgeline::cli {

// Fills `settings` and `ws` and returns kExitOk, or prints the file error and returns exit 2. The
// lobes are derived with the program settings of --settings when given, else the project's own.
// Messages of the read (a lobe file that cannot be opened) go to stderr.
int OpenProject(CliContext& ctx, const std::string& path, ProjectSettings& settings, Workspace& ws);

}  // namespace ridgeline::cli
