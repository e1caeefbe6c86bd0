#pragma once
// Checks of a valve-train adjustment record and the questions the setup dialog's OK asks about them.

#include <array>
#include <string>

#include "setup/valve_train_adj.h"

namespace ridgeline {

class UserInterface;

// The name of an adjustment choice; "** INVALID DATA **" outside 0..5.
std::string VT_TypeName(int code);

// Empty when the record's rocker geometry is usable, else the first failing rule's message.
std::string ValveTrainCheck(const ValveTrainAdj& vt);

// The setup dialog's OK: asks about unusable records of the chosen adjustment. Returns true to go on
// saving, false when the user chose to continue editing.
bool ConfirmValveTrainsOnOk(const std::array<ValveTrainAdj, 2>& valveTrains, UserInterface& ui);

}  // namespace ridgeline
