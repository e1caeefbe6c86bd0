#pragma once
// The motor output card of the simulated stand: port 1 of the motor board switches the stand's
// motor (3 on, 0 off). The installed boards and their types can be set, and any call can be made
// to fail with an error code.

#include <vector>

#include "measure/device/counter_card.h"
#include "measure/sim/simulated_stand.h"

namespace ridgeline {

class SimulatedMotorCard : public MotorCard {
public:
    explicit SimulatedMotorCard(SimulatedStand& stand) : m_stand(stand) {}

    int DeclareRevision(float revision) override;
    int ErrHandling(int reporting, int handling) override;
    int GetConfig(int infoType, int board, int devNum, int configItem, int& value) override;
    int DOut(int board, int port, int value) override;

    // Board types in board order; the default is one other board, then the motor card.
    std::vector<int> BoardTypes = {100, kMotorBoardTypeA};
    // Error codes returned by the calls (0 = success).
    int DeclareRevisionError = 0;
    int ErrHandlingError = 0;
    int GetConfigError = 0;
    int DOutError = 0;

    int DOutCalls() const { return m_dOutCalls; }
    int LastDOutValue() const { return m_lastValue; }

private:
    SimulatedStand& m_stand;
    int m_dOutCalls = 0;
    int m_lastValue = -1;
};

}  // namespace ridgeline
