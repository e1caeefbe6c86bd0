/*
 * Shows a local HTML manual in a modeless dialog, with a search row and hit list above the text
 * browser and Close and "Open in browser" below. ShowTopic remembers the page, fragment included,
 * in m_page and reloads the browser only when the page itself differs. Search reads the file that
 * m_page names, passes its bytes to SearchManual and lists the hits, each item holding its anchor
 * under Qt::UserRole. ShowResult scrolls the browser to the anchor of a chosen row, so ShowTopic
 * must have set m_page before a search finds anything.
 */
#include "app/frame/help_window.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "util/manual_search.h"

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
        // The browser's own source comes first because a followed link may have moved it off the
        // topic; an empty or invalid source falls back to the page ShowTopic set.
        QUrl url = m_browser->source();
        if (!url.isValid() || url.isEmpty()) url = m_page;
        QDesktopServices::openUrl(url);
    });
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("txtHelpSearch"));
    m_search->setPlaceholderText(QStringLiteral("Words to find in the manual, then Enter"));
    m_search->setClearButtonEnabled(true);
    auto* searchLabel = new QLabel(QStringLiteral("&Search:"), this);
    searchLabel->setBuddy(m_search);
    m_results = new QListWidget(this);
    m_results->setObjectName(QStringLiteral("lstHelpResults"));
    m_results->setMaximumHeight(150);
    m_results->setWordWrap(true);
    // The hit list stays hidden until a search gives it at least one line.
    m_results->hide();
    connect(m_search, &QLineEdit::returnPressed, this, &HelpWindow::Search);
    connect(m_results, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { ShowResult(m_results->row(item)); });
    connect(m_results, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ShowResult(m_results->row(item)); });
    auto* layout = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_search, 1);
    layout->addLayout(searchRow);
    layout->addWidget(m_results);
    layout->addWidget(m_browser);
    layout->addWidget(buttons);
    resize(820, 640);
}

void HelpWindow::ShowTopic(const QUrl& manual, int topic) {
    m_page = manual;
    QUrl page = manual;
    page.setFragment(QString());
    // The comparison ignores fragments, so moving to another topic of the same manual only scrolls
    // instead of rereading the file.
    if (m_browser->source().adjusted(QUrl::RemoveFragment) != page) m_browser->setSource(page);
    if (topic > 0) {
        m_page.setFragment(QStringLiteral("topic-%1").arg(topic));
        m_browser->scrollToAnchor(QStringLiteral("topic-%1").arg(topic));
    } else {
        m_browser->verticalScrollBar()->setValue(0);
    }
}

void HelpWindow::StartSearch() {
    m_search->setFocus();
    m_search->selectAll();
}

void HelpWindow::Search() {
    m_results->clear();
    // A manual that cannot be opened gives empty text, so the search simply finds nothing.
    QFile file(m_page.toLocalFile());
    const QByteArray html = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const std::string query = m_search->text().toStdString();
    const std::vector<ManualHit> hits = SearchManual(std::string_view(html.constData(), static_cast<std::size_t>(html.size())), query);
    for (const ManualHit& hit : hits) {
        auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)\n%3")
                                             .arg(QString::fromStdString(hit.Title))
                                             .arg(hit.Count)
                                             .arg(QString::fromStdString(hit.Excerpt)),
                                         m_results);
        item->setData(Qt::UserRole, QString::fromStdString(hit.Anchor));
    }
    // An empty query with no hits shows nothing; a real query with no hits gets one line with no
    // flags, which shows the list but cannot be selected.
    if (hits.empty() && !m_search->text().trimmed().isEmpty()) {
        auto* none = new QListWidgetItem(QStringLiteral("No topic of the manual mentions \"%1\".").arg(m_search->text().trimmed()), m_results);
        none->setFlags(Qt::NoItemFlags);
    }
    m_results->setVisible(m_results->count() > 0);
    if (!hits.empty()) {
        m_results->setCurrentRow(0);
        ShowResult(0);
    }
}

void HelpWindow::ShowResult(int row) {
    const QListWidgetItem* item = m_results->item(row);
    // The no-hit line carries no anchor and a row out of range gives a null item; both leave the
    // view where it is.
    const QString anchor = item ? item->data(Qt::UserRole).toString() : QString();
    if (anchor.isEmpty()) return;
    m_browser->scrollToAnchor(anchor);
}

}  // namespace ridgeline
