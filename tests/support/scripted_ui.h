#pragma once
// The user interface the core talks to in tests: it records what it was told and asked, and answers
// questions from a script.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "util/user_interface.h"

namespace ridgeline::testing {

// Answers questions from `answers` in turn, then `answer` (No unless a test sets it).
class ScriptedUi : public UserInterface {
public:
    void Message(std::string_view text, std::string_view title, MsgIcon icon) override {
        messages.emplace_back(text);
        titles.emplace_back(title);
        icons.push_back(icon);
    }
    Answer Ask(std::string_view text, std::string_view, MsgIcon, bool) override {
        questions.emplace_back(text);
        if (answers.empty()) return answer;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    void Beep() override { ++beeps; }

    std::vector<std::string> messages, titles, questions;
    std::vector<MsgIcon> icons;
    std::deque<Answer> answers;
    Answer answer = Answer::No;
    int beeps = 0;
};

}  // namespace ridgeline::testing
