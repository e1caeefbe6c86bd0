/*
 * Marks the report refused first, then shows the reason as a warning only when an interface is
 * given.
 */
#include "reports/report_refusal.h"

#include <string>

#include "util/user_interface.h"

namespace ridgeline {

void RefuseReport(Report& r, UserInterface* ui, std::string_view reason) {
    r.Refused = true;
    if (ui) ui->Message(std::string(reason) + "\nCan Not Create Report.", "Ridgeline", MsgIcon::Warning);
}

}  // namespace ridgeline
