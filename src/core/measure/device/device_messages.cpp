#include "measure/device/device_messages.h"

namespace ridgeline {

std::string MotorNotFoundMessage(int boardsAsked) {
    // The count is written the way a number is turned into text with a sign place: a leading blank.
    std::string n = std::to_string(boardsAsked);
    if (boardsAsked >= 0) n.insert(0, " ");
    return n + std::string(kMsgMotorCardsFound) + "\r" + std::string(kMsgMotorNotFound);
}

std::string MotorFailureMessage(int code) { return std::string(kMsgMotorFailure) + std::to_string(code); }

}  // namespace ridgeline
