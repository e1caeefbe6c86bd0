/*
 * Runs a modal dialog that shows a KeyboardEntrySession's table in a two-column GridList beside a
 * GraphControl plotting lift and slope. A single cell edit is written straight into the session's
 * table and redraws the graph. Table-wide commands (insert, delete, mirror, respacing) change the
 * table first, and FillSheet then rebuilds the whole sheet from it. The sheet's current row and
 * the graph's value line follow each other, and m_cursorGuard stops the two handlers from feeding
 * back into one another. OK and Cancel go through the session, and m_closed records that one of
 * them finished, so the destructor calls Close only when neither did.
 */
#include "app/lobes/keyboard_entry_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/frame/ask_file_name.h"
#include "app/lobes/base_circle_box.h"
#include "controls/color_ref.h"
#include "controls/graph_control.h"
#include "controls/grid_list.h"
#include "entry/keyboard_entry_session.h"
#include "util/numbers.h"
#include "util/user_interface.h"
#include "program/app_session.h"
#include "workspace/file_name_request.h"

namespace ridgeline {

namespace {

// Column indices into m_sheet. Sheet row 0 holds the headings, so table rows 1..RowCount map one
// to one onto sheet rows 1..RowCount.
constexpr int kAngleCol = 0;
constexpr int kLiftCol = 1;
constexpr int kHelpTopic = 29;
constexpr std::int32_t kLightRed = 0x0000FF;  // colours 12 and 3 of the standard sixteen
constexpr std::int32_t kCyan = 0x808000;

}  // namespace

// Wraps a session made for a new lobe. Unlike ForLobe, this path has no failure case and never
// returns null.
std::unique_ptr<KeyboardEntryWindow> KeyboardEntryWindow::ForNewLobe(AppSession& session, QWidget* parent) {
    auto entry = std::make_unique<KeyboardEntrySession>(KeyboardEntrySession::ForNewLobe(session.Lobes()));
    return std::unique_ptr<KeyboardEntryWindow>(new KeyboardEntryWindow(session, std::move(entry), parent));
}

// Returns nullptr when no session can be built for row, so a caller must check the result before
// showing the window.
std::unique_ptr<KeyboardEntryWindow> KeyboardEntryWindow::ForLobe(AppSession& session, int row, QWidget* parent) {
    std::optional<KeyboardEntrySession> entry = KeyboardEntrySession::ForLobe(session.Lobes(), row);
    if (!entry) return nullptr;
    return std::unique_ptr<KeyboardEntryWindow>(
        new KeyboardEntryWindow(session, std::make_unique<KeyboardEntrySession>(std::move(*entry)), parent));
}

// m_metric is read once here. The lift column format and the base circle label keep the units that
// were in force when the window opened, even if the setting changes later.
KeyboardEntryWindow::KeyboardEntryWindow(AppSession& session, std::unique_ptr<KeyboardEntrySession> entry, QWidget* parent)
    : QDialog(parent), m_session(session), m_entry(std::move(entry)), m_metric(session.Settings().Measuring.UseMM) {
    setObjectName(QStringLiteral("frmKeyEntry"));
    setWindowTitle(QStringLiteral("Keyboard Entry/Edit"));
    setModal(true);
    auto* split = new QSplitter(this);
    m_sheet = new GridList(split);
    m_sheet->SetCols(2);
    m_sheet->SetCellText(0, kAngleCol, QStringLiteral("Angle"));
    m_sheet->SetCellText(0, kLiftCol, QStringLiteral("Lift"));
    m_sheet->SetColFormat(kAngleCol, QStringLiteral("###0"));
    // Lift is shown with four decimals in millimetres and six in inches.
    m_sheet->SetColFormat(kLiftCol, m_metric ? QStringLiteral("##0.0000") : QStringLiteral("#0.000000"));
    m_sheet->SetColEditable(kLiftCol, true);
    m_sheet->SetColWidth(kAngleCol, 1100);
    m_sheet->SetColWidth(kLiftCol, 1600);
    m_sheet->SetMarkDisplay(false);
    // Enter moves down a row, so lifts can be typed one after another without leaving the
    // keyboard.
    m_sheet->SetEnterAsDownArrow(true);
    m_sheet->setMinimumWidth(260);
    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    auto* buttons = new QGridLayout;
    // Makes one grid button. setAutoDefault(false) stops a focused button from becoming the
    // dialog's default, so pressing Enter in the sheet never presses a button.
    auto button = [&](const QString& text, int r, int c, auto&& slot) {
        auto* b = new QPushButton(text, right);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b, r, c);
        return b;
    };
    button(QStringLiteral("OK"), 0, 0, [this] { accept(); });
    button(QStringLiteral("Cancel"), 0, 1, [this] { reject(); });
    // Emits the lobe index for the details view. For a new lobe it then rewrites this window's
    // base circle box from the session's radius, because the details view edits a box of its own.
    button(QStringLiteral("Details"), 0, 2, [this] {
        emit DetailsRequested(m_entry->LobeIndex());
        // "Details" has a base circle box of its own.
        if (m_entry->IsNewLobe()) m_baseCircle->SetInches(m_entry->BaseCircleRadius());
    });
    button(QStringLiteral("Help"), 0, 3, [this] { emit HelpRequested(kHelpTopic); });
    // Each row command gets the sheet's current row. RowCommand beeps when the table refuses and
    // refills the sheet otherwise.
    button(QStringLiteral("Insert"), 1, 0, [this] { RowCommand([](KeyboardEntrySession& e, int r) { return e.Table().Insert(r); }); });
    button(QStringLiteral("Delete"), 1, 1, [this] { RowCommand([](KeyboardEntrySession& e, int r) { return e.Table().Delete(r); }); });
    button(QStringLiteral("Insert Angle"), 1, 2,
           [this] { RowCommand([](KeyboardEntrySession& e, int r) { return e.Table().InsertAngle(r); }); });
    button(QStringLiteral("Delete Angle"), 1, 3,
           [this] { RowCommand([](KeyboardEntrySession& e, int r) { return e.Table().DeleteAngle(r); }); });
    // true copies the opening side onto the closing side; false copies the reverse.
    button(QStringLiteral("Mirror Open to Close"), 2, 0, [this] { Mirror(true); });
    button(QStringLiteral("Mirror Close to Open"), 2, 1, [this] { Mirror(false); });
    // Un-Zoom is enabled only by a ZoomChanged signal, and it disables itself once used.
    m_unzoom = button(QStringLiteral("Un-Zoom"), 2, 2, [this] {
        m_graph->UnZoom();
        m_unzoom->setEnabled(false);
    });
    m_unzoom->setEnabled(false);
    // Fixed spacing starts on, with the angle column read-only. The toggled handler below changes
    // both.
    m_fixed = new QCheckBox(QStringLiteral("Fixed Angle Spacing"), right);
    m_fixed->setChecked(true);
    buttons->addWidget(m_fixed, 3, 0, 1, 2);
    m_spacingLabel = new QLabel(QStringLiteral("Angle Spacing"), right);
    m_spacing = new QLineEdit(QStringLiteral("1"), right);
    m_spacing->setMaximumWidth(60);
    m_spacing->setValidator(nullptr);
    buttons->addWidget(m_spacingLabel, 3, 2);
    buttons->addWidget(m_spacing, 3, 3);
    m_baseCircle = new BaseCircleBox(session, right);
    auto* baseLabel = new QLabel(QStringLiteral("&Base circle radius (%1)").arg(m_metric ? QStringLiteral("mm") : QStringLiteral("in")), right);
    baseLabel->setBuddy(m_baseCircle);
    buttons->addWidget(baseLabel, 4, 0, 1, 2);
    buttons->addWidget(m_baseCircle, 4, 2);
    // A new lobe takes its radius from this box: once now, and again each time editing of the box
    // finishes. An existing lobe's box only displays the radius and cannot be edited.
    if (m_entry->IsNewLobe()) {
        m_entry->SetBaseCircleRadius(m_baseCircle->Inches());
        connect(m_baseCircle, &QLineEdit::editingFinished, this, [this] { m_entry->SetBaseCircleRadius(m_baseCircle->Inches()); });
    } else {
        // An open lobe keeps its own; "Edit Highlighted Lobe" changes it.
        m_baseCircle->SetInches(m_entry->BaseCircleRadius());
        m_baseCircle->setEnabled(false);
    }
    rightLayout->addLayout(buttons);
    m_graph = new GraphControl(right);
    rightLayout->addWidget(m_graph, 1);
    split->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(split);

    // Lift and velocity scales come from the saved graph settings, converted by ToDisplay. The x
    // axis spans -180 to 180 degrees.
    const GraphSettings& g = session.Settings().Graph;
    m_graph->SetScale(1, QStringLiteral("LIFT"), QStringLiteral("LIFT"), ToDisplay(g.LiftScaleTop), ToDisplay(g.LiftScaleBottom));
    m_graph->SetScale(2, QStringLiteral("VEL"), QStringLiteral("VEL"), ToDisplay(g.VelScaleTop), ToDisplay(g.VelScaleBottom));
    m_graph->SetXScale(1, QStringLiteral("DEG"), -180, 180);
    m_graph->SetScaleChoice(1, 2);
    m_graph->SetTwoScales(true);
    m_graph->SetBackColor(FromColorRef(g.BackgroundColor));
    m_graph->SetGridThreshold(g.GridThreshold);

    // A cell edit stores the cell's value, narrowed to float, at the same row of the session's
    // table, then redraws the graph. Any column other than lift is treated as the angle column.
    connect(m_sheet, &GridList::DataChange, this, [this](int row, int col) {
        const auto value = static_cast<float>(m_sheet->CellValue(row, col));
        if (col == kLiftCol) {
            m_entry->Table().SetLift(row, value);
        } else {
            m_entry->Table().SetAngle(row, value);
        }
        m_graph->Redraw();
    });
    // Rows outside 1..RowCount are ignored, including the heading row 0. The guard is raised
    // around the move so that the LineChange it may raise does not move the sheet back.
    connect(m_sheet, &GridList::RowChange, this, [this](int row) {
        if (row < 1 || row > m_entry->Table().RowCount()) return;
        m_cursorGuard = true;
        m_graph->SetValueLinePos(m_entry->Table().Row(row).Angle);
        m_cursorGuard = false;
    });
    connect(m_graph, &GraphControl::DrawAllGraphs, this, &KeyboardEntryWindow::DrawGraphs);
    // Moving the graph's value line snaps it to the angle of the nearest table row and selects
    // that row in the sheet. The handler does nothing while m_cursorGuard is set, and setting the
    // guard itself keeps its own SetValueLinePos from re-entering it.
    connect(m_graph, &GraphControl::LineChange, this, [this](double, double, double value, double, bool) {
        if (m_cursorGuard) return;
        const int row = m_entry->Table().RowNearestAngle(value);
        m_cursorGuard = true;
        m_graph->SetValueLinePos(m_entry->Table().Row(row).Angle);
        m_sheet->SetRow(row);
        m_sheet->ShowCurrentRow();
        m_cursorGuard = false;
    });
    connect(m_graph, &GraphControl::ZoomChanged, this, [this] { m_unzoom->setEnabled(true); });
    // With fixed spacing on, the spacing box is enabled and the angle column cannot be edited.
    // With it off, the box is disabled, its label changes colour and angles can be typed directly.
    connect(m_fixed, &QCheckBox::toggled, this, [this](bool fixed) {
        m_spacing->setEnabled(fixed);
        QPalette p = m_spacingLabel->palette();
        p.setColor(QPalette::WindowText, fixed ? QColor(Qt::black) : FromColorRef(0x808080));
        m_spacingLabel->setPalette(p);
        m_sheet->SetColEditable(kAngleCol, !fixed);
        m_sheet->SetColFormat(kAngleCol, QStringLiteral("###0.0"));
    });
    // Spacing is applied only when editing of the box finishes; LeaveSpacing handles each possible
    // outcome.
    connect(m_spacing, &QLineEdit::editingFinished, this, &KeyboardEntryWindow::LeaveSpacing);

    resize(1100, 720);
    // The first fill must come after every connect above, so the graph redraw it triggers reaches
    // DrawGraphs. The sheet then opens on the session's opening row.
    FillSheet();
    m_sheet->SetRow(KeyboardEntrySession::kOpeningRow);
    m_sheet->ShowCurrentRow();
}

// Only accept and reject set m_closed, and only after the session has finished. A window destroyed
// any other way still closes its session here.
KeyboardEntryWindow::~KeyboardEntryWindow() {
    // Closing in any way takes a new lobe's placeholder out of the list.
    if (!m_closed) m_entry->Close();
}

int KeyboardEntryWindow::LobeIndex() const { return m_entry->LobeIndex(); }

// Rebuilds every sheet row from the table with redraw held off. The row count is RowCount plus one
// for the heading row, so a 360-row table gives a 361-row sheet. The graph redraw at the end
// reaches DrawGraphs through DrawAllGraphs.
void KeyboardEntryWindow::FillSheet() {
    const KeyboardEntryTable& t = m_entry->Table();
    m_sheet->SetRedraw(false);
    m_sheet->SetRows(t.RowCount() + 1);
    for (int r = 1; r <= t.RowCount(); ++r) {
        m_sheet->SetCellValue(r, kAngleCol, t.Row(r).Angle);
        m_sheet->SetCellValue(r, kLiftCol, t.Row(r).Lift);
    }
    m_sheet->SetRedraw(true);
    m_graph->Redraw();
}

// Runs on the graph's DrawAllGraphs signal. It plots the table's rows as angle-against-lift points
// on scale 1 and the table's slopes on scale 2.
void KeyboardEntryWindow::DrawGraphs() {
    const KeyboardEntryTable& t = m_entry->Table();
    QPolygonF lift;
    for (int r = 1; r <= t.RowCount(); ++r) lift << QPointF(t.Row(r).Angle, t.Row(r).Lift);
    QPolygonF slope;
    for (const KeyEntry& e : t.Slopes()) slope << QPointF(e.Angle, e.Lift);
    m_graph->DrawCurve(lift, FromColorRef(kLightRed), 1);
    m_graph->DrawCurve(slope, FromColorRef(kCyan), 2);
}

// Emits the sheet's DataChange itself, so the same handler as a typed edit stores the value in the
// table and redraws the graph.
void KeyboardEntryWindow::SetLift(int row, double lift) {
    m_sheet->SetCellValue(row, kLiftCol, lift);
    emit m_sheet->DataChange(row, kLiftCol);
}

// A failedRow of zero or less selects no row, and an empty message shows no box, so a caller may
// pass either part alone.
void KeyboardEntryWindow::ShowRefusal(int failedRow, const std::string& message) {
    if (failedRow > 0) {
        m_sheet->SetRow(failedRow);
        m_sheet->ShowCurrentRow();
    }
    if (!message.empty()) m_session.Ui().Message(message, "Ridgeline", MsgIcon::Critical);
}

// The table parses the box text and decides the outcome. Unchanged does nothing; Respaced refills
// the sheet. RefusedRange beeps, puts the table's current spacing back into the box and returns
// focus there. RefusedTable shows the row and message filled into result.
void KeyboardEntryWindow::LeaveSpacing() {
    RespaceResult result;
    switch (m_entry->Table().EnterSpacing(m_spacing->text().toStdString(), result)) {
        case SpacingBoxResult::Unchanged: break;
        case SpacingBoxResult::Respaced: FillSheet(); break;
        case SpacingBoxResult::RefusedRange:
            m_session.Ui().Beep();
            m_spacing->setText(QString::number(m_entry->Table().Spacing()));
            m_spacing->setFocus();
            break;
        case SpacingBoxResult::RefusedTable: ShowRefusal(result.FailedRow, result.Message); break;
    }
}

// command is a captureless lambda converted to a function pointer, and it returns false when the
// table refuses. A refusal leaves the sheet as it was.
void KeyboardEntryWindow::RowCommand(bool (*command)(KeyboardEntrySession&, int)) {
    if (!command(*m_entry, m_sheet->Row())) {
        m_session.Ui().Beep();
        return;
    }
    FillSheet();
}

// The fixed-spacing check box's state is passed to the mirror. A refusal shows the failing row and
// message and leaves the sheet unchanged. On success without fixed spacing, the spacing box is
// reset to the text " 1".
void KeyboardEntryWindow::Mirror(bool openToClose) {
    const bool fixed = m_fixed->isChecked();
    KeyboardEntryTable& t = m_entry->Table();
    const RespaceResult r = openToClose ? t.MirrorOpenToClose(fixed) : t.MirrorCloseToOpen(fixed);
    if (!r.Ok) {
        ShowRefusal(r.FailedRow, r.Message);
        return;
    }
    if (!fixed) m_spacing->setText(QStringLiteral(" 1"));
    FillSheet();
}

// Commits any open cell edit first, so the last typed value reaches the table before Ok, and a new
// lobe's radius is refreshed from the box. Ok may call the ask lambda for a file name. Unless Ok
// reports Closed, the dialog stays open and nothing is stored. On Closed, the NewCamFile that Ok
// may have changed in settings is written back into the session settings.
void KeyboardEntryWindow::accept() {
    if (m_sheet->IsEditing()) m_sheet->CommitEdit();
    if (m_entry->IsNewLobe()) m_entry->SetBaseCircleRadius(m_baseCircle->Inches());
    KeyboardEntrySettings settings;
    settings.NewCamFile = m_session.Settings().Paths.NewCamFile;
    settings.IncrementName = m_session.Settings().Measuring.NameAdvance;
    settings.AutoSave = m_session.Settings().Measuring.AutoSave;
    auto ask = [this](const std::string& proposed) { return AskFileName(this, kFileLobeResults, proposed, m_session.Ui()); };
    if (m_entry->Ok(settings, ask, m_session.Ui()) != KeyboardOkResult::Closed) return;
    m_session.Settings().Paths.NewCamFile = settings.NewCamFile;
    m_closed = true;
    QDialog::accept();
}

// If the session is not yet closed, any open edit is committed and the session's Cancel decides; a
// false return keeps the dialog open. After accept has set m_closed, reject goes straight to
// closing.
void KeyboardEntryWindow::reject() {
    if (!m_closed) {
        if (m_sheet->IsEditing()) m_sheet->CommitEdit();
        if (!m_entry->Cancel(m_session.Ui())) return;
    }
    m_closed = true;
    QDialog::reject();
}

}  // namespace ridgeline
