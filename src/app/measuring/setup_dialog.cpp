/*
 * Builds the five-tab measurement-setup dialog on a form object, m_form, made from the session's
 * setup and valve train, and keeps the widgets and the form in step. AddBox registers each line
 * edit under a (SetupBox, index) key. Leaving a box sends its text through m_form.Enter, and
 * FillGeneral writes the form's texts back while m_filling is set. Switching tabs calls LeavePage
 * on the old page; on the camshaft pages this first takes the shafts back from the lobe diagrams.
 * OK commits the focused box, leaves the page and lets m_form.Ok decide whether to save or keep
 * editing. Only a save copies the form into the session.
 */
#include "app/measuring/setup_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/frame/enter_moves_on.h"
#include "app/frame/file_name_dialog.h"
#include "app/frame/latin_text.h"
#include "lobemap/lobe_map_control.h"
#include "util/error_trace.h"
#include "util/user_interface.h"
#include "program/app_session.h"
#include "workspace/file_name_request.h"

namespace ridgeline {

namespace {

// Module name passed to every ETracker and to the stack-trace report.
constexpr const char* kModule = "frmMSetup";
// The dialog's largest size: 9150 by 7100 twips.
constexpr int kMaxWidthPx = 9150 / 15;
constexpr int kMaxHeightPx = 7100 / 15;
// Captions for the six valve rows. The index e (0 to 5) also selects the Lash, RockerRatio and
// BoreAngleIndex boxes of that row.
const char* const kRowNames[] = {"Lobe A Intake",  "Lobe A Exhaust", "Lobe B Intake",
                                 "Lobe B Exhaust", "Lobe C Intake",  "Lobe C Exhaust"};

// Each page is wrapped so that a small screen can scroll it. SizeFor later relies on each tab
// being a QScrollArea to reach the page inside.
QWidget* Scrolled(QWidget* page) {
    auto* area = new QScrollArea;
    area->setWidget(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

// All radios created with the same parent are mutually exclusive under Qt's auto-exclusive rule,
// which makes each group a single choice.
QRadioButton* Radio(const char* text, QWidget* parent, QLayout* layout) {
    auto* r = new QRadioButton(QString::fromLatin1(text), parent);
    layout->addWidget(r);
    return r;
}

}  // namespace

SetupDialog::SetupDialog(AppSession& session, std::function<bool()> measuringOpen, QWidget* parent)
    : QDialog(parent),
      m_session(session),
      m_measuringOpen(std::move(measuringOpen)),
      m_form(session.Setup(), session.SetupValveTrain()) {
    setWindowTitle(Latin(kSetupDialogTitle));
    setModal(true);
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(Scrolled(BuildGeneralPage()), QStringLiteral("General"));
    // The argument is the first shaft on the page. Pages 2 and 3 therefore hold shafts 1–2 and
    // 3–4, which is the same split FlipShaft and TakeShaftsBack use.
    m_tabs->addTab(Scrolled(BuildCamshaftPage(1)), QStringLiteral("Camshafts A"));
    m_tabs->addTab(Scrolled(BuildCamshaftPage(3)), QStringLiteral("Camshafts B"));
    m_tabs->addTab(Scrolled(BuildEngineMapPage()), QStringLiteral("Engine Map"));
    m_tabs->addTab(Scrolled(BuildValveTrainPage()), QStringLiteral("Valve Train Adjustment"));
    // Watching the tab strip lets a focus move onto it reset the diagrams' tab direction and
    // disable Flip (see eventFilter).
    m_tabs->tabBar()->installEventFilter(this);
    EnterMovesOn::Install(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    BuildButtons();

    // The General page is filled first; its enables depend on the values just shown.
    FillGeneral();
    ApplyGeneralEnables();
    for (int shaft = 1; shaft <= 4; ++shaft) {
        // The diagrams come back as the dialog left them (blink delay, flip, highlight); what the
        // dialog needs of them (edit mode, a steady highlight) it sets after that.
        Diagram(shaft)->ReadProperties(m_session.Store(), DiagramPropertiesKey(shaft));
        // Each diagram edits the form's copy of its shaft. The session only sees the changes after
        // TakeShaftsBack and a saving OK.
        Diagram(shaft)->BindShaft(m_form.Setup().Shaft(shaft));
        Diagram(shaft)->SetEditLobes(true);
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, &SetupDialog::SwitchPage);
    // Called directly because currentChanged only fires on later changes, so the first page would
    // otherwise not be filled.
    SwitchPage(m_tabs->currentIndex());

    const QRect screen =
        QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect();
    const QSize size = SizeFor(screen);
    resize(size);
    // With no primary screen the rect is invalid: SizeFor returns the size without a screen cap
    // and the dialog keeps its default position.
    if (screen.isValid()) move(screen.center() - QPoint(size.width() / 2, size.height() / 2));
}

QSize SetupDialog::SizeFor(const QRect& available) const {
    QSize content;
    // Only the General (tab 0) and Valve Train Adjustment (tab 4) pages are measured; the largest
    // hint of the two wins.
    for (int page : {0, 4}) {
        if (auto* area = qobject_cast<QScrollArea*>(m_tabs->widget(page)); area && area->widget()) {
            content = content.expandedTo(area->widget()->sizeHint());
        }
    }
    // Around the page: the tab bar and frame, the button row and the dialog's margins.
    const int frameW = 2 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin) + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 24;
    const int frameH = m_tabs->tabBar()->sizeHint().height() + m_ok->sizeHint().height() +
                       3 * style()->pixelMetric(QStyle::PM_LayoutTopMargin) + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 24;
    // Each side takes the larger of the constant and content plus frame. Example: content 500×400
    // with frame 60×90 gives 560×490 against 610×473, so 610×490, which is then capped by the
    // available screen area.
    QSize size(std::max(kMaxWidthPx, content.width() + frameW), std::max(kMaxHeightPx, content.height() + frameH));
    if (available.isValid()) size = size.boundedTo(available.size());
    return size;
}

void SetupDialog::BuildButtons() {
    auto* row = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_help = new QPushButton(QStringLiteral("Help"), this);
    m_flip = new QPushButton(QStringLiteral("Flip Shaft"), this);
    m_library = new QPushButton(QStringLiteral("Load Valve Train from Library"), this);
    for (QPushButton* b : {m_ok, m_cancel, m_help, m_flip, m_library}) {
        // Auto-default is off on every button so that a focused button does not take Enter; only
        // OK is made the default below.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch(1);
    m_ok->setDefault(true);
    // Focus arriving on OK or Cancel is caught in eventFilter, which disables Flip.
    m_ok->installEventFilter(this);
    m_cancel->installEventFilter(this);
    connect(m_ok, &QPushButton::clicked, this, &SetupDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &SetupDialog::reject);
    connect(m_help, &QPushButton::clicked, this, [this] { emit HelpRequested(kHelpTopic); });
    connect(m_flip, &QPushButton::clicked, this, &SetupDialog::FlipShaft);
    connect(m_library, &QPushButton::clicked, this, &SetupDialog::LoadFromLibrary);
    // layout() is the QVBoxLayout the constructor created, so BuildButtons must run after that
    // layout exists.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

// ---- "General" ------------------------------------------------------------------------------------

QWidget* SetupDialog::BuildGeneralPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* description = new QGroupBox(QStringLiteral("Description"), page);
    auto* descLayout = new QHBoxLayout(description);
    descLayout->addWidget(AddBox(SetupBox::Name, 0, description));
    Box(SetupBox::Name)->setMaxLength(30);
    grid->addWidget(description, 0, 0, 1, 2);
    grid->addWidget(BuildTestLocationGroup(), 1, 0);
    grid->addWidget(BuildEngineGroup(), 1, 1);
    grid->addWidget(BuildSensorGroups(), 2, 0);
    grid->addWidget(BuildValvesGroup(), 2, 1);
    grid->addWidget(BuildValveRowsGroup(true), 3, 0);
    grid->addWidget(BuildValveRowsGroup(false), 3, 1);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* SetupDialog::BuildTestLocationGroup() {
    auto* group = new QGroupBox(QStringLiteral("Test Location"));
    auto* layout = new QGridLayout(group);
    m_engine = new QRadioButton(QStringLiteral("Engine"), group);
    m_stand = new QRadioButton(QStringLiteral("Test Stand"), group);
    m_tdcOffset = new QCheckBox(QStringLiteral("Use TDC Offset"), group);
    m_camAdvanceLabel = new QLabel(group);
    layout->addWidget(m_engine, 0, 0);
    layout->addWidget(m_stand, 1, 0);
    layout->addWidget(m_tdcOffset, 2, 0);
    layout->addWidget(m_camAdvanceLabel, 0, 1);
    layout->addWidget(AddBox(SetupBox::CamAdvance, 0, group), 1, 1);
    // Clicks that arrive while widgets are being refilled are ignored. After the form switches
    // location it may change other values, so the whole page is refilled and its enables are
    // reapplied.
    auto choose = [this](bool engine) {
        if (m_filling) return;
        m_form.ChooseEngine(engine);
        FillGeneral();
        ApplyGeneralEnables();
    };
    connect(m_engine, &QRadioButton::clicked, this, [choose] { choose(true); });
    connect(m_stand, &QRadioButton::clicked, this, [choose] { choose(false); });
    connect(m_tdcOffset, &QCheckBox::clicked, this, [this](bool on) {
        m_form.SetTdcOffset(on);
        FillGeneral();
        ApplyGeneralEnables();
    });
    return group;
}

QWidget* SetupDialog::BuildEngineGroup() {
    auto* group = new QGroupBox(QStringLiteral("Engine"));
    auto* layout = new QGridLayout(group);
    m_inline = new QRadioButton(QStringLiteral("Inline"), group);
    m_vBlock = new QRadioButton(QStringLiteral("V Block"), group);
    layout->addWidget(m_inline, 0, 0);
    layout->addWidget(m_vBlock, 0, 1);
    const std::pair<const char*, SetupBox> rows[] = {{"Number of Camshafts", SetupBox::CamCount},
                                                     {"Number of Cylinders", SetupBox::CylinderCount},
                                                     {"Piston Included Angle", SetupBox::PistonAngle}};
    int r = 1;
    for (const auto& [caption, box] : rows) {
        auto* label = new QLabel(QString::fromLatin1(caption), group);
        layout->addWidget(label, r, 0);
        layout->addWidget(AddBox(box, 0, group), r++, 1);
        // The piston-angle label is kept so ApplyGeneralEnables can grey it together with its box.
        if (box == SetupBox::PistonAngle) m_pistonAngleLabel = label;
    }
    m_reverseRotation = new QCheckBox(QStringLiteral("Reverse Rotation"), group);
    layout->addWidget(m_reverseRotation, r, 0, 1, 2);
    connect(m_inline, &QRadioButton::clicked, this, [this] {
        m_form.SetVBlock(false);
        ApplyGeneralEnables();
    });
    connect(m_vBlock, &QRadioButton::clicked, this, [this] {
        m_form.SetVBlock(true);
        ApplyGeneralEnables();
    });
    connect(m_reverseRotation, &QCheckBox::clicked, this, [this](bool on) { m_form.SetReverseRotation(on); });
    return group;
}

QWidget* SetupDialog::BuildSensorGroups() {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* rotary = new QGroupBox(QStringLiteral("Rotary Sensor"), box);
    auto* rotaryLayout = new QVBoxLayout(rotary);
    m_onCamshaft = Radio("Camshaft", rotary, rotaryLayout);
    m_onCrank = Radio("Crankshaft", rotary, rotaryLayout);
    auto* linear = new QGroupBox(QStringLiteral("Linear Sensor"), box);
    auto* linearLayout = new QVBoxLayout(linear);
    m_onValve = Radio("Valve", linear, linearLayout);
    m_onFollower = Radio("Follower", linear, linearLayout);
    m_reverseMotion = new QCheckBox(QStringLiteral("Reverse Motion"), linear);
    linearLayout->addWidget(m_reverseMotion);
    layout->addWidget(rotary);
    layout->addWidget(linear);
    // Only the crank and valve radios are connected. toggled fires on both checking and
    // unchecking, so choosing the partner radio reaches the form through these handlers as well.
    connect(m_onCrank, &QRadioButton::toggled, this, [this](bool on) { m_form.SetRotaryOnCrank(on); });
    connect(m_onValve, &QRadioButton::toggled, this, [this](bool on) { m_form.SetLinearOnValve(on); });
    connect(m_reverseMotion, &QCheckBox::clicked, this, [this](bool on) { m_form.SetReverseMotion(on); });
    return box;
}

QWidget* SetupDialog::BuildValvesGroup() {
    auto* valves = new QGroupBox(QStringLiteral("Valves Per Cylinder"));
    auto* valveLayout = new QGridLayout(valves);
    valveLayout->addWidget(new QLabel(QStringLiteral("Intake"), valves), 0, 0);
    valveLayout->addWidget(AddBox(SetupBox::IntakeValves, 0, valves), 0, 1);
    valveLayout->addWidget(new QLabel(QStringLiteral("Exhaust"), valves), 1, 0);
    valveLayout->addWidget(AddBox(SetupBox::ExhaustValves, 0, valves), 1, 1);
    return valves;
}

// `bore`: "Follower Bore vs. Piston Bore Angles" (left and right bank), else "Lash and Rocker Ratio".
QWidget* SetupDialog::BuildValveRowsGroup(bool bore) {
    auto* group = new QGroupBox(bore ? QStringLiteral("Follower Bore vs. Piston Bore Angles")
                                     : QStringLiteral("Lash and Rocker Ratio"));
    auto* layout = new QGridLayout(group);
    layout->addWidget(new QLabel(bore ? QStringLiteral("Left Bank") : QStringLiteral("Lash"), group), 0, 1);
    layout->addWidget(new QLabel(bore ? QStringLiteral("Right Bank") : QStringLiteral("Rocker Ratio"), group),
                      0, 2);
    // Six rows. On the bore group each row has two boxes, the left and right bank, told apart by
    // BoreAngleIndex(e, side).
    for (int e = 0; e < 6; ++e) {
        layout->addWidget(new QLabel(QString::fromLatin1(kRowNames[e]), group), e + 1, 0);
        if (bore) {
            layout->addWidget(AddBox(SetupBox::BoreAngle, BoreAngleIndex(e, 0), group), e + 1, 1);
            layout->addWidget(AddBox(SetupBox::BoreAngle, BoreAngleIndex(e, 1), group), e + 1, 2);
        } else {
            layout->addWidget(AddBox(SetupBox::Lash, e, group), e + 1, 1);
            layout->addWidget(AddBox(SetupBox::RockerRatio, e, group), e + 1, 2);
        }
    }
    return group;
}

// Boxes of other pages (firing order, cylinder map, crank angle, pivot offset angle) are
// registered in m_boxes too and are skipped here.
void SetupDialog::FillGeneral() {
    // While m_filling is set, CommitBox and the test-location handler return at once, so rewriting
    // the widgets does not feed back into the form.
    m_filling = true;
    const MeasurementSetup& s = m_form.Setup();
    for (const auto& [edit, key] : m_boxes) {
        if (key.first == SetupBox::FiringOrder || key.first == SetupBox::CylinderMap ||
            key.first == SetupBox::CrankAngle || key.first == SetupBox::PivotOffsetAngle)
            continue;
        edit->setText(Latin(m_form.Text(key.first, key.second)));
    }
    (m_form.IsEngine() ? m_engine : m_stand)->setChecked(true);
    m_tdcOffset->setChecked(m_form.UsesTdcOffset());
    (s.VBlock ? m_vBlock : m_inline)->setChecked(true);
    // Reverse Rotation and Reverse Motion each show one bit of MotionFlags; their clicks change
    // the bit through m_form, not here.
    m_reverseRotation->setChecked((s.MotionFlags & 0x0100) != 0);
    (s.RotaryOnCrank != 0 ? m_onCrank : m_onCamshaft)->setChecked(true);
    (s.LinearOnValve ? m_onValve : m_onFollower)->setChecked(true);
    m_reverseMotion->setChecked((s.MotionFlags & 0x0001) != 0);
    m_filling = false;
}

void SetupDialog::ApplyGeneralEnables() {
    // The form decides which widgets are enabled; this method only applies its answer to labels
    // and boxes.
    const GeneralEnables en = m_form.Enables();
    m_pistonAngleLabel->setEnabled(en.PistonAngle);
    Box(SetupBox::PistonAngle)->setEnabled(en.PistonAngle);
    m_reverseRotation->setEnabled(en.ReverseRotation);
    m_camAdvanceLabel->setText(Latin(en.CamAdvanceLabel));
    Box(SetupBox::CamAdvance)->setEnabled(en.CamAdvance);
    for (int e = 0; e < 6; ++e) {
        const auto i = static_cast<std::size_t>(e);
        // A valve row's lash and rocker-ratio boxes share one enable flag.
        Box(SetupBox::Lash, e)->setEnabled(en.LashRow[i]);
        Box(SetupBox::RockerRatio, e)->setEnabled(en.LashRow[i]);
        Box(SetupBox::BoreAngle, BoreAngleIndex(e, 0))->setEnabled(en.BoreLeft[i]);
        Box(SetupBox::BoreAngle, BoreAngleIndex(e, 1))->setEnabled(en.BoreRight[i]);
    }
}

// ---- Boxes ------------------------------------------------------------------------------------------

QLineEdit* SetupDialog::AddBox(SetupBox box, int index, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    // Two maps are kept in step: widget to key for CommitBox and the focus filter, and key to
    // widget for Box().
    m_boxes[edit] = {box, index};
    m_boxByKey[{box, index}] = edit;
    // Only Name and FiringOrder are left free to grow wider than 80 pixels.
    if (box != SetupBox::Name && box != SetupBox::FiringOrder) edit->setMaximumWidth(80);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] { CommitBox(edit); });
    return edit;
}

QLineEdit* SetupDialog::Box(SetupBox box, int index) const {
    const auto it = m_boxByKey.find({box, index});
    // Returns null for a key no page registered. The enable code dereferences the result, so every
    // key it uses must be added by the builders first.
    return it == m_boxByKey.end() ? nullptr : it->second;
}

// False when the entry was refused and the focus must stay in the box.
bool SetupDialog::CommitBox(QLineEdit* edit) {
    const auto it = m_boxes.find(edit);
    // An unknown widget or an edit made while refilling is never treated as refused.
    if (it == m_boxes.end() || m_filling) return true;
    const auto [box, index] = it->second;
    const std::string text = LatinBytes(edit->text());
    // A box left untouched stores nothing, so a bad value is reported once, not at every focus change.
    if (text == m_form.Text(box, index)) return true;
    ETracker tracker(kModule, "txt_LostFocus");
    try {
        bool beep = false;
        // Enter returns the text to display, or nullopt when the entry is refused, and may ask for
        // a beep.
        const std::optional<std::string> shown = m_form.Enter(box, index, text, &beep);
        if (!shown) {
            // Every refusal shows kInvalidFiringOrder and returns the focus to the box. The false
            // result makes accept stay open.
            m_session.Ui().Message(kInvalidFiringOrder, "Ridgeline", MsgIcon::Warning);
            edit->setFocus();
            return false;
        }
        if (beep) m_session.Ui().Beep();
        edit->setText(Latin(*shown));
    } catch (...) {
        // After an exception the error is reported and the box falls back to the form's stored
        // text.
        Report("txt_LostFocus");
        edit->setText(Latin(m_form.Text(box, index)));
    }
    // These three counts change which valve rows are enabled.
    if (box == SetupBox::CamCount || box == SetupBox::IntakeValves || box == SetupBox::ExhaustValves)
        ApplyGeneralEnables();
    // A change to the firing order or cylinder map redraws the engine map.
    if (box == SetupBox::FiringOrder || box == SetupBox::CylinderMap) LayOutMap();
    return true;
}

// Used by accept and reject so the box still being typed in reaches the form before the page is
// left.
bool SetupDialog::CommitFocusedBox() {
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (edit == nullptr) return true;
    if (m_boxes.count(edit)) return CommitBox(edit);
    for (const auto& entry : m_dimensions)
        if (entry.second == edit) emit edit->editingFinished();  // a valve-train dimension stores itself
    return true;
}

// ---- Focus ------------------------------------------------------------------------------------------

bool SetupDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && m_boxes.count(edit)) {
            // Deferred to the next event-loop pass so the selection is applied after Qt has
            // finished its own focus handling for the box.
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        } else if (watched == m_ok) {
            SetAllTabRightToLeft(true);
            m_flip->setEnabled(false);
        } else if (watched == m_cancel) {
            m_flip->setEnabled(false);
        } else if (watched == m_tabs->tabBar()) {
            SetAllTabRightToLeft(false);
            m_flip->setEnabled(false);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SetupDialog::SetAllTabRightToLeft(bool on) {
    for (LobeMapControl* d : m_diagrams) d->SetTabRightToLeft(on);
}

// The partner on the same page is entered at its natural end by Tab (lower) and Shift+Tab (upper).
void SetupDialog::DiagramFocused(int shaft) {
    m_lastDiagram = shaft;
    m_flip->setEnabled(true);
    // Odd shafts are the upper diagram of a page. Shaft 3 sets its partner 4 to left-to-right,
    // while shaft 4 sets partner 3 to right-to-left.
    const bool upper = shaft % 2 == 1;
    const int partner = upper ? shaft + 1 : shaft - 1;
    Diagram(partner)->SetTabRightToLeft(!upper);
}

void SetupDialog::FlipShaft() {
    // Page 2 shows shafts 1 and 2, and any other page is taken as 3 and 4. The last diagram
    // focused must belong to the current page, or the flip is ignored.
    const int firstOnPage = m_page == 2 ? 1 : 3;
    if (m_lastDiagram != firstOnPage && m_lastDiagram != firstOnPage + 1) return;
    if (m_page != 2 && m_page != 3) return;
    LobeMapControl* d = Diagram(m_lastDiagram);
    d->SetFlipped(!d->Flipped());
    d->Refresh();
}

// ---- Page switching ---------------------------------------------------------------------------------

void SetupDialog::TakeShaftsBack() {
    const int first = m_page == 2 ? 1 : 3;
    // Copies both diagrams' edited shafts of the current camshaft page into the form.
    for (int shaft = first; shaft <= first + 1; ++shaft) m_form.TakeShaft(shaft, Diagram(shaft)->Shaft());
}

void SetupDialog::LeavePage(int page) {
    if (page == 2 || page == 3) TakeShaftsBack();
    // The form's own page handling runs after the shafts are back, so it sees the edited shafts.
    m_form.LeavePage(page);
}

void SetupDialog::SwitchPage(int index) {
    // Tab indices are 0-based while pages are numbered from 1.
    const int page = index + 1;
    // The old page is left before m_page changes, because TakeShaftsBack picks its shafts from
    // m_page.
    if (page != m_page) LeavePage(m_page);
    m_page = page;
    // Flip only appears on the camshaft pages, and the library button only on Valve Train
    // Adjustment.
    m_flip->setVisible(page == 2 || page == 3);
    m_library->setVisible(page == 5);
    if (page == 1) {
        FillGeneral();
        ApplyGeneralEnables();
    } else if (page == 2 || page == 3) {
        ShowDiagrams(page);
    } else if (page == 4) {
        LayOutMap();
    } else if (page == 5) {
        FillValveTrain();
    }
}

// ---- OK and Cancel ----------------------------------------------------------------------------------

void SetupDialog::accept() {
    // The box being typed in is stored first, as if the tab strip had taken the focus.
    if (!CommitFocusedBox()) return;
    // Focus on the tab strip also resets the diagrams' tab direction and disables Flip through
    // eventFilter.
    m_tabs->tabBar()->setFocus();
    LeavePage(m_page);
    ETracker tracker(kModule, "cmdOK_Click");
    try {
        // The form gets the user interface, a file chooser returning nullopt on cancel, and the
        // current setup path. It answers with an outcome, a page and, when saved, the path.
        const SetupOkResult result = m_form.Ok(
            m_session.Ui(),
            [this](const std::string& proposed) -> std::optional<std::string> {
                const std::optional<QString> path =
                    FileNameDialog::GetFileName(this, kFileSetupSave, Latin(proposed), m_session.Ui());
                if (!path) return std::nullopt;
                return path->toStdString();
            },
            m_session.Settings().Paths.MeasurementSetup);
        if (result.Outcome == SetupOkOutcome::KeepEditing) {
            // Page 0 keeps the current tab; any other value is a 1-based page to show.
            if (result.Page != 0) m_tabs->setCurrentIndex(result.Page - 1);
            return;
        }
        if (result.Outcome == SetupOkOutcome::Saved) {
            m_session.Setup() = m_form.Setup();
            m_session.SetupValveTrain() = m_form.ValveTrain();
            m_session.Settings().Paths.MeasurementSetup = result.Path;
            m_saved = true;
            // The warning comes after the new setup has already been stored in the session; it
            // does not undo the save.
            if (m_measuringOpen && m_measuringOpen()) {
                m_session.Ui().Beep();
                m_session.Ui().Message(kSetupInUseWarning, kSetupInUseTitle, MsgIcon::Warning);
            }
        }
    } catch (...) {
        // After an exception the error is reported and the dialog stays open.
        Report("cmdOK_Click");
        return;
    }
    // Any outcome other than KeepEditing closes the dialog; only Saved copies the form into the
    // session.
    QDialog::accept();
}

void SetupDialog::reject() {
    CommitFocusedBox();
    LeavePage(m_page);
    // The dialog only closes when m_form.Cancel returns true; otherwise it stays open.
    if (m_form.Cancel(m_session.Setup(), m_session.SetupValveTrain(), m_session.Ui())) QDialog::reject();
}

std::string SetupDialog::DiagramPropertiesKey(int shaft) {
    // For shaft 2 this gives kSettingsKey followed by \Forms\MeasurementSetup\Shaft2.
    return std::string(kSettingsKey) + "\\Forms\\MeasurementSetup\\Shaft" + std::to_string(shaft);
}

void SetupDialog::done(int result) {
    // done runs for both accept and reject, so the diagrams' properties are written whichever way
    // the dialog closes.
    for (int shaft = 1; shaft <= 4; ++shaft)
        Diagram(shaft)->WriteProperties(m_session.Store(), DiagramPropertiesKey(shaft));
    QDialog::done(result);
}

void SetupDialog::Report(const char* proc) {
    // Errors go to the global stack trace under this module and the failing procedure's name.
    EStackTrace::Global().Report(kModule, proc, m_session.Ui());
}

}  // namespace ridgeline
