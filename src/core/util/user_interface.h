#pragma once
// Whatever asks or tells the user goes through this interface: the desktop program implements it
// with message boxes, the command-line tool and the tests with printed text and scripted answers.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ridgeline {

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class Answer { Yes, No, Cancel, Ok };

// Asks the user for a file name, starting from `proposed`; empty when the user cancelled. The
// desktop program shows its file-name dialog, tests script the answer.
using FileNameAsker = std::function<std::optional<std::string>(const std::string& proposed)>;

class UserInterface {
public:
    virtual ~UserInterface() = default;
    // A modal message with an OK button.
    virtual void Message(std::string_view text, std::string_view title, MsgIcon icon) = 0;
    // Yes/No (No the default) or, with `withCancel`, Yes/No/Cancel.
    virtual Answer Ask(std::string_view text, std::string_view title, MsgIcon icon, bool withCancel) = 0;
    // An action refused without a message.
    virtual void Beep() {}
    // Progress of long work: `done` of `total` steps. Returns false when the user cancels.
    virtual bool Progress(std::string_view what, int done, int total) {
        (void)what, (void)done, (void)total;
        return true;
    }
};

}  // namespace ridgeline
