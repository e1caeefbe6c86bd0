#pragma once
// A report on the screen: the report's text in a fixed-pitch font, lines never wrapped. The window
// keeps only what its report is (number and lobes), so Print and Save build it again from the data
// of the moment: the printer gets pages measured on the real printer, a file gets the file form.

#include <QWidget>
#include <string>
#include <vector>

#include "reports/page_geometry.h"
#include "reports/report_runner.h"

class QPagedPaintDevice;
class QPlainTextEdit;

namespace ridgeline {

class AppSession;

class ReportWindow : public QWidget {
    Q_OBJECT

public:
    ReportWindow(AppSession& session, const ReportRequest& request, QWidget* parent = nullptr);

    // Builds the report for the screen. False when the builder refused (it said why).
    bool Build();

    const ReportRequest& Request() const { return m_request; }
    QPlainTextEdit* TextBox() const { return m_text; }
    QString Text() const;

    // Prints on `device` (a printer or a PDF writer): asks for a comment first when "Comments on
    // Printouts" is on, shows the "PRINTING" notice while it works. False when cancelled or refused.
    bool Printout(QPagedPaintDevice& device);
    // Asks for a report file name and writes the report's file form there.
    bool SaveToFile();
    // Writes the report's file form to `path`; beeps and warns on a write failure.
    bool SaveToFile(const QString& path);

    // The fixed-pitch font of printed reports.
    static QFont PrinterFont();
    // The page of `device` in lines and columns of `font`.
    static PageGeometry GeometryOf(QPagedPaintDevice& device, const QFont& font);
    // Draws the pages, one device page each, in `font`.
    static void PaintPages(QPagedPaintDevice& device, const QFont& font, const std::vector<std::string>& pages);

signals:
    void Activated();

protected:
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    AppSession& m_session;
    ReportRequest m_request;
    QPlainTextEdit* m_text = nullptr;
};

}  // namespace ridgeline
