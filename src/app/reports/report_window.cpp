/*
 * Shows a report in a read-only, unwrapped, fixed-pitch text box, and runs the same request again
 * for each other output. Build fills the box from a screen run. Printout measures the device page
 * in lines and columns of the printer font, may ask for a comment, runs the report for the printer
 * and paints the pages it returns. SaveToFile runs it for a file and writes the text. The window
 * deletes itself when closed and emits Activated each time it takes focus.
 */
#include "app/reports/report_window.h"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/frame/file_name_dialog.h"
#include "app/frame/latin_text.h"
#include "app/reports/comments_dialog.h"
#include "app/reports/printing_notice.h"
#include "controls/fixed_font.h"
#include "util/error_trace.h"
#include "util/file_names.h"
#include "util/text.h"
#include "util/user_interface.h"
#include "program/app_session.h"
#include "workspace/file_name_request.h"
#include "program/workspace_reports.h"

namespace ridgeline {

namespace {

constexpr std::string_view kModule = "frmReport";

// Only the device is set; every other target field keeps its default, and Printout adds the page
// size and comment on top of this.
ReportTarget To(OutDevice device) {
    ReportTarget t;
    t.device = device;
    return t;
}

}  // namespace

ReportWindow::ReportWindow(AppSession& session, const ReportRequest& request, QWidget* parent)
    : QWidget(parent), m_session(session), m_request(request) {
    setObjectName(QStringLiteral("frmReport"));
    // Qt destroys the window once it is closed, so no caller may keep using the pointer after a
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("rtbReport"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(FixedPitchFont(10));
    m_text->setMinimumHeight(20);
    layout->addWidget(m_text);
    // Focus given to the window goes straight to the text box.
    setFocusProxy(m_text);
    resize(720, 480);
}

bool ReportWindow::Build() {
    ETracker t(kModule, "Build");
    Report r = RunReport(m_session, m_request, To(OutDevice::Screen));
    if (r.Refused) return false;
    // The builder's caption wins; only an empty caption falls back to the trimmed title.
    setWindowTitle(Latin(r.Caption.empty() ? QPTrim(r.Title()) : r.Caption));
    m_text->setPlainText(Latin(r.Text));
    return true;
}

QString ReportWindow::Text() const { return m_text->toPlainText(); }

QFont ReportWindow::PrinterFont() { return FixedPitchFont(10); }

PageGeometry ReportWindow::GeometryOf(QPagedPaintDevice& device, const QFont& font) {
    const QFontMetricsF metrics(font, &device);
    PageGeometry page;
    const double lineHeight = metrics.height();
    // Metrics are taken on the device itself, so both sides are in device units: a page 1000 units
    // high with 20-unit lines gives 50 lines. A zero line height gives 0 lines rather than a
    // division by zero.
    page.Lines = lineHeight > 0 ? device.height() / lineHeight : 0;
    // The width of one character is averaged over 80 'M's; a zero result falls back to 80 columns.
    const double charWidth = metrics.horizontalAdvance(QString(80, QLatin1Char('M'))) / 80.0;
    page.Columns = charWidth > 0 ? device.width() / charWidth : 80;
    return page;
}

void ReportWindow::PaintPages(QPagedPaintDevice& device, const QFont& font, const std::vector<std::string>& pages) {
    QPainter painter(&device);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &device);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // A new page is started before every page except the first, so no blank page is left at
        // the end.
        if (i > 0) device.newPage();
        // The first baseline sits one ascent down, so the tops of the first line touch the top
        // edge; each later line moves down by the full font height. Long lines are drawn as given,
        // without wrapping.
        double y = metrics.ascent();
        for (const QString& line : Latin(pages[i]).split(QLatin1Char('\n'))) {
            painter.drawText(QPointF(0, y), line);
            y += metrics.height();
        }
    }
}

bool ReportWindow::Printout(QPagedPaintDevice& device) {
    ETracker t(kModule, "Printout");
    // An unknown report number beeps and stops before any comment dialog appears.
    if (!IsKnownReport(m_request.ReportNo)) {
        m_session.Ui().Beep();
        return false;
    }
    // This is a reference into the session settings, so an accepted comment is stored there and
    // offered again next time. A cancelled dialog returns false and leaves the stored comment
    // unchanged.
    ReportSettings& settings = m_session.Settings().Reports;
    ReportTarget target = To(OutDevice::Printer);
    target.page = GeometryOf(device, PrinterFont());
    if (settings.ReportComments) {
        const std::optional<QString> comment = CommentsDialog::GetAnnotation(this, Latin(settings.ReportComment));
        if (!comment) return false;
        settings.ReportComment = comment->toStdString();
        target.comment = settings.ReportComment;
    }
    // The notice stays alive until Printout returns, so it covers both the report run and the
    // painting.
    PrintingNotice notice(window());
    const Report r = RunReport(m_session, m_request, target);
    // When the run is refused or returns no pages, nothing is painted.
    if (r.Refused || r.Pages.empty()) return false;
    PaintPages(device, PrinterFont(), r.Pages);
    return true;
}

bool ReportWindow::SaveToFile() {
    // This is a reference into the session paths. The chosen name is remembered before the write,
    // so it is kept even when the write fails; a cancelled dialog changes nothing.
    std::string& last = m_session.Settings().Paths.ReportFile;
    const std::optional<QString> path = FileNameDialog::GetFileName(this, kFileReport, Latin(last), m_session.Ui());
    if (!path) return false;
    last = path->toStdString();
    return SaveToFile(*path);
}

bool ReportWindow::SaveToFile(const QString& path) {
    ETracker t(kModule, "SaveToFile");
    const Report r = RunReport(m_session, m_request, To(OutDevice::File));
    // Only a failed write is reported, with a beep and a warning box.
    if (!WriteTextFile(path.toStdString(), r.Text)) {
        m_session.Ui().Beep();
        m_session.Ui().Message("WARNING:  An error occured while writing the file", "Ridgeline", MsgIcon::Warning);
        return false;
    }
    return true;
}

void ReportWindow::closeEvent(QCloseEvent* event) {
    // Resetting the number means Request() reports no report for a window that is closing.
    m_request.ReportNo = 0;
    QWidget::closeEvent(event);
}

void ReportWindow::focusInEvent(QFocusEvent* event) {
    // Activated is emitted before the base handler on every focus-in, including when focus arrives
    // through the proxy.
    emit Activated();
    QWidget::focusInEvent(event);
}

}  // namespace ridgeline
