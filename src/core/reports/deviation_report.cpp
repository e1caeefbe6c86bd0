/*
 * Builds the deviation report. It refuses when no lobe is tagged or the reference lobe is not
 * loaded; otherwise it lists the tagged lobes after the reference. DeviationBuilder then prints
 * each lobe's angle error and largest lift error. When the settings ask for deviation lifts, it
 * also prints each tagged lobe's deviation curve from -180 to 180 cam degrees in bands of columns.
 */
#include "reports/deviation_report.h"

#include <algorithm>
#include <cmath>

#include "lobe/cam_lobe.h"
#include "reports/lobe_list_info.h"
#include "reports/report_refusal.h"
#include "reports/report_text.h"
#include "util/text.h"

namespace ridgeline {
namespace {

// Width of each lobe column in the curve bands and of the lift error field.
constexpr int kColumn = 11;

class DeviationBuilder {
public:
    DeviationBuilder(const ReportInputs& in, Report& r, const std::vector<int>& rows) : m_in(in), m_r(r), m_rows(rows) {}

    // Lobes are numbered from 1 in the order of the lobe list. The lift error is read from the
    // deviation curve at the subscript stored on the lobe, and that subscript is printed after
    // "at".
    void ErrorTable() {
        m_r.PageBreak(3);
        m_r.AddLine("");
        m_r.AddLine("  #  Angle Error  Max Lift Error");
        m_r.AddLine(" --  -----------  -----------------");
        for (std::size_t k = 0; k < m_rows.size(); ++k) {
            const CamLobe& lobe = m_in.Lobe(m_rows[k]);
            const int s = lobe.DeviationSubscriptOfMaxLiftError;
            m_r.PageBreak(1);
            m_r.AddLine(RightAlign(std::to_string(k + 1), 3) + RightAlign(NumberText(lobe.DeviationAngleError, 5, 3), 13) +
                        RightAlign(LengthText(lobe.CamDataValue(kDeviation, s), 4, 6, m_in.metric), kColumn) + " at " +
                        RightAlign(NumberText(s, 1, 0), 4));
        }
        m_r.PageBreak(1);
        m_r.AddLine(Rule(m_r.Width));
    }

    void CurveBands() {
        const int n = static_cast<int>(m_rows.size());
        // Eight characters go to the angle label. For example, WrapWidth 80 fits (80-8)/11 = 6
        // lobes per band, so 14 lobes print in three bands of 6, 6 and 2; a band always holds at
        // least one lobe.
        const int perBand = std::max(1, (m_r.WrapWidth - 8) / kColumn);
        const int bands = n > perBand ? (n + perBand - 1) / perBand : 1;
        double step = m_in.settings.DeviationStep;
        // A zero, negative or NaN step falls back to 1 degree, which keeps the loop finite.
        if (!(step > 0)) step = 1;
        for (int b = 0; b < bands; ++b) {
            const int first = perBand * b;
            const int last = std::min(perBand * (b + 1), n);
            if (b > 0) {
                m_r.PageBreak(1);
                m_r.AddLine(Rule(m_r.Width));
            }
            m_r.PageBreak(3);
            BandHeader(first, last);
            for (long i = 0;; ++i) {
                // Each angle is computed from the index rather than by repeated addition, so
                // rounding does not accumulate; with step 1 the rows run -180..180, 361 in all.
                const double x = -180 + static_cast<double>(i) * step;
                if (x > 180) break;
                // Repeats the band header at the top of each new page.
                if (m_r.PageBreak(1)) BandHeader(first, last);
                m_r.AddLine(Row(x, first, last));
            }
        }
    }

private:
    void BandHeader(int first, int last) {
        std::string header = "Cam Deg ";
        std::string underline = "------- ";
        for (int m = first; m < last; ++m) {
            header += RightAlign("No. " + std::to_string(m + 1), kColumn);
            underline += RightAlign("-------", kColumn);
        }
        m_r.AddLine(TrimRight(header));
        m_r.AddLine(TrimRight(underline));
    }

    std::string Row(double x, int first, int last) const {
        // The angle in four characters, padded to eight to sit under "Cam Deg ".
        std::string line = RightAlign(RightAlign(NumberText(x, 1, 0), 4) + " ", 8);
        // The curve is read at whole degrees, so a fractional angle is rounded to the nearest
        // integer, e.g. 2.5 reads degree 2 under the default rounding mode.
        const int deg = static_cast<int>(std::nearbyint(x));
        for (int m = first; m < last; ++m) {
            const CamLobe& lobe = m_in.Lobe(m_rows[static_cast<std::size_t>(m)]);
            line += RightAlign(LengthText(lobe.CamDataValue(kDeviation, deg), 2, 6, m_in.metric), kColumn);
        }
        return TrimRight(line);
    }

    const ReportInputs& m_in;
    Report& m_r;
    const std::vector<int>& m_rows;
};

}  // namespace

Report DeviationReport(const ReportInputs& in, const ReportTarget& target) {
    Report r(in.settings, in.stamp);
    r.Caption = "Deviation Report";
    r.ReportNo = kReportDeviation;
    std::vector<int> rows = in.TaggedLobes();
    if (rows.empty()) {
        RefuseReport(r, in.ui, kNoLobesTagged);
        return r;
    }
    if (!in.IsLobe(in.reference)) {
        RefuseReport(r, in.ui, kNoReferenceLobe);
        return r;
    }
    r.Begin(kReportDeviation, ReportTitle(kReportDeviation, in.settings), target.device, target.page);
    r.Comment = target.comment;
    r.Heading();
    ByLiftLobeInfo(r, in, rows, false, LobeListForm::Deviation);
    DeviationBuilder builder(in, r, rows);
    builder.ErrorTable();
    if (in.settings.DeviationLifts) builder.CurveBands();
    r.Finish();
    return r;
}

}  // namespace ridgeline
