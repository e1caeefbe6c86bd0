#pragma once
// The program's file-name dialog as a plain function, for windows whose core headers name their
// own file-name callback type (so they cannot include app/file_name_dialog.h beside them).

#include <optional>
#include <string>

class QWidget;

namespace ridgeline {

class UserInterface;

std::optional<std::string> AskFileName(QWidget* parent, int kind, const std::string& proposed, UserInterface& ui);

}  // namespace ridgeline
