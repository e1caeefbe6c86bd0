/*
 * Builds the Save As dialog for one lobe data file. The constructor reads the old file's lobes
 * into m_lobes and lists their ids under a header row, one grid row per lobe. Select All and Clear
 * All set the tag on each lobe row. Copy Lobes turns the tags into one chosen flag per lobe, in
 * m_lobes order, and hands them with both paths to the core copy. It then rebinds the graph
 * window's test list and accepts the dialog.
 */
#include "app/lobes/lobe_save_as_picker.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/graph/graph_window.h"
#include "controls/grid_list.h"
#include "util/user_interface.h"
#include "program/app_session.h"

namespace ridgeline {

LobeSaveAsPicker::LobeSaveAsPicker(AppSession& session, GraphWindow* graph, const QString& oldPath, const QString& newPath,
                                   QWidget* parent)
    : QDialog(parent), m_session(session), m_graph(graph), m_oldPath(oldPath.toStdString()), m_newPath(newPath.toStdString()) {
    setObjectName(QStringLiteral("frmLobeSaveAs"));
    setWindowTitle(QStringLiteral("Save As"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_info = new QLabel(QStringLiteral("Save\n\n%1\n\nas\n\n%2").arg(oldPath, newPath), this);
    m_info->setWordWrap(true);
    layout->addWidget(m_info);
    layout->addWidget(new QLabel(QStringLiteral("Select Lobes to Copy to New File"), this));
    m_list = new GridList(this);
    m_list->SetCols(2);
    m_list->SetTagColumn(0);
    m_list->SetTagOnClick(true);
    m_list->SetMarkDisplay(false);
    m_list->SetMoveableColumns(false);
    m_list->SetColWidth(0, 300);
    m_list->SetColWidth(1, 1560);
    m_list->SetCellText(0, 1, QStringLiteral("Lobe"));
    m_list->setMinimumSize(260, 240);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* all = buttons->addButton(QStringLiteral("Select All"), QDialogButtonBox::ActionRole);
    QPushButton* none = buttons->addButton(QStringLiteral("Clear All"), QDialogButtonBox::ActionRole);
    QPushButton* copy = buttons->addButton(QStringLiteral("Copy Lobes"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(all, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { SelectAll(false); });
    connect(copy, &QPushButton::clicked, this, &LobeSaveAsPicker::CopyLobes);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // When the read fails the constructor stops here with only the header row, so callers check
    // Loaded() before showing the dialog.
    m_loaded = ReadSaveAsLobes(m_oldPath, m_lobes);
    if (!m_loaded) {
        session.Ui().Message("An error occurred while trying to read lobe information from the file\r" + m_newPath, "Warning",
                             MsgIcon::Warning);
        return;
    }
    // One row more than lobes for header row 0; lobe i goes in row i + 1, e.g. 3 lobes fill rows 1
    // to 3.
    m_list->SetRows(static_cast<int>(m_lobes.size()) + 1);
    for (std::size_t i = 0; i < m_lobes.size(); ++i) {
        m_list->SetCellText(static_cast<int>(i) + 1, 1, QString::fromStdString(m_lobes[i].Id));
    }
}

void LobeSaveAsPicker::SelectAll(bool state) {
    // Starting at 1 keeps the header row untagged.
    for (int r = 1; r < m_list->Rows(); ++r) m_list->SetRowTagged(r, state);
}

void LobeSaveAsPicker::CopyLobes() {
    std::vector<bool> chosen;
    // chosen[k] belongs to m_lobes[k], because row k + 1 was filled from lobe k; the copy relies
    // on the two vectors lining up.
    for (int r = 1; r < m_list->Rows(); ++r) chosen.push_back(m_list->RowTagged(r));
    CopyLobesToNewFile(m_session.Lobes(), m_oldPath, m_newPath, m_lobes, chosen, m_session.Ui());
    // m_graph may be null; the rebind only runs when there is a graph window to refresh.
    if (m_graph) m_graph->ReBindlstTests();
    accept();
}

}  // namespace ridgeline
