/*
 * A read-only, non-wrapping text window in a small fixed-pitch font. ShowQuikReport replaces its
 * whole text, shows it if hidden and brings it to the front.
 */
#include "app/reports/quick_report_window.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "controls/fixed_font.h"

namespace ridgeline {

QuickReportWindow::QuickReportWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmQuikReport"));
    setWindowTitle(QStringLiteral("Quick Report"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Both scroll bars stay visible even when the report fits.
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setFont(FixedPitchFont(9));
    layout->addWidget(m_text);
    resize(640, 420);
}

void QuickReportWindow::ShowQuikReport(const QString& text) {
    m_text->setPlainText(text);
    show();
    raise();
}

}  // namespace ridgeline
