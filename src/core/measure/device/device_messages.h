#pragma once
// The texts the device layer shows or hands to the measuring window, exactly as the operator sees
// them (odd spellings and double blanks included).

#include <string>
#include <string_view>

namespace ridgeline {

inline constexpr std::string_view kMsgBoxTitle = "Ridgeline";

// Counter card and motor card.
inline constexpr std::string_view kMsgCardInitFailed = "Unable to initialze Tracer sensor board.";
inline constexpr std::string_view kMsgMotorStepA = "Unable to initialze Tracer motor control card.  Step A.";
inline constexpr std::string_view kMsgMotorStepB = "Unable to initialze Tracer motor control card.  Step B.";
inline constexpr std::string_view kMsgMotorCardsFound = " Cyber Research cards found.";
inline constexpr std::string_view kMsgMotorNotFound = "Tracer motor control card not found.";
inline constexpr std::string_view kMsgMotorFailure = "Failure communicating with Tracer motor control card.  Error code = ";
inline constexpr std::string_view kMsgUnableToRead = "WARNING:  Unable to Read Encoders";
inline constexpr std::string_view kMsgErrorCommunicating = "WARNING:  Error communicating with sensors";

// Shared by all front ends.
inline constexpr std::string_view kMsgAlreadyZeroed =
    "Rotary is already Zeroed\r\nYou must press CLEAR before you can re-zero";

// Serial port of the measuring window.
inline constexpr std::string_view kMsgComNotAvailable =
    "Unable to open COM Port because it does not exist or is not available";
inline constexpr std::string_view kMsgComInUse = "Unable to open COM Port because it is already in use";

// "n Cyber Research cards found." + CR + "Tracer motor control card not found."
std::string MotorNotFoundMessage(int boardsAsked);
std::string MotorFailureMessage(int code);

}  // namespace ridgeline
