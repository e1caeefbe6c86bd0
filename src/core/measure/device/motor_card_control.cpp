/*
 * Finds the motor card through the card library and switches its motor port. Init declares the
 * library revision, turns off the library's error handling, reads the board count and asks each
 * board for its type until a motor type answers. The index of that board goes into m_board. Each
 * failing library call goes through Fail, which shows the message for its code and clears m_ok,
 * and Switch does nothing while m_ok is false.
 */
#include "measure/device/motor_card_control.h"

#include <algorithm>

#include "measure/device/device_messages.h"
#include "util/user_interface.h"

namespace ridgeline {
namespace {

constexpr float kLibraryRevision = 5.8f;
constexpr int kGlobalInfo = 1, kBoardInfo = 2;
constexpr int kNumberOfBoards = 38, kBoardType = 1;
constexpr int kMotorPort = 1, kMotorOn = 3, kMotorOff = 0;
constexpr int kMaxBoards = 8;
constexpr auto kPauseAfterOtherBoard = std::chrono::milliseconds(500);

}  // namespace

void MotorCardControl::Tell(std::string_view text) {
    m_ui.Beep();
    m_ui.Message(text, kMsgBoxTitle, MsgIcon::Warning);
}

void MotorCardControl::Fail(int code) {
    Tell(MotorFailureMessage(code));
    m_ok = false;
}

void MotorCardControl::Init() {
    m_ok = false;
    m_board = -1;
    if (m_card.DeclareRevision(kLibraryRevision) != 0) {
        Tell(kMsgMotorStepA);
        return;
    }
    if (m_card.ErrHandling(0, 0) != 0) {
        Tell(kMsgMotorStepB);
        return;
    }
    // m_ok is raised before the configuration queries, and every failure after this point clears
    // it again through Fail or at the end of the search.
    m_ok = true;
    int n = 0;
    if (int code = m_card.GetConfig(kGlobalInfo, 0, 0, kNumberOfBoards, n); code != 0) return Fail(code);
    // A count above 8 becomes 8 and a negative one becomes 0, so the loop below asks at most nine
    // places.
    n = std::clamp(n, 0, kMaxBoards);
    // Boards 0..n inclusive: the library numbers boards from 0 and answers type 0 for an empty place.
    for (int b = 0; b <= n; ++b) {
        int type = 0;
        if (int code = m_card.GetConfig(kBoardInfo, b, 0, kBoardType, type); code != 0) return Fail(code);
        if (type == kMotorBoardTypeA || type == kMotorBoardTypeB) {
            m_board = b;
            return;
        }
        m_clock.Sleep(kPauseAfterOtherBoard);
    }
    // No place answered a motor board type; the message gets the number of places asked, e.g. 3
    // for n = 2.
    m_ok = false;
    Tell(MotorNotFoundMessage(n + 1));
}

void MotorCardControl::Switch(bool on) {
    if (!m_ok) return;
    if (int code = m_card.DOut(m_board, kMotorPort, on ? kMotorOn : kMotorOff); code != 0) Fail(code);
}

}  // namespace ridgeline
