#include "app/frame/help_window.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ridgeline {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Ridgeline Help"));
    setModal(false);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_openInBrowser = buttons->addButton(QStringLiteral("Open in browser"), QDialogButtonBox::ActionRole);
    m_openInBrowser->setToolTip(QStringLiteral("Show this page in the desktop's web browser"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_openInBrowser, &QPushButton::clicked, this, [this] {
        QUrl url = m_browser->source();
        if (!url.isValid() || url.isEmpty()) url = m_page;
        QDesktopServices::openUrl(url);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addWidget(buttons);
    resize(820, 640);
}

void HelpWindow::ShowTopic(const QUrl& manual, int topic) {
    m_page = manual;
    QUrl page = manual;
    page.setFragment(QString());
    if (m_browser->source().adjusted(QUrl::RemoveFragment) != page) m_browser->setSource(page);
    if (topic > 0) {
        m_page.setFragment(QStringLiteral("topic-%1").arg(topic));
        m_browser->scrollToAnchor(QStringLiteral("topic-%1").arg(topic));
    } else {
        m_browser->verticalScrollBar()->setValue(0);
    }
}

}  // namespace ridgeline
