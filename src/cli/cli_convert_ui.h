#pragma once
// The user interface the conversion commands hand to the core: messages go to stderr, and the
// questions (only ever "overwrite?") are answered without asking: Yes with --force, else No.

#include <iosfwd>
#include <string>

#include "util/user_interface.h"

namespace ridgeline::cli {

class CliConvertUi : public UserInterface {
public:
    CliConvertUi(std::ostream& err, bool force) : m_err(err), m_force(force) {}

    void Message(std::string_view text, std::string_view title, MsgIcon icon) override;
    Answer Ask(std::string_view text, std::string_view title, MsgIcon icon, bool withCancel) override;

    int MessageCount() const { return m_messages; }
    bool Refused() const { return m_refused; }  // a question was answered No

private:
    std::ostream& m_err;
    bool m_force;
    int m_messages = 0;
    bool m_refused = false;
};

// A core text with CR or CR LF line breaks, as one line per break.
std::string CliLines(std::string_view text);

}  // namespace ridgeline::cli
