/*
 * Shows a copy of the graph window's lobe list so rows can be picked, with one dialog serving
 * several modes: closing lobes, choosing two for an open/close report, four kinds of export, and
 * reordering. Clicks tag rows through TagRow. In the reorder modes, a first click picks the lobe
 * to move and a second picks its new place; each pair is applied to m_order and the list is
 * redrawn from saved row texts. accept then acts on the tagged rows or on the order, according to
 * the mode, and closes the dialog.
 */
#include "app/lobes/lobe_picker.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/frame/file_name_dialog.h"
#include "app/frame/latin_text.h"
#include "app/graph/graph_window.h"
#include "app/graph/lobe_list_copy.h"
#include "controls/grid_list.h"
#include "util/error_trace.h"
#include "util/user_interface.h"
#include "program/app_session.h"
#include "convert/lobe_exports.h"
#include "workspace/lobe_order.h"

namespace ridgeline {

namespace {

// Module name passed to ETracker and to the stack trace report.
constexpr std::string_view kModule = "frmUnloadLobes";
constexpr int kFirstColTwips = 200;

struct ModeTexts {
    const char* caption;
    const char* instruction;
    const char* ok;
};

// Gives each mode its window caption, instruction and OK button text. A mode not listed gets empty
// texts and "OK".
ModeTexts TextsOf(LobePicker::Mode mode) {
    switch (mode) {
        case LobePicker::kClose: return {"Close (Unload) Lobes", "SELECT LOBES TO REMOVE FROM LIST", "REMOVE LOBES"};
        case LobePicker::kOpenCloseReport: return {"Pick Files for Open / Close Report", "SELECT 2 LOBES FOR THIS REPORT", "OK"};
        case LobePicker::kReorder: return {"Re-Order List", "SELECT LOBE TO MOVE", "OK"};
        case LobePicker::kReorderTarget: return {"Re-Order List", "SELECT NEW LOCATION FOR LOBE", "OK"};
        case LobePicker::kExportDrDr: return {"Export Lobes to Doctor Doctor File", "SELECT 1 or 2 LOBES TO EXPORT", "OK"};
        case LobePicker::kExportS96: return {"Export Lobes to S96 Files", "SELECT LOBES TO EXPORT", "OK"};
        case LobePicker::kExportValveMotion: return {"Export Lobes to 4stHEAD cam motion files", "SELECT LOBES TO EXPORT", "OK"};
        case LobePicker::kExportCamMotion:
            return {"Export Lobes to 4stHEAD Follower motion files", "SELECT LOBES TO EXPORT", "OK"};
    }
    return {"", "", "OK"};
}

}  // namespace

// m_rowTexts snapshots the cell texts of each data row, skipping the heading row 0, so ShowOrder
// can redraw rows in any order. m_order starts as the identity over the data rows.
LobePicker::LobePicker(AppSession& session, GraphWindow* graph, Mode mode, QWidget* parent)
    : QDialog(parent), m_session(session), m_graph(graph), m_mode(mode) {
    setObjectName(QStringLiteral("frmUnloadLobes"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_instruction = new QLabel(this);
    QFont bold = m_instruction->font();
    bold.setBold(true);
    bold.setPointSize(11);
    m_instruction->setFont(bold);
    layout->addWidget(m_instruction);
    m_list = new GridList(this);
    m_list->setObjectName(QStringLiteral("lstLobes"));
    CopyLobeList(*graph->TestsList(), *m_list, kFirstColTwips);
    m_list->SetTagOnClick(true);
    m_list->SetMarkDisplay(false);
    m_list->setMinimumSize(520, 260);
    layout->addWidget(m_list);
    for (int r = 1; r < m_list->Rows(); ++r) {
        QStringList texts;
        for (int c = 0; c < m_list->Cols(); ++c) texts << m_list->CellText(r, c);
        m_rowTexts.push_back(texts);
    }
    m_order = IdentityOrder(m_list->Rows() - 1);
    connect(m_list, &GridList::TagChange, this, [this](int row, bool state) { TagRow(row, state); });

    // Only S96 export has the max-lift check box. It starts from the settings, and accept writes
    // it back.
    if (mode == kExportS96) {
        m_at198 = new QCheckBox(QStringLiteral("Place max lift at line 198"), this);
        m_at198->setChecked(session.Settings().Conversion.S96At198);
        layout->addWidget(m_at198);
        m_list->setMinimumHeight(210);  // 3150 twips
    }
    auto* buttons = new QDialogButtonBox(this);
    // The OK text is left empty here; SetMode sets it.
    m_ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &LobePicker::accept);
    // Cancel goes straight to QDialog::reject, so no mode's action runs.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    SetMode(mode);
    m_list->setFocus();
}

void LobePicker::SetMode(Mode mode) {
    m_mode = mode;
    const ModeTexts t = TextsOf(mode);
    setWindowTitle(QString::fromLatin1(t.caption));
    m_instruction->setText(QString::fromLatin1(t.instruction));
    m_ok->setText(QString::fromLatin1(t.ok));
}

// Returns the 1-based sheet rows that are tagged, in ascending order.
std::vector<int> LobePicker::TaggedRows() const {
    std::vector<int> rows;
    for (int r = 1; r < m_list->Rows(); ++r) {
        if (m_list->RowTagged(r)) rows.push_back(r);
    }
    return rows;
}

// Sheet row r shows the saved texts of original row m_order[r-1], since m_order holds 1-based
// rows. For example, m_order {2,1,3} puts original row 2 at the top. All tags are cleared.
void LobePicker::ShowOrder() {
    m_list->SetRedraw(false);
    for (int r = 1; r < m_list->Rows(); ++r) {
        const QStringList& texts = m_rowTexts[static_cast<std::size_t>(m_order[static_cast<std::size_t>(r - 1)] - 1)];
        for (int c = 0; c < m_list->Cols() && c < texts.size(); ++c) m_list->SetCellText(r, c, texts.at(c));
        m_list->SetRowTagged(r, false);
    }
    m_list->SetRedraw(true);
}

// The export keeps the folder it wrote to in the settings.
QString LobePicker::ExportDoneText(int written) const {
    // Picks the folder by mode: the DrDr path, the S96 path, or the 4stHEAD path for both motion
    // exports.
    const PathSettings& paths = m_session.Settings().Paths;
    const std::string& folder = m_mode == kExportDrDr ? paths.DrDrPath : m_mode == kExportS96 ? paths.S96Path : paths.FourStHeadPath;
    return QStringLiteral("%1: %2 file(s) written to %3")
        .arg(windowTitle())
        .arg(written)
        .arg(QDir::toNativeSeparators(PathText(folder)));
}

// Rows outside 1..Rows()-1 are ignored. In kReorder, the clicked row becomes m_moving and the mode
// switches to choosing a target. In kReorderTarget, that entry moves to the clicked row, ShowOrder
// clears the tags and the mode returns to kReorder. In other modes the row is only tagged.
void LobePicker::TagRow(int row, bool state) {
    if (row < 1 || row >= m_list->Rows()) return;
    m_list->SetRowTagged(row, state);
    if (m_mode == kReorder) {
        m_moving = row;
        SetMode(kReorderTarget);
    } else if (m_mode == kReorderTarget) {
        MoveOrderEntry(m_order, m_moving, row);
        ShowOrder();
        SetMode(kReorder);
    }
}

// Any exception is reported, and the dialog is still accepted below.
void LobePicker::accept() {
    ETracker t(kModule, "cmdOK_Click");
    try {
        Workspace& ws = m_session.Lobes();
        switch (m_mode) {
            case kClose: {
                const std::vector<int> rows = TaggedRows();
                if (!rows.empty()) {
                    // Column widths are recorded before the rows close. Refresh is held while the
                    // selection moves to the highlighted lobe, or to row 0 when no lobes remain.
                    // The reference lobe is set again only if it is still a valid row.
                    m_graph->RecordTestsListColWidths();
                    ws.CloseRows(rows);
                    m_graph->GraphRefreshHold(true);
                    m_graph->TestsList()->SetRow(ws.Count() > 0 ? ws.Highlighted() : 0);
                    m_graph->GraphRefreshHold(false);
                    m_graph->ReBindlstTests();
                    if (ws.IsValidRow(ws.Reference())) m_graph->SetRefLobe(ws.Reference());
                    m_graph->Graph()->Redraw();
                }
                break;
            }
            case kOpenCloseReport:
                // Stores the request for the caller to read, then hides the dialog.
                m_report = OpenCloseRequest(ws.Lobes(), TaggedRows());
                hide();
                break;
            case kExportDrDr:
            case kExportS96:
            case kExportValveMotion:
            case kExportCamMotion: {
                if (m_at198) m_session.Settings().Conversion.S96At198 = m_at198->isChecked();
                // The table is indexed by the mode's offset from kExportDrDr, so the four export
                // modes must stay adjacent in Mode and in this order.
                static constexpr LobeExportKind kKinds[] = {LobeExportKind::DrDr, LobeExportKind::S96,
                                                            LobeExportKind::ValveMotion, LobeExportKind::CamMotion};
                // The dialog is hidden before the export runs. The export's file chooser is
                // parented to this dialog's parent.
                hide();
                const int written = ExportLobes(kKinds[m_mode - kExportDrDr], ws, TaggedRows(), m_session.Settings(),
                                                FileNameDialog::Chooser(parentWidget()), m_session.Ui());
                // m_done is set only when at least one file was written.
                if (written > 0) m_done = ExportDoneText(written);
                break;
            }
            case kReorder:
            case kReorderTarget:
                // The current order is applied in either reorder state, even between the two
                // clicks of a move.
                ws.Reorder(m_order);
                m_graph->ReBindlstTests();
                if (ws.IsValidRow(ws.Reference())) m_graph->SetRefLobe(ws.Reference());
                m_graph->Graph()->Redraw();
                break;
        }
    } catch (...) {
        EStackTrace::Global().Report(kModule, "cmdOK_Click", m_session.Ui());
    }
    // Reached in every mode, including after an exception has been reported.
    QDialog::accept();
}

}  // namespace ridgeline
