/*
 * Fixed strings the measuring window shows the operator: the re-measure prompt, wrong-direction
 * aborts, piston-stop instructions, and the captions of the measuring and CLEAR controls. Line
 * breaks are embedded as carriage returns, some followed by line feeds, so each text carries its
 * own layout. The serial and USB variants of the wrong-direction text differ only in what they
 * tell the operator to check.
 */
#pragma once
// Texts of the measuring window, exactly as the operator sees them.

#include <string_view>

namespace ridgeline {

inline constexpr std::string_view kMsgAlreadyMeasured = "That lobe was already measured.\rMeasure It Again?";
inline constexpr std::string_view kMsgWrongDirectionSerial =
    "Rotating wrong direction!  Test aborted!\rCheck motor and sensor direction switches.";
inline constexpr std::string_view kMsgWrongDirectionUsb =
    "Rotating wrong direction!  Test aborted!\rCheck motor and sensor directions.";
// The card variants ask the operator to click PISTON STOP, the device variants to press it.
inline constexpr std::string_view kMsgPistonFirstCard = "Rotate to the stop and\r\nthen Click PISTON STOP";
inline constexpr std::string_view kMsgPistonSecondCard =
    "Rotate the other direction \r\nto the stop and\r\nthen Click PISTON STOP";
inline constexpr std::string_view kMsgPistonFirstDevice = "Rotate to the stop and\r\nthen Press PISTON STOP";
inline constexpr std::string_view kMsgPistonSecondDevice =
    "Rotate the other direction \r\nto the stop and\r\nthen Press PISTON STOP";
inline constexpr std::string_view kMsgSaveMeasuringOrder = "Save changes to measuring order?";
inline constexpr std::string_view kMsgReportWhileMeasuring = "Not enough memory to display report while measuring";

inline constexpr std::string_view kCaptionMeasuring = "Measuring:  ";
inline constexpr std::string_view kClearCaption = "CLEAR";
// The leading spaces are part of the caption and pad the CLEAR line ahead of its longer second
// line.
inline constexpr std::string_view kClearCaptionPistonStop = "          CLEAR\r(P Stop Process)";
inline constexpr std::string_view kClearCaptionUnlock = "       CLEAR\r(R Zero Unlock)";
inline constexpr std::string_view kClearCaptionStopTest = "    CLEAR\r(Stop Test)";

}  // namespace ridgeline
