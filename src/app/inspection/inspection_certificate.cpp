/*
 * Lays out and writes PDF inspection certificates, one per camshaft, where a camshaft is the set
 * of lobes sharing a file path and shaft number. WriteCertificates groups the lobes with
 * ByCamshaft, names each file with CertificateFileName and hands an A4 300 dpi PDF writer to
 * PrintCertificate. PrintCertificate draws a summary page built by SummaryLines, then adds one
 * page per judged lobe with its report text, a lift error plot and a harmonics plot.
 * CertificatePageCount counts pages by the same judged test, so the two agree.
 */
#include "app/inspection/inspection_certificate.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "app/inspection/inspection_plots.h"
#include "app/frame/latin_text.h"
#include "controls/graph_printout.h"
#include "reports/report_text.h"
#include "storage/project_settings.h"

namespace ridgeline {
namespace {

bool Inspected(const InspectedLobe& l) {
    // Only judged lobes get figures on the summary page and a page of their own.
    return l.Result.Judged();
}

QString Stem(const std::string& path) {
    // completeBaseName drops only the last suffix, so "a.b.cam" gives "a.b".
    return QFileInfo(Latin(path)).completeBaseName();
}

// The first page: title, camshaft, band, one line per lobe and the summary line.
QStringList SummaryLines(const std::vector<InspectedLobe>& camshaft, const ToleranceBand& band, bool metric) {
    // Assumes a non-empty list holding one camshaft, as ByCamshaft builds it; its single summary
    // is then the front one.
    const InspectedLobe& first = camshaft.front();
    const CamshaftSummary s = SummariseByCamshaft(camshaft).front();
    QStringList lines;
    lines << QStringLiteral("CAMSHAFT  %1   shaft %2")
                 .arg(Stem(first.Lobe->PathFile))
                 .arg(first.Lobe->ShaftNumber);
    lines << QStringLiteral("FILE      %1").arg(Latin(first.Lobe->PathFile));
    lines << QString();
    lines << QStringLiteral("Tolerance band: phase %1 cam deg, velocity %2, runout %3, %4 zone(s)")
                 .arg(Latin(NumberText(band.PhaseLimit, 1, 3)),
                      Latin(LengthText(band.VelocityLimit, 1, 6, metric)),
                      Latin(LengthText(band.RunoutLimit, 1, 5, metric)))
                 .arg(band.Zones.size());
    for (const ToleranceZone& z : band.Zones)
        lines << QStringLiteral("   %1 %2 .. %3: %4 / %5")
                     .arg(z.Kind == ZoneKind::Angle ? QStringLiteral("Angle ") : QStringLiteral("Lift %"),
                          Latin(NumberText(z.From, 4, 1)), Latin(NumberText(z.To, 4, 1)),
                          Latin(LengthText(z.Upper, 2, 5, metric)), Latin(LengthText(z.Lower, 2, 5, metric)));
    lines << QString();
    lines << QStringLiteral("Lobe  Verdict                 Phase   Lift max   Lift min    Runout");
    lines << QStringLiteral("----  --------------------  -------  ---------  ---------  --------");
    for (const InspectedLobe& l : camshaft) {
        const InspectionResult& r = l.Result;
        // The lobe ID is padded to 4 columns and the verdict to 20, lining the text up under the
        // dashed header.
        QString line = QStringLiteral("%1  %2").arg(Latin(LeftAlign(CNo2LobeIDString(l.Lobe->LobeNumber), 4)),
                                                    Latin(LeftAlign(VerdictLabel(r), 20)));
        // Lobes that were not judged show only their ID and verdict.
        if (Inspected(l))
            line += QStringLiteral("  %1  %2  %3  %4")
                        .arg(Latin(NumberText(r.PhaseError, 3, 3)),
                             Latin(LengthText(r.LiftErrorMax, 2, 6, metric)),
                             Latin(LengthText(r.LiftErrorMin, 2, 6, metric)),
                             Latin(LengthText(r.Runout, 1, 5, metric)));
        lines << line;
    }
    lines << QString();
    lines << Latin(std::to_string(s.Inspected) + " inspected, " + std::to_string(s.Passed) +
                   " in tolerance, " + std::to_string(s.Failed) + " out of tolerance");
    return lines;
}

// Text lines from the top of `area`, in a font small enough for all of them to fit.
double PaintLines(QPainter& p, const QRectF& area, const QStringList& lines, QFont font) {
    QFontMetricsF m(font, p.device());
    // The height each line may take; the max guards an empty list, and the fit > 0 test skips
    // scaling for an area with no height.
    const double fit = area.height() / std::max<qsizetype>(lines.size(), 1);
    if (m.height() > fit && fit > 0) {
        // Scales the point size by the ratio of shortfall. Example: 50 lines in 300 units give fit
        // 6, so a 10-point font 12 units high becomes 5 points. The 4-point floor means a very
        // long list can still run past the bottom.
        font.setPointSizeF(std::max(4.0, font.pointSizeF() * fit / m.height()));
        m = QFontMetricsF(font, p.device());
    }
    p.setFont(font);
    double y = area.top() + m.ascent();
    for (const QString& line : lines) {
        p.drawText(QPointF(area.left(), y), line);
        y += m.height();
    }
    // y has already advanced one line past the last baseline, so this gives the top plus n line
    // heights plus a descent, used by the caller as the top of whatever follows.
    return y - m.ascent() + m.descent();
}

QStringList ReportLines(const InspectedLobe& lobe, const ToleranceBand& band, bool metric,
                        const ReportSettings& settings) {
    // Works on a copy so that the caller's settings keep their heading lines.
    ReportSettings plain = settings;
    plain.HeadingLines.clear();  // the certificate page carries its own title
    const Report r = InspectionReport({lobe}, band, plain, ReportTarget{}, metric);
    QStringList lines = Latin(r.Text).split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.pop_back();
    return lines;
}

}  // namespace

int CertificatePageCount(const std::vector<InspectedLobe>& camshaft) {
    // Must use the same Inspected test as the page loop in PrintCertificate.
    return 1 + static_cast<int>(std::count_if(camshaft.begin(), camshaft.end(), Inspected));
}

bool PrintCertificate(QPagedPaintDevice& device, const std::vector<InspectedLobe>& camshaft,
                      const ToleranceBand& band, bool metric, const ReportSettings& settings) {
    // An empty list returns false before any painter is begun.
    if (camshaft.empty()) return false;
    QPainter p;
    if (!p.begin(&device)) return false;
    const QRectF page(0, 0, device.width(), device.height());
    const QFont text = GraphPrintout::TextFont();
    QFont title = text;
    title.setBold(true);
    title.setPointSizeF(text.pointSizeF() * 1.6);
    // Returns the height used: the title line, the subtitle and one blank text line.
    auto header = [&](const QString& subtitle) {
        p.setFont(title);
        const QFontMetricsF m(title, &device);
        p.drawText(QPointF(0, m.ascent()), QStringLiteral("RIDGELINE INSPECTION CERTIFICATE"));
        p.setFont(text);
        const QFontMetricsF t(text, &device);
        p.drawText(QPointF(0, m.height() + t.ascent()), subtitle);
        return m.height() + 2 * t.height();
    };

    const double top = header(QStringLiteral("Summary"));
    PaintLines(p, QRectF(0, top, page.width(), page.height() - top), SummaryLines(camshaft, band, metric),
               text);

    for (const InspectedLobe& l : camshaft) {
        if (!Inspected(l)) continue;
        device.newPage();
        const double y0 = header(Latin(CNo2LobeIDString(l.Lobe->LobeNumber) + "  " + l.Lobe->DisplayName()));
        // The report text is limited to 30 percent of the page height and shrinks to fit inside
        // that space.
        const double textBottom = PaintLines(p, QRectF(0, y0, page.width(), page.height() * 0.3),
                                             ReportLines(l, band, metric, settings), text);
        const double rest = page.height() - textBottom;
        // What is left below the text is shared out: 58 percent for the lift error plot, a 2
        // percent gap and 40 percent for the harmonics. Example: 2000 units left below text ending
        // at 1000 gives the plot 1000 to 2160 and the harmonics 2200 to 3000.
        PaintLiftErrorPlot(p, QRectF(0, textBottom, page.width(), rest * 0.58), l.Result, text);
        PaintHarmonicsPlot(p, QRectF(0, textBottom + rest * 0.6, page.width(), rest * 0.4), l.Result, text);
    }
    return p.end();
}

// One group for each summary, in the summaries' order. Each group rescans all the lobes, so lobes
// keep their input order within the group.
std::vector<std::vector<InspectedLobe>> ByCamshaft(const std::vector<InspectedLobe>& lobes) {
    std::vector<std::vector<InspectedLobe>> out;
    for (const CamshaftSummary& s : SummariseByCamshaft(lobes)) {
        out.emplace_back();
        for (const InspectedLobe& l : lobes)
            if (l.Lobe->PathFile == s.File && l.Lobe->ShaftNumber == s.Shaft) out.back().push_back(l);
    }
    return out;
}

QString CertificateFileName(const InspectedLobe& first) {
    return QStringLiteral("%1-SHAFT%2-CERTIFICATE.pdf")
        .arg(Stem(first.Lobe->PathFile))
        .arg(first.Lobe->ShaftNumber);
}

std::vector<QString> WriteCertificates(const QString& folder, const std::vector<InspectedLobe>& lobes,
                                       const ToleranceBand& band, bool metric,
                                       const ReportSettings& settings) {
    std::vector<QString> written;
    for (const auto& camshaft : ByCamshaft(lobes)) {
        const QString path = QDir(folder).filePath(CertificateFileName(camshaft.front()));
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("Inspection certificate"));
        // Only files whose painting finished are returned; a camshaft that fails simply adds no
        // entry.
        if (PrintCertificate(pdf, camshaft, band, metric, settings)) written.push_back(path);
    }
    return written;
}

}  // namespace ridgeline
