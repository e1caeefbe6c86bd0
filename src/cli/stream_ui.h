#pragma once
// The user interface of commands that only report: the core's messages go to a stream (stderr)
// one line each, as they are; questions are answered No.

#include <ostream>
#include <string_view>

#include "util/user_interface.h"

namespace ridgeline::cli {

class StreamUi : public UserInterface {
public:
    explicit StreamUi(std::ostream& out) : m_out(out) {}
    void Message(std::string_view text, std::string_view, MsgIcon) override { m_out << text << '\n'; }
    Answer Ask(std::string_view, std::string_view, MsgIcon, bool) override { return Answer::No; }

private:
    std::ostream& m_out;
};

}  // namespace ridgeline::cli
