#pragma once
// The file-name dialog the core's file-name requests show, answered from a script in tests.

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "workspace/file_name_request.h"

namespace ridgeline::testing {

// Records every showing: the kind as "title|default extension" and the name it started from.
class ScriptedFileDialog {
  public:
    // A dialog that hands out `picks` in turn; nothing (or no pick left) is Cancel.
    FileDialogFunction Answering(std::deque<std::optional<std::string>> picks) {
        return [this, picks = std::move(picks)](
                   const FileNameKind& kind, const std::string& start) mutable -> std::optional<std::string> {
            titles.push_back(kind.Title + "|" + kind.DefaultExt);
            starts.push_back(start);
            if (picks.empty()) return std::nullopt;
            std::optional<std::string> pick = std::move(picks.front());
            picks.pop_front();
            return pick;
        };
    }

    std::vector<std::string> titles, starts;
};

}  // namespace ridgeline::testing
