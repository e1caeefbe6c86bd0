/*
 * Maps a report number to the builder that makes it and hands each builder only what it needs from
 * the request: the lobe for one-lobe reports and the intake and exhaust rows for open/close. The
 * custom, analysis and details families are recognised by range, and their builders get a
 * zero-based index within the family. OpenCloseRequest turns tagged rows into such a request.
 */
#include "reports/report_runner.h"

#include "reports/analysis_report.h"
#include "reports/by_lift_report.h"
#include "reports/by_lobe_report.h"
#include "reports/cam_card_report.h"
#include "reports/custom_report.h"
#include "reports/details_report.h"
#include "reports/deviation_report.h"
#include "reports/notes_report.h"
#include "reports/open_close_report.h"

namespace ridgeline {

namespace {

// Half-open range: first is inside and first + count is not, so first 20 with count 5 covers
// 20..24.
bool InRange(int n, int first, int count) { return n >= first && n < first + count; }

}  // namespace

// Four consecutive numbers from kReportCamByLobe count as one block; each family is checked by its
// first number and its count.
bool IsKnownReport(int reportNo) {
    return InRange(reportNo, kReportCamByLobe, 4) || InRange(reportNo, kReportCustomFirst, kCustomReportCount) ||
           InRange(reportNo, kReportAnalysisFirst, kAnalysisReportCount) ||
           InRange(reportNo, kReportDetailsFirst, kDetailsReportCount) || reportNo == kReportOpenClose ||
           reportNo == kReportNotes || reportNo == kReportCamCard || reportNo == kReportDeviation;
}

Report BuildReport(const ReportInputs& in, const ReportRequest& request, const ReportTarget& target) {
    const int no = request.ReportNo;
    // Cam and valve variants share one builder each, and the report number itself is passed on to
    // that builder.
    if (no == kReportCamByLobe || no == kReportValveByLobe) return ByLobeReport(in, no, request.LobeNo, target);
    if (no == kReportCamByLift || no == kReportValveByLift) return ByLiftReport(in, no, target);
    // The builder gets the position within the family, no - first, so kReportCustomFirst + 2
    // builds definition 2.
    if (InRange(no, kReportCustomFirst, kCustomReportCount)) return CustomReport(in, no - kReportCustomFirst, target);
    if (InRange(no, kReportAnalysisFirst, kAnalysisReportCount)) return AnalysisReport(in, no - kReportAnalysisFirst, target);
    if (InRange(no, kReportDetailsFirst, kDetailsReportCount)) return DetailsReport(in, no - kReportDetailsFirst, target);
    switch (no) {
        case kReportOpenClose: return ViviReport(in, request.IntakeLobe, request.ExhaustLobe, target);
        case kReportCamCard: return CamCardReport(in, request.LobeNo, target);
        case kReportDeviation: return DeviationReport(in, target);
        case kReportNotes: {
            // A copy, so the caller's target stays as given and only the device changes.
            ReportTarget screen = target;
            if (screen.device == OutDevice::File) screen.device = OutDevice::Screen;
            return NotesReport(in, screen);
        }
        default: break;
    }
    return Report(in.settings, in.stamp);
}

ReportRequest OpenCloseRequest(const std::vector<CamLobe>& lobes, const std::vector<int>& taggedRows) {
    ReportRequest r;
    r.ReportNo = kReportOpenClose;
    std::vector<int> rows;
    for (int row : taggedRows) {
        // Only rows that name an existing lobe count, and only the first two of those, so row - 1
        // below is always a valid index into lobes.
        if (row >= 1 && row <= static_cast<int>(lobes.size()) && rows.size() < 2) rows.push_back(row);
    }
    auto centerline = [&lobes](int row) { return lobes[static_cast<std::size_t>(row - 1)].Centerline(); };
    if (rows.size() == 2) {
        // The comparison is strict, so two equal centerlines make the second row the intake lobe.
        const bool firstIsIntake = centerline(rows[0]) > centerline(rows[1]);
        r.IntakeLobe = firstIsIntake ? rows[0] : rows[1];
        r.ExhaustLobe = firstIsIntake ? rows[1] : rows[0];
    } else if (rows.size() == 1) {
        (centerline(rows[0]) < 0 ? r.ExhaustLobe : r.IntakeLobe) = rows[0];
    }
    // With no valid tagged row, both lobes stay 0.
    return r;
}

}  // namespace ridgeline
