#pragma once
// The program's own help window: the bundled manual (docs/help) in a text browser, opened at a
// topic number's anchor, so that help works on a machine without a web browser. "Open in browser"
// hands the same page to the desktop's browser for those who prefer it. A search box above it finds
// the topics that mention some words (util/manual_search.h).

#include <QDialog>
#include <QUrl>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

namespace ridgeline {

class HelpWindow : public QDialog {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows `manual` (a local index.html) at topic `topic` (0: the top).
    void ShowTopic(const QUrl& manual, int topic);

    QTextBrowser* Browser() const { return m_browser; }
    QPushButton* BrowserButton() const { return m_openInBrowser; }
    // "Search For Help On...": the search box over the manual's text and the topics found.
    QLineEdit* SearchBox() const { return m_search; }
    QListWidget* Results() const { return m_results; }
    // Puts the cursor in the search box.
    void StartSearch();

private:
    void Search();
    void ShowResult(int row);

    QLineEdit* m_search = nullptr;
    QListWidget* m_results = nullptr;
    QTextBrowser* m_browser = nullptr;
    QPushButton* m_openInBrowser = nullptr;
    QUrl m_page;
};

}  // namespace ridgeline
