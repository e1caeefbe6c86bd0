/*
 * Gathers the session's lobes, tag flags, reference, report settings and user interface into
 * ReportInputs, then hands them to BuildReport.
 */
#include "program/workspace_reports.h"

#include "program/app_session.h"

namespace ridgeline {

Report RunReport(AppSession& session, const ReportRequest& request, const ReportTarget& target) {
    Workspace& ws = session.Lobes();
    const std::vector<bool> tagged = ws.TaggedFlags();
    const ReportInputs in{ws.Lobes(), tagged, ws.Reference(), session.Settings().Reports, &session.Ui()};
    return BuildReport(in, request, target);
}

}  // namespace ridgeline
