#pragma once
// The messages with which a report builder refuses to build.

#include <string_view>

#include "reports/report.h"

namespace ridgeline {

class UserInterface;

inline constexpr std::string_view kNoLobesTagged = "No Lobes Tagged!";
inline constexpr std::string_view kNoReferenceLobe = "No Reference Lobe Selected!";

// Shows `reason`, a line break and "Can Not Create Report." as a warning (when there is an
// interface) and marks the report refused.
void RefuseReport(Report& r, UserInterface* ui, std::string_view reason);

}  // namespace ridgeline
