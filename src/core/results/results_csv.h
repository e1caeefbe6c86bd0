#pragma once
// CSV export of result sets: a row per lobe of each set, the header naming each figure's unit
// ("max_lift_in", "duration1_deg", ...). UTF-8, LF line ends, numbers with 9 significant digits
// and a decimal point whatever the locale; texts quoted when they hold a comma, quote or line end.

#include <string>
#include <vector>

#include "results/result_set.h"

namespace ridgeline {

std::string ResultsCsv(const std::vector<ResultSet>& sets);

}  // namespace ridgeline
