#pragma once
// The lobe picker's exports: Doctor Doctor once for the one or two lobes chosen, S96 and the two
// 4stHEAD kinds once per chosen lobe in list order. Each file is named through the file-name
// dialog (Cancel writes nothing for that file); the folder setting of the kind follows the chosen
// file's folder.

#include <vector>

#include "storage/project_settings.h"
#include "workspace/file_name_request.h"

namespace ridgeline {

class UserInterface;
class Workspace;

enum class LobeExportKind { DrDr, S96, ValveMotion, CamMotion };

// Exports the lobes at `rows` (1-based, in list order). Returns the number of files written.
int ExportLobes(LobeExportKind kind, Workspace& ws, const std::vector<int>& rows, ProjectSettings& settings,
                const FileDialogFunction& dialog, UserInterface& ui);

}  // namespace ridgeline
