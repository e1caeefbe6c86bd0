/*
 * Answers the converter's UI calls on the console. Messages go to the error stream with CR and
 * CRLF line breaks turned into '\n', and questions get Yes only under --force.
 */
#include "cli/cli_convert_ui.h"

#include <ostream>

namespace ridgeline::cli {

std::string CliLines(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "a\r\nb\rc" becomes "a\nb\nc"; a lone '\n' is copied as it is.
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void CliConvertUi::Message(std::string_view text, std::string_view, MsgIcon) {
    ++m_messages;
    m_err << CliLines(text) << '\n';
}

Answer CliConvertUi::Ask(std::string_view text, std::string_view, MsgIcon, bool) {
    if (m_force) return Answer::Yes;
    // Without --force every question gets No and the refusal is recorded.
    m_refused = true;
    m_err << CliLines(text) << " No (give --force to overwrite)\n";
    return Answer::No;
}

}  // namespace ridgeline::cli
