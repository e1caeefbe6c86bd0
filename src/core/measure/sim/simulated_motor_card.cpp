/*
 * Each call can be made to fail by setting its error field. GetConfig answers the number of boards
 * and each board's type. DOut, on port 1 of an existing board, records the value and runs the
 * stand's motor for 3 and stops it for any other value.
 */
#include "measure/sim/simulated_motor_card.h"

namespace ridgeline {
namespace {

constexpr int kBadBoard = 1;  // the error code of an unknown board

}  // namespace

int SimulatedMotorCard::DeclareRevision(float) { return DeclareRevisionError; }

int SimulatedMotorCard::ErrHandling(int, int) { return ErrHandlingError; }

int SimulatedMotorCard::GetConfig(int infoType, int board, int, int configItem, int& value) {
    if (GetConfigError != 0) return GetConfigError;
    // Info type 1, item 38 gives the number of boards: 2 with the default list.
    if (infoType == 1 && configItem == 38) {
        value = static_cast<int>(BoardTypes.size());
        return 0;
    }
    if (infoType == 2 && configItem == 1) {
        // A place without a board answers type 0, as the library does.
        value = board >= 0 && board < static_cast<int>(BoardTypes.size()) ? BoardTypes[static_cast<std::size_t>(board)] : 0;
        return 0;
    }
    return kBadBoard;
}

int SimulatedMotorCard::DOut(int board, int port, int value) {
    // Counted before any check, so failing calls are counted too.
    ++m_dOutCalls;
    if (DOutError != 0) return DOutError;
    if (board < 0 || board >= static_cast<int>(BoardTypes.size()) || port != 1) return kBadBoard;
    m_lastValue = value;
    m_stand.SetMotor(value == 3);
    return 0;
}

}  // namespace ridgeline
