/*
 * Builds the open/close report. It checks the two rows, lists the chosen lobes, then prints a
 * table in which each row gives, for angle d stepping up from 0, the lift at raw angle -d (opening
 * flank) and +d (closing flank). The intake lobe's part is on the left and the exhaust lobe's part
 * on the right. OpenCloseBuilder shares the Report and the two lobe pointers: Heading must run
 * before Rows, and Rows runs Heading again after each page break. A null lobe leaves its part
 * blank.
 */
#include "reports/open_close_report.h"

#include <algorithm>
#include <cmath>

#include "reports/lobe_list_info.h"
#include "reports/report_text.h"

namespace ridgeline {
namespace {

constexpr int kPartWidth = 35;

// The angle spacing: below 1 counts as 1, above 90 as 5, in whole degrees.
int Spacing(float step) {
    if (step < 1) return 1;
    if (step > 90) return 5;
    return static_cast<int>(std::nearbyint(step));
}

class OpenCloseBuilder {
public:
    OpenCloseBuilder(const ReportInputs& in, Report& r, const CamLobe* intake, const CamLobe* exhaust)
        : m_in(in), m_r(r), m_intake(intake), m_exhaust(exhaust) {}

    void Heading() {
        static constexpr const char* kIntake[4] = {
            "               Intake                                     ", "       Open               Close    ",
            "  --------------     --------------", "  Angle     Lift     Angle     Lift"};
        static constexpr const char* kExhaust[4] = {"Exhaust", "               Open               Close",
                                                     "          --------------     --------------",
                                                     "          Angle     Lift     Angle     Lift"};
        for (int i = 0; i < 4; ++i) {
            std::string line = m_intake ? kIntake[i] : std::string(i == 0 ? 59 : kPartWidth, ' ');
            if (m_exhaust) line += kExhaust[i];
            m_r.AddLine(line);
        }
    }

    void Rows(int spacing) {
        // The row for angle d is printed before the stop test, so the row that reaches both
        // flanks' angles is still shown. For example, with open -110, close 105 and spacing 5, the
        // rows 0 to 110 are printed. Without an earlier stop the table ends at 180.
        for (int d = 0; d <= 180; d += spacing) {
            // A true result means a new page already has its margin and title block, so the column
            // heads are repeated under them.
            if (m_r.PageBreak(1)) Heading();
            std::string line = m_intake ? Part(*m_intake, d, 3) : std::string(kPartWidth, ' ');
            if (m_exhaust) line += Part(*m_exhaust, d, 11);
            m_r.AddLine(line);
            if (BothFlanksDone(m_intake, d) && BothFlanksDone(m_exhaust, d)) break;
        }
    }

private:
    // Lift above the base circle at raw angle x, never below 0.
    std::string Lift(const CamLobe& lobe, int x) const {
        // The raw lift minus BCRunout, clamped at 0, so points on the base circle print as zero
        // lift.
        double lift = std::max(0.0, static_cast<double>(lobe.CamDataValue(kRawLift, x)) - lobe.BCRunout);
        return LengthText(lift, 3, 5, m_in.metric);
    }

    // `lead` blanks, then the opening flank at raw angle -d and the closing flank at +d.
    std::string Part(const CamLobe& lobe, int d, std::size_t lead) const {
        const std::string a = RightAlign(std::to_string(d), 3);
        // At d = 0 both flanks are the same point, so no sign is printed before that angle.
        const char* open = d == 0 ? " " : "-";
        const char* close = d == 0 ? " " : "+";
        return std::string(lead, ' ') + open + a + Lift(lobe, -d) + std::string(6, ' ') + close + a + Lift(lobe, d);
    }

    static bool BothFlanksDone(const CamLobe* lobe, int d) {
        // A null lobe counts as done. A lobe is done once d has reached the magnitude of its
        // opening angle and also its closing angle.
        return lobe == nullptr || (d >= -lobe->RawOpenDeg && d >= lobe->RawCloseDeg);
    }

    const ReportInputs& m_in;
    Report& m_r;
    const CamLobe* m_intake;
    const CamLobe* m_exhaust;
};

}  // namespace

Report ViviReport(const ReportInputs& in, int intakeRow, int exhaustRow, const ReportTarget& target) {
    Report r(in.settings, in.stamp);
    r.Begin(kReportOpenClose, ReportTitle(kReportOpenClose, in.settings), target.device, target.page);
    r.Caption = "Report";
    r.Comment = target.comment;
    // Rows outside 1..LobeCount become 0 and leave that lobe out; with neither lobe, only the
    // heading and Finish run.
    r.IntakeLobe = in.IsLobe(intakeRow) ? intakeRow : 0;
    r.ExhaustLobe = in.IsLobe(exhaustRow) ? exhaustRow : 0;
    r.Heading();
    const CamLobe* intake = r.IntakeLobe ? &in.Lobe(r.IntakeLobe) : nullptr;
    const CamLobe* exhaust = r.ExhaustLobe ? &in.Lobe(r.ExhaustLobe) : nullptr;
    if (intake || exhaust) {
        // The lobe list shows exactly the chosen lobes, in list order.
        std::vector<int> rows;
        // If the same row is chosen for intake and exhaust it is listed once. Sorting puts the
        // rows in list order.
        for (int row : {r.IntakeLobe, r.ExhaustLobe}) {
            if (row > 0 && std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
        }
        std::sort(rows.begin(), rows.end());
        ByLiftLobeInfo(r, in, rows, true, LobeListForm::Summary);
        OpenCloseBuilder builder(in, r, intake, exhaust);
        // Keeps the four heading lines and the first table row on one page.
        r.PageBreak(5);
        builder.Heading();
        builder.Rows(Spacing(in.settings.OpenCloseStep));
    }
    r.Finish();
    return r;
}

}  // namespace ridgeline
