#pragma once
// Reports over the program's state: the session's open lobes with their tags and reference, its
// report settings and its user interface, in the display unit of the moment.

#include "reports/report_runner.h"

namespace ridgeline {

class AppSession;

Report RunReport(AppSession& session, const ReportRequest& request, const ReportTarget& target);

}  // namespace ridgeline
