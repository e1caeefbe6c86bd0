/*
 * Lets the user pick a folder in a directory-only tree and select lobes from a list built out of
 * the lobe files in that folder, then opens them into the session workspace. Choosing a folder
 * rebuilds m_rows and the list through BuildOpenLobesList. Moving the list's current row shows the
 * notes of the file behind that row. Open or a double click passes the sorted selected rows to
 * OpenChosenLobes, refreshes the graph window if anything opened, remembers the folder as the load
 * path and closes the dialog.
 */
#include "app/open_lobes_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/graph_window.h"
#include "controls/grid_list.h"
#include "util/error_trace.h"
#include "workspace/app_session.h"

namespace ridgeline {

namespace {

constexpr std::string_view kModule = "frmOpenLobes";

// The TypeWriter style hint makes Qt fall back to a monospaced font where Courier New is not
// installed.
QFont FixedFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

}  // namespace

OpenLobesDialog::OpenLobesDialog(AppSession& session, GraphWindow* graph, QWidget* parent)
    : QDialog(parent), m_session(session), m_graph(graph) {
    setObjectName(QStringLiteral("frmOpenLobes"));
    setWindowTitle(QStringLiteral("Open Lobes"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_instruction = new QLabel(this);
    layout->addWidget(m_instruction);
    auto* row = new QHBoxLayout;
    m_model = new QFileSystemModel(this);
    // Folders and drives only, without the . and .. entries. The lobe files themselves appear in
    // the list, never in the tree.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QStringLiteral("/"));
    m_tree = new QTreeView(this);
    m_tree->setModel(m_model);
    // Only column 0, the name, stays visible.
    for (int c = 1; c < m_model->columnCount(); ++c) m_tree->hideColumn(c);
    m_tree->header()->hide();
    m_tree->setMinimumWidth(240);
    row->addWidget(m_tree, 2);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstLobes"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setFont(FixedFont());
    m_list->setMinimumWidth(300);
    row->addWidget(m_list, 3);
    layout->addLayout(row, 1);
    m_notes = new QLabel(this);
    m_notes->setFrameShape(QFrame::Box);
    m_notes->setFont(FixedFont());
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

    // Each new current folder in the tree rebuilds the lobe list.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { SetFolder(m_model->filePath(index)); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { ShowNotesOfCurrent(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OpenSelected(); });
    resize(900, 560);

    // Starts in the last load path. It falls back to the session's Lbf folder when that path is
    // empty or no longer exists.
    QString start = QString::fromStdString(session.Settings().Paths.LoadPath);
    if (start.isEmpty() || !QDir(start).exists()) start = QString::fromStdString(session.Folders().Lbf);
    const QModelIndex index = m_model->index(QDir(start).absolutePath());
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    // Fills the list for the start folder directly rather than depending on the tree's selection
    // signal.
    SetFolder(QDir(start).absolutePath());
}

void OpenLobesDialog::SetFolder(const QString& folder) {
    ETracker t(kModule, "FillList");
    m_folder = folder;
    m_instruction->setText(QStringLiteral(">>>>  PLEASE WAIT: READING LOBE LISTS FROM FILES  <<<<"));
    // repaint() draws the wait message at once, because BuildOpenLobesList runs on the window
    // thread and no events are processed until it returns.
    m_instruction->repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // List row i is m_rows[i]. The row numbers later passed to FileOfRow and OpenChosenLobes
    // depend on the two staying index for index.
    m_rows = BuildOpenLobesList(folder.toStdString(), m_session.Lobes());
    QApplication::restoreOverrideCursor();
    m_list->clear();
    for (const OpenLobesRow& r : m_rows) {
        auto* item = new QListWidgetItem(QString::fromLatin1(r.Text.c_str()), m_list);
        // Header rows are shown in bold.
        if (r.Header) {
            QFont bold = FixedFont();
            bold.setBold(true);
            item->setFont(bold);
        }
    }
    // Forgetting the shown file makes the next current row reload its notes, even when it belongs
    // to the same file as before.
    m_shownFile.clear();
    m_notes->clear();
    m_instruction->setText(QStringLiteral("Highlight the lobes to open."));
}

void OpenLobesDialog::ShowNotesOfCurrent() {
    const std::string file = FileOfRow(m_rows, m_list->currentRow());
    // A row with no file (empty string) leaves the notes as they are. Moving between rows of the
    // same file skips re-reading its notes.
    if (file.empty() || file == m_shownFile) return;
    m_shownFile = file;
    m_notes->setText(QString::fromLatin1(NotesOfFile(file).c_str()));
}

void OpenLobesDialog::OpenSelected() {
    ETracker t(kModule, "cmdOpen_Click");
    try {
        std::vector<int> chosen;
        for (const QModelIndex& index : m_list->selectionModel()->selectedRows()) chosen.push_back(index.row());
        // selectedRows need not come in list order, so the rows are sorted ascending.
        std::sort(chosen.begin(), chosen.end());
        Workspace& ws = m_session.Lobes();
        // Only when at least one lobe opened and a graph window exists is the tests list rebound.
        // Its column widths are recorded first, graph refresh is held meanwhile, and the
        // highlighted row and reference lobe are restored.
        if (OpenChosenLobes(ws, m_rows, chosen) > 0 && m_graph) {
            m_graph->RecordTestsListColWidths();
            m_graph->GraphRefreshHold(true);
            m_graph->ReBindlstTests();
            m_graph->TestsList()->SetRow(ws.Highlighted());
            m_graph->GraphRefreshHold(false);
            m_graph->SetRefLobe(ws.Reference());
        }
        // The folder is remembered even when nothing was opened. An exception thrown earlier skips
        // this line.
        m_session.Settings().Paths.LoadPath = m_folder.toStdString();
    } catch (...) {
        // Any exception is reported, and the dialog still closes below.
        EStackTrace::Global().Report(kModule, "cmdOpen_Click", m_session.Ui());
    }
    accept();
}

}  // namespace ridgeline
