/*
 * Copies the graph window's test list into its own grid and appends an editable letter column,
 * filled from the workspace lobes' current mate letters. MATE LOBES commits any open cell edit,
 * collects the trimmed letters row by row and passes them to ApplyMateLetters. A non-empty
 * returned warning is shown in red and keeps the dialog open; an empty one accepts it.
 */
#include "app/lobes/mate_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/graph/graph_window.h"
#include "app/graph/lobe_list_copy.h"
#include "controls/grid_list.h"
#include "lobe/deviation.h"
#include "program/app_session.h"

namespace ridgeline {

MateDialog::MateDialog(AppSession& session, GraphWindow* graph, QWidget* parent) : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("frmMate"));
    setWindowTitle(QStringLiteral("Mate Lobes"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_list = new GridList(this);
    m_list->setObjectName(QStringLiteral("lstMates"));
    const GridList& tests = *graph->TestsList();
    CopyLobeList(tests, *m_list, 0, 1);
    // The letter column comes right after the copied columns, e.g. a test list of 5 columns puts
    // it at index 5.
    m_letterCol = tests.Cols();
    m_list->SetCellText(0, m_letterCol, QStringLiteral("Mate"));
    m_list->SetColWidth(m_letterCol, 600);
    m_list->SetColEditable(m_letterCol, true);
    m_list->SetMarkDisplay(false);
    m_list->SetEnterAsDownArrow(true);
    const std::vector<std::string> letters = MateLetters(session.Lobes().Lobes());
    // Stops when either the letters or the lobe rows run out, so a longer letter list never writes
    // past the grid.
    for (std::size_t i = 0; i < letters.size() && static_cast<int>(i) + 1 < m_list->Rows(); ++i) {
        m_list->SetCellText(static_cast<int>(i) + 1, m_letterCol, QString::fromLatin1(letters[i].c_str()));
    }
    const int row = tests.Row();
    // Starts on the row selected in the test list, or on row 1 when that row is the header or out
    // of range.
    m_list->SetRow(row >= 1 && row < m_list->Rows() ? row : 1);
    m_list->SetCol(m_letterCol);
    m_list->setMinimumSize(560, 260);
    layout->addWidget(m_list);
    m_warning = new QLabel(this);
    QPalette p = m_warning->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    m_warning->setPalette(p);
    layout->addWidget(m_warning);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* mate = buttons->addButton(QStringLiteral("MATE   LOBES"), QDialogButtonBox::AcceptRole);
    // Not auto-default, so focus on the button does not make it the default; Enter in the grid is
    // meant to move down a row.
    mate->setAutoDefault(false);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(mate, &QPushButton::clicked, this, [this] {
        if (MateLobes()) QDialog::accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_list->setFocus();
}

bool MateDialog::MateLobes() {
    // Without the commit, a letter still being typed would not be in CellText and would be lost.
    if (m_list->IsEditing()) m_list->CommitEdit();
    std::vector<std::string> letters;
    for (int r = 1; r < m_list->Rows(); ++r) letters.push_back(m_list->CellText(r, m_letterCol).trimmed().toStdString());
    const std::string warning = ApplyMateLetters(m_session.Lobes().Lobes(), letters, &m_session.Ui());
    if (!warning.empty()) {
        m_warning->setText(QString::fromStdString(warning));
        m_list->setFocus();
        return false;
    }
    return true;
}

}  // namespace ridgeline
