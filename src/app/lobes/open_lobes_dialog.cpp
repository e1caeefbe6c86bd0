/*
 * Lets the user pick a folder in a tree and fills a list with rows for that folder, shown in bold
 * for header rows. In lobe-file mode the rows are the lobes of the folder's lobe data files; in
 * Spintron mode they are the columns of Spintron CSV files. Moving through the list shows the
 * notes of the current row's file, or of the Spintron row, below it. Open takes the selected rows
 * in list order and opens them into the workspace. It then records recent files, refreshes the
 * graph window, saves the folder in the mode's path setting and accepts. The indices of the
 * selected rows refer to m_rows or m_spintron, which SetFolder fills.
 */
#include "app/lobes/open_lobes_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/frame/folder_tree.h"
#include "app/graph/graph_window.h"
#include "controls/fixed_font.h"
#include "controls/grid_list.h"
#include "util/error_trace.h"
#include "program/app_session.h"

namespace ridgeline {

namespace {

// Module name given to ETracker and to the error report.
constexpr std::string_view kModule = "frmOpenLobes";

}  // namespace

OpenLobesDialog::OpenLobesDialog(AppSession& session, GraphWindow* graph, QWidget* parent, Mode mode)
    : QDialog(parent), m_session(session), m_graph(graph), m_mode(mode) {
    setObjectName(QStringLiteral("frmOpenLobes"));
    setWindowTitle(mode == kSpintron ? QStringLiteral("Open Spintron CSV Files") : QStringLiteral("Open Lobes"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_instruction = new QLabel(this);
    layout->addWidget(m_instruction);
    auto* row = new QHBoxLayout;
    m_tree = new FolderTree(240, this);
    row->addWidget(m_tree, 2);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstLobes"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setFont(FixedPitchFont());
    m_list->setMinimumWidth(300);
    row->addWidget(m_list, 3);
    layout->addLayout(row, 1);
    m_notes = new QLabel(this);
    m_notes->setFrameShape(QFrame::Box);
    m_notes->setFont(FixedPitchFont());
    m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notes->setMinimumHeight(120);
    m_notes->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(m_notes);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* open = buttons->addButton(QStringLiteral("Open"), QDialogButtonBox::AcceptRole);
    open->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(open, &QPushButton::clicked, this, &OpenLobesDialog::OpenSelected);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_tree, &FolderTree::FolderChosen, this, [this](const QString& path) { SetFolder(path); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { ShowNotesOfCurrent(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OpenSelected(); });
    resize(900, 560);

    // Starts at the mode's last used folder; an empty or vanished one falls back to the session's
    // lobe folder. The folder that ShowFolder returns is the one listed.
    QString start = QString::fromStdString(FolderSetting());
    if (start.isEmpty() || !QDir(start).exists()) start = QString::fromStdString(session.Folders().Lbf);
    SetFolder(m_tree->ShowFolder(start));
}

void OpenLobesDialog::SetFolder(const QString& folder) {
    ETracker t(kModule, "FillList");
    m_folder = folder;
    m_instruction->setText(QStringLiteral(">>>>  PLEASE WAIT: READING LOBE LISTS FROM FILES  <<<<"));
    // Forces the wait text to draw now, because the reading below runs before the event loop gets
    // control again.
    m_instruction->repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<std::pair<std::string, bool>> texts;  // text, header row
    if (m_mode == kSpintron) {
        m_spintron = SpintronRows(folder.toStdString(), &m_session.Lobes());
        // A Spintron row with no column is a file header; it is shown bold and skipped when
        // opening.
        for (const SpintronRow& r : m_spintron) texts.emplace_back(r.Text, r.Column.empty());
    } else {
        // A folder of many files shows its progress and can be stopped; the files read so far
        // are listed.
        QProgressDialog progress(QStringLiteral("Reading lobe lists from files..."), QStringLiteral("Stop"), 0, 0, this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        // The callback sets the maximum to the latest total on each call and returns false once
        // Stop was pressed.
        m_rows = BuildOpenLobesList(folder.toStdString(), m_session.Lobes(), [&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            return !progress.wasCanceled();
        });
        for (const OpenLobesRow& r : m_rows) texts.emplace_back(r.Text, r.Header);
    }
    QApplication::restoreOverrideCursor();
    m_list->clear();
    for (const auto& [text, header] : texts) {
        auto* item = new QListWidgetItem(QString::fromLatin1(text.c_str()), m_list);
        if (header) {
            QFont bold = FixedPitchFont();
            bold.setBold(true);
            item->setFont(bold);
        }
    }
    // Cleared so the next current row shows its file's notes even when that file was the one shown
    // before.
    m_shownFile.clear();
    m_notes->clear();
    m_instruction->setText(QStringLiteral("Highlight the lobes to open."));
}

std::string& OpenLobesDialog::FolderSetting() {
    PathSettings& paths = m_session.Settings().Paths;
    // Returns a reference so OpenSelected can write the chosen folder back into this mode's own
    // setting.
    return m_mode == kSpintron ? paths.SpintronPath : paths.LoadPath;
}

void OpenLobesDialog::ShowNotesOfCurrent() {
    if (m_mode == kSpintron) {
        const int row = m_list->currentRow();
        // currentRow is -1 on an empty or cleared list, so the index is checked before use.
        if (row < 0 || row >= static_cast<int>(m_spintron.size())) return;
        QString notes = QString::fromLatin1(m_spintron[static_cast<std::size_t>(row)].Notes.c_str());
        // The notes use carriage returns as line breaks; they become newlines for the label.
        m_notes->setText(notes.replace(QLatin1Char('\r'), QLatin1Char('\n')));
        return;
    }
    const std::string file = FileOfRow(m_rows, m_list->currentRow());
    // Moving between lobes of the same file does not reload its notes.
    if (file.empty() || file == m_shownFile) return;
    m_shownFile = file;
    m_notes->setText(QString::fromLatin1(NotesOfFile(file).c_str()));
}

void OpenLobesDialog::OpenSelected() {
    ETracker t(kModule, "cmdOpen_Click");
    try {
        std::vector<int> chosen;
        for (const QModelIndex& index : m_list->selectionModel()->selectedRows()) chosen.push_back(index.row());
        // selectedRows comes in selection order; sorting makes lobes open top to bottom as listed.
        std::sort(chosen.begin(), chosen.end());
        Workspace& ws = m_session.Lobes();
        const int opened = m_mode == kSpintron ? OpenSpintronRows(chosen) : OpenChosenLobes(ws, m_rows, chosen);
        if (m_mode == kLobeFiles) {
            // Added last to first, so the file of the first chosen lobe heads the list.
            for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
                const std::string file = FileOfRow(m_rows, *it);
                if (!file.empty()) m_session.RecentLobeFiles().Add(file);
            }
        }
        if (opened > 0 && m_graph) ShowOpenedLobes(*m_graph, ws);
        // Reached only when no exception was thrown, so a failed open does not change the saved
        // folder.
        FolderSetting() = m_folder.toStdString();
    } catch (...) {
        // Exceptions are reported here instead of leaving the click handler; the dialog still
        // closes below.
        EStackTrace::Global().Report(kModule, "cmdOpen_Click", m_session.Ui());
    }
    accept();
}

void OpenLobesDialog::ShowOpenedLobes(GraphWindow& graph, const Workspace& ws) {
    // The rebind and the move to the highlighted lobe happen while graph refreshing is held; the
    // reference lobe is set after the hold ends.
    graph.RecordTestsListColWidths();
    graph.GraphRefreshHold(true);
    graph.ReBindlstTests();
    graph.TestsList()->SetRow(ws.Highlighted());
    graph.GraphRefreshHold(false);
    graph.SetRefLobe(ws.Reference());
}

int OpenLobesDialog::OpenSpintronRows(const std::vector<int>& chosen) {
    Workspace& ws = m_session.Lobes();
    // 1-based position of the first new lobe, e.g. 4 open lobes give 5; FinishOpeningLobes gets it
    // with the count opened.
    const int first = ws.Count() + 1;
    ConversionContext ctx{m_session.Ui(), &ws, ws.Settings()};
    int opened = 0;
    for (int index : chosen) {
        if (index < 0 || index >= static_cast<int>(m_spintron.size())) continue;
        const SpintronRow& row = m_spintron[static_cast<std::size_t>(index)];
        // Header rows and rows whose text starts with '*' are not opened; indices outside
        // m_spintron are skipped above.
        if (row.Column.empty() || row.Text.starts_with('*')) continue;
        if (OpenSpintronColumn(row.Path, row.Column, ctx)) ++opened;
    }
    FinishOpeningLobes(ws, first, opened);
    return opened;
}

}  // namespace ridgeline
