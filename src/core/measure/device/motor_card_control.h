#pragma once
// Finds the digital output card that switches the drive motor and switches it. Problems are told to
// the user (with a beep) and leave the motor uncontrolled; measuring goes on without it.

#include "measure/device/clock.h"
#include "measure/device/counter_card.h"

namespace ridgeline {

class UserInterface;

class MotorCardControl {
public:
    MotorCardControl(MotorCard& card, UserInterface& ui, Clock& clock) : m_card(card), m_ui(ui), m_clock(clock) {}

    // The motor card search: declare the library revision, switch off the library's own error
    // reporting, then ask boards 0..n (n = the number of boards, at most 8) for their type, pausing
    // 0.5 s after each board that is not the motor card.
    void Init();
    // Motor on (port value 3) or off (0). Does nothing once the card failed.
    void Switch(bool on);

    bool Ok() const { return m_ok; }
    int Board() const { return m_board; }

private:
    void Fail(int code);
    void Tell(std::string_view text);

    MotorCard& m_card;
    UserInterface& m_ui;
    Clock& m_clock;
    bool m_ok = false;
    int m_board = -1;
};

}  // namespace ridgeline
