/*
 * Builds the tabbed options dialog and moves values between the session's settings, an OptionsForm
 * and the widgets. Each unit-bearing line edit is registered in m_boxes by AddBox while the pages
 * are built. Its text passes through m_form when the box is left, when the units change and on OK,
 * and the form's rule decides what text is shown back. Load fills the widgets once all pages
 * exist. Confirm validates through the form and then either points the user at the failing box or
 * calls Store, which writes the settings and refreshes the graph window. Restricted mode disables
 * some controls and drops the Measuring and Loopback tabs.
 */
#include "app/frame/options_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "app/frame/enter_moves_on.h"
#include "app/frame/latin_text.h"
#include "app/graph/graph_window.h"
#include "app/measuring/serial_ports.h"
#include "controls/color_ref.h"
#include "util/numbers.h"
#include "util/settings_store.h"
#include "util/user_interface.h"
#include "program/app_session.h"

namespace ridgeline {

namespace {

// Tab index that Validate reports for measuring failures. Those failures are shown in a message
// box, while failures on other pages go to that page's warning label.
constexpr int kMeasuringPage = 3;
constexpr int kHelpScales = 26;
constexpr int kHelpMeasuring = 27;

// The order matches the top boxes of the first page and the left and right scale lists. A list
// index + 1 is the stored scale number 1..6.
const char* const kScaleNames[] = {"Lift", "Runout", "Velocity", "Acceleration", "Jerk", "Deviation"};
const char* const kCenterlineMethods[] = {"Ridgeline Standard", "0.050 Inch from Max Lift", "0.050 Inch from Base Circle",
                                          "Custom from Max Lift", "1 mm from Max Lift", "1 mm from Base Circle",
                                          "Custom from Base Circle"};

QComboBox* Combo(QWidget* parent, std::initializer_list<const char*> items) {
    auto* c = new QComboBox(parent);
    for (const char* i : items) c->addItem(QString::fromLatin1(i));
    return c;
}

// Both centerline lists share these entries, so an index means the same method in either list and
// in the saved DefaultCenterlineMethod.
QComboBox* MethodCombo(QWidget* parent) {
    auto* c = new QComboBox(parent);
    for (const char* m : kCenterlineMethods) c->addItem(QString::fromLatin1(m));
    return c;
}

// Empty red label in a larger font; Confirm writes a scale failure into it.
QLabel* WarningLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    QFont f = l->font();
    f.setPointSize(14);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    return l;
}

// Greys a label's text, for captions whose controls are off, or sets it back to black.
void SetGrey(QLabel* label, bool grey) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, grey ? FromColorRef(0x808080) : QColor(Qt::black));
    label->setPalette(p);
}

// Selects a box's text when the box gets the focus, as the user expects when stepping through the
// fields with Enter.
class SelectOnFocus : public QObject {
public:
    using QObject::QObject;
    // The selection is queued with a zero-delay timer because the line edit still handles the
    // focus-in itself after this filter returns, which could undo a selection made here. Returning
    // false lets the event go on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        }
        return false;
    }
};

}  // namespace

// Pages are built first, so every box and control exists before the event filter is installed on
// all line edits and before Load fills them. m_form starts from the session's graph and measuring
// settings.
OptionsDialog::OptionsDialog(AppSession& session, GraphWindow* graph, bool restricted, QWidget* parent)
    : QDialog(parent), m_session(session), m_graph(graph), m_restricted(restricted),
      m_form(session.Settings().Graph, session.Settings().Measuring) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Graph & Measuring Options"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(BuildScalesPage(), QStringLiteral("Graph Scales"));
    m_tabs->addTab(BuildScalesPage2(), QStringLiteral("Curvature && Angle Scales"));
    m_tabs->addTab(BuildDetailsPage(), QStringLiteral("Graph Details"));
    m_measuringPage = BuildMeasuringPage();
    m_tabs->addTab(m_measuringPage, QStringLiteral("Measuring"));
    m_loopbackPage = BuildLoopbackPage();
    m_tabs->addTab(m_loopbackPage, QStringLiteral("Loopback Test"));
    m_tabs->addTab(BuildSpintronPage(), QStringLiteral("Spintron"));
    layout->addWidget(m_tabs);
    // Switching tabs re-syncs the boxes with the unit radio buttons; ApplyUnitChoice returns at
    // once when they already agree.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { ApplyUnitChoice(); });

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    // OK does not become the default button when it takes the focus.
    m_ok->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &OptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this, [this] {
        // The Measuring tab gets its own help topic; every other tab shares the scales topic.
        const int topic = m_tabs->currentWidget() == m_measuringPage ? kHelpMeasuring : kHelpScales;
        emit HelpRequested(topic);
    });
    layout->addWidget(buttons);

    EnterMovesOn::Install(this);
    setMinimumWidth(640);  // all six tab captions in view
    auto* selector = new SelectOnFocus(this);
    // findChildren reaches every edit built above, including the grid threshold, font size and
    // smoothing edits that are not in m_boxes.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(selector);
    Load();
    // Restricted mode runs after Load so its forced choices overwrite the loaded ones: After
    // Measuring shows "Quick Report" (index 3) and Runout shows "Remove T.I.R." (index 0). Store
    // saves that runout choice but skips After Measuring.
    if (m_restricted) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_colorCam, m_colorCurve, m_listsLeft, m_listsAbove, m_backChange,
                                                          m_backReset, m_clMethod, m_afterMeasuring, m_runout}) {
            w->setEnabled(false);
        }
        m_afterMeasuring->setCurrentIndex(3);
        m_runout->setCurrentIndex(0);
        // Each tab is looked up by widget because removing one shifts the indices of the rest; the
        // removed pages remain children of the dialog.
        m_tabs->removeTab(m_tabs->indexOf(m_loopbackPage));
        m_tabs->removeTab(m_tabs->indexOf(m_measuringPage));
    }
}

// Registers a unit box under its OptionBox key so ReadBoxes, ShowBoxes, LeaveBox and Confirm can
// reach it; the object name carries the enum's number.
QLineEdit* OptionsDialog::AddBox(OptionBox box) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("txtBox%1").arg(static_cast<int>(box)));
    e->setMaximumWidth(110);
    m_boxes[box] = e;
    // Leaving the box, by a focus change or Enter, runs the form's rule on the typed text.
    connect(e, &QLineEdit::editingFinished, this, [this, box] { LeaveBox(box); });
    return e;
}

QWidget* OptionsDialog::BuildScalesPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Top"), page), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Bottom"), page), 0, 2);
    const OptionBox tops[] = {OptionBox::LiftTop, OptionBox::RunoutTop, OptionBox::VelTop,
                              OptionBox::AccTop, OptionBox::JerkTop, OptionBox::DeviTop};
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(kScaleNames[i]), page), i + 1, 0);
        grid->addWidget(AddBox(tops[i]), i + 1, 1);
        // Each bottom box is the OptionBox that follows its top one, so the enum must keep every
        // Top directly before its Bottom; for example, LiftTop + 1 is taken as the lift bottom
        // box.
        grid->addWidget(AddBox(static_cast<OptionBox>(static_cast<int>(tops[i]) + 1)), i + 1, 2);
    }
    m_twoScales = new QCheckBox(QStringLiteral("Two Y-Axis Scales"), page);
    grid->addWidget(m_twoScales, 7, 0, 1, 3);
    m_leftScale = new QComboBox(page);
    m_rightScale = new QComboBox(page);
    // Both side lists get the six scale names in the same order as the rows above.
    for (const char* n : kScaleNames) m_leftScale->addItem(QString::fromLatin1(n)), m_rightScale->addItem(QString::fromLatin1(n));
    grid->addWidget(new QLabel(QStringLiteral("Left Side Scale"), page), 8, 0);
    grid->addWidget(m_leftScale, 8, 1);
    grid->addWidget(new QLabel(QStringLiteral("(controls the grid)"), page), 8, 2);
    grid->addWidget(new QLabel(QStringLiteral("Right Side Scale"), page), 9, 0);
    grid->addWidget(m_rightScale, 9, 1);
    m_warnings[0] = WarningLabel(page);
    grid->addWidget(m_warnings[0], 10, 0, 1, 3);
    grid->setRowStretch(11, 1);
    return page;
}

QWidget* OptionsDialog::BuildScalesPage2() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Top"), page), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Bottom"), page), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Radius of Curvature"), page), 1, 0);
    grid->addWidget(AddBox(OptionBox::RCrvTop), 1, 1);
    grid->addWidget(AddBox(OptionBox::RCrvBottom), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Pressure Angle (degrees)"), page), 2, 0);
    grid->addWidget(AddBox(OptionBox::PAngTop), 2, 1);
    grid->addWidget(AddBox(OptionBox::PAngBottom), 2, 2);
    m_warnings[1] = WarningLabel(page);
    grid->addWidget(m_warnings[1], 3, 0, 1, 3);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* OptionsDialog::BuildDetailsPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_gridLines = new QCheckBox(QStringLiteral("Grid Lines"), page);
    m_cursorLines = new QCheckBox(QStringLiteral("Cursor Lines"), page);
    m_thickLines = new QCheckBox(QStringLiteral("Thick Lines"), page);
    m_graphComments = new QCheckBox(QStringLiteral("Comments on Printouts"), page);
    form->addRow(m_gridLines);
    form->addRow(m_cursorLines);
    form->addRow(m_thickLines);
    form->addRow(m_graphComments);
    m_gridThreshold = new QLineEdit(page);
    m_gridThreshold->setMaximumWidth(60);
    // The threshold is not a unit box. Its rule returns the normalised text and whether to beep,
    // and the box shows that text; Store checks the text again for the value.
    connect(m_gridThreshold, &QLineEdit::editingFinished, this, [this] {
        const CheckedEntry e = OptionsForm::CheckGridThreshold(m_gridThreshold->text().toStdString());
        if (e.Beep) Beep();
        m_gridThreshold->setText(Latin(e.Text));
    });
    form->addRow(QStringLiteral("Grid Threshold"), m_gridThreshold);

    auto* colours = new QGroupBox(QStringLiteral("Colors controlled by"), page);
    auto* colourLayout = new QHBoxLayout(colours);
    m_colorCam = new QRadioButton(QStringLiteral("Cam"), colours);
    m_colorCurve = new QRadioButton(QStringLiteral("Curve"), colours);
    colourLayout->addWidget(m_colorCam);
    colourLayout->addWidget(m_colorCurve);
    form->addRow(colours);

    auto* lists = new QGroupBox(QStringLiteral("Lists Location"), page);
    auto* listsLayout = new QHBoxLayout(lists);
    m_listsLeft = new QRadioButton(QStringLiteral("Left"), lists);
    m_listsAbove = new QRadioButton(QStringLiteral("Above"), lists);
    listsLayout->addWidget(m_listsLeft);
    listsLayout->addWidget(m_listsAbove);
    form->addRow(lists);
    m_fontSize = new QLineEdit(page);
    m_fontSize->setMaximumWidth(60);
    form->addRow(QStringLiteral("List Font Size"), m_fontSize);

    m_backChange = new QPushButton(QStringLiteral("Change Background Color"), page);
    m_backReset = new QPushButton(QStringLiteral("Reset Background Color"), page);
    // The chosen colour is kept in m_background and written to the settings only by Store. A
    // cancelled colour dialog returns an invalid colour, so the old one stays.
    connect(m_backChange, &QPushButton::clicked, this, [this] {
        const QColor start = FromColorRef(m_background);
        const QColor chosen = QColorDialog::getColor(start, this, QStringLiteral("Graph Background Color"));
        m_background = ToColorRef(chosen.isValid() ? chosen : start);
    });
    connect(m_backReset, &QPushButton::clicked, this,
            [this] { m_background = ToColorRef(QApplication::palette().color(QPalette::Button)); });
    auto* backRow = new QHBoxLayout;
    backRow->addWidget(m_backChange);
    backRow->addWidget(m_backReset);
    form->addRow(backRow);
    return page;
}

QWidget* OptionsDialog::BuildMeasuringPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    auto* units = new QGroupBox(QStringLiteral("Units"), page);
    auto* unitsLayout = new QHBoxLayout(units);
    m_inch = new QRadioButton(QStringLiteral("English (inch)"), units);
    m_metric = new QRadioButton(QStringLiteral("Metric (mm)"), units);
    unitsLayout->addWidget(m_inch);
    unitsLayout->addWidget(m_metric);
    // toggled fires when Metric is checked and when it is unchecked, so either radio choice
    // converts the boxes.
    connect(m_metric, &QRadioButton::toggled, this, [this] { ApplyUnitChoice(); });
    form->addRow(units);
    m_nameAdvance = new QCheckBox(QStringLiteral("Increment name of new data files"), page);
    form->addRow(m_nameAdvance);
    m_autoSave = new QCheckBox(QStringLiteral("Auto-Save Changes to Lobes"), page);
    form->addRow(m_autoSave);
    m_smoothing = new QLineEdit(page);
    m_smoothing->setMaximumWidth(60);
    connect(m_smoothing, &QLineEdit::editingFinished, this,
            [this] { m_smoothing->setText(Latin(OptionsForm::CheckSmoothing(m_smoothing->text().toStdString()).Text)); });
    form->addRow(QStringLiteral("Smoothing for newly measured lobes"), m_smoothing);
    m_afterMeasuring = Combo(page, {"Measuring (go nowhere)", "By Lift Report", "Graph", "Quick Report"});
    form->addRow(QStringLiteral("After measuring a lobe go to:"), m_afterMeasuring);
    m_runout = Combo(page, {"Remove T.I.R.", "Remove 1/2 T.I.R.", "Lift Zero at Compression TDC"});
    form->addRow(QStringLiteral("Runout"), m_runout);
    m_clMethod = MethodCombo(page);
    m_clMethod->setObjectName(QStringLiteral("cboCLMethod"));
    // The method decides which of Distance1..3 are open and what the caption says.
    connect(m_clMethod, &QComboBox::currentIndexChanged, this, [this] { ApplyDistanceEnables(); });
    form->addRow(QStringLiteral("Centerline Method"), m_clMethod);
    m_distanceCaption = new QLabel(QStringLiteral("Custom distances below peak lift"), page);
    form->addRow(m_distanceCaption);
    auto* distances = new QHBoxLayout;
    for (OptionBox b : {OptionBox::Distance1, OptionBox::Distance2, OptionBox::Distance3}) distances->addWidget(AddBox(b));
    form->addRow(distances);
    m_tracerHardware = new QCheckBox(QStringLiteral("Use Tracer hardware"), page);
    connect(m_tracerHardware, &QCheckBox::toggled, this, [this] { ApplyTracerEnable(); });
    form->addRow(m_tracerHardware);
    m_sensorLabel = new QLabel(QStringLiteral("Sensor Connection"), page);
    m_sensor = new QComboBox(page);
    m_sensor->addItem(QStringLiteral("USB"));
    // Entry 0 is USB and entry n is serial port n, so the list index is stored as SensorPort
    // directly.
    for (int n = 1; n <= 32; ++n) m_sensor->addItem(SerialPorts::DisplayName(n));
    form->addRow(m_sensorLabel, m_sensor);
    return page;
}

QWidget* OptionsDialog::BuildLoopbackPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    for (const char* line : {"Install a loopback test plug on the Com Port.", "Then Click the Start Test button.",
                             "(To make a loopback test plug, start with an", "empty connector and connect pin 2 to pin 3.)"}) {
        layout->addWidget(new QLabel(QString::fromLatin1(line), page));
    }
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Com Port to Test"), page));
    m_loopPort = new QComboBox(page);
    // Ports 1 to 4; RunLoopbackTest takes index + 1 as the port number.
    for (int n = 1; n <= 4; ++n) m_loopPort->addItem(SerialPorts::DisplayName(n));
    row->addWidget(m_loopPort);
    m_loopStart = new QPushButton(QStringLiteral("Start Test"), page);
    connect(m_loopStart, &QPushButton::clicked, this, &OptionsDialog::RunLoopbackTest);
    row->addWidget(m_loopStart);
    layout->addLayout(row);
    m_loopResult = new QLabel(page);
    m_loopResult->setWordWrap(true);
    layout->addWidget(m_loopResult);
    layout->addStretch(1);
    return page;
}

QWidget* OptionsDialog::BuildSpintronPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    // This list only opens the distance boxes of Spintron files; the method itself is chosen per file.
    m_spintronMethod = MethodCombo(page);
    connect(m_spintronMethod, &QComboBox::currentIndexChanged, this, [this] { ApplyDistanceEnables(); });
    form->addRow(QStringLiteral("Centerline Method"), m_spintronMethod);
    m_spintronCaption = new QLabel(QStringLiteral("Custom distances below peak lift"), page);
    form->addRow(m_spintronCaption);
    auto* distances = new QHBoxLayout;
    for (OptionBox b : {OptionBox::Distance4, OptionBox::Distance5, OptionBox::Distance6}) distances->addWidget(AddBox(b));
    form->addRow(distances);
    return page;
}

void OptionsDialog::Beep() { m_session.Ui().Beep(); }

// Hands the typed text to the form and lets the form apply its rule. It beeps when the rule
// reports so, then shows the form's resulting text.
void OptionsDialog::LeaveBox(OptionBox box) {
    m_form.SetText(box, m_boxes.at(box)->text().toStdString());
    if (m_form.LeaveBox(box)) Beep();
    m_boxes.at(box)->setText(Latin(m_form.Text(box)));
}

// Copies every unit box into the form without applying the leave rules.
void OptionsDialog::ReadBoxes() {
    for (const auto& [box, edit] : m_boxes) m_form.SetText(box, edit->text().toStdString());
}

// Shows the form's text in every unit box, as needed after the units change.
void OptionsDialog::ShowBoxes() {
    for (const auto& [box, edit] : m_boxes) edit->setText(Latin(m_form.Text(box)));
}

// Runs only when the Metric radio disagrees with the form. The boxes are read before SetMetric, so
// typed values are taken in the old units and then shown converted into the new ones.
void OptionsDialog::ApplyUnitChoice() {
    if (m_metric->isChecked() == m_form.Metric()) return;
    ReadBoxes();
    m_form.SetMetric(m_metric->isChecked());
    ShowBoxes();
}

// Sets the three distance boxes and the caption for the main centerline list and for the Spintron
// list, each from DistanceBoxesFor of that list's current index.
void OptionsDialog::ApplyDistanceEnables() {
    auto apply = [this](QComboBox* method, QLabel* caption, std::initializer_list<OptionBox> boxes) {
        const DistanceEnables e = DistanceBoxesFor(method->currentIndex());
        int i = 0;
        // Restricted mode keeps every distance box disabled, whatever the method allows.
        for (OptionBox b : boxes) m_boxes.at(b)->setEnabled(e.Enabled[i++] && !m_restricted);
        // An empty caption keeps the previous text but greys it.
        if (!e.Caption.empty()) caption->setText(Latin(e.Caption));
        SetGrey(caption, e.Caption.empty());
    };
    apply(m_clMethod, m_distanceCaption, {OptionBox::Distance1, OptionBox::Distance2, OptionBox::Distance3});
    apply(m_spintronMethod, m_spintronCaption, {OptionBox::Distance4, OptionBox::Distance5, OptionBox::Distance6});
}

// With Tracer hardware chosen, the sensor list is disabled and its label greyed.
void OptionsDialog::ApplyTracerEnable() {
    const bool tracer = m_tracerHardware->isChecked();
    m_sensor->setEnabled(!tracer);
    SetGrey(m_sensorLabel, tracer);
}

// Fills the widgets from the session's settings, clamping or replacing stored numbers that are out
// of range. A scale of 0 or 9 shows as the first or last of the six names. An unknown centerline
// method shows as method 0, and a sensor port outside 0..32 as entry 1. Only the units digit of
// ListsLocation picks Left or Above, so 11 shows Above.
void OptionsDialog::Load() {
    const ProjectSettings& s = m_session.Settings();
    const GraphSettings& g = s.Graph;
    const MeasuringSettings& m = s.Measuring;
    // The unit boxes show the form's texts, since the form was built from these same settings.
    ShowBoxes();
    m_twoScales->setChecked(g.TwoScales);
    m_leftScale->setCurrentIndex(std::clamp<int>(g.LeftScale, 1, 6) - 1);
    m_rightScale->setCurrentIndex(std::clamp<int>(g.RightScale, 1, 6) - 1);
    m_gridLines->setChecked(g.GridLines);
    m_cursorLines->setChecked(g.CursorLines);
    m_thickLines->setChecked(g.ThickLines);
    m_graphComments->setChecked(g.GraphComments);
    m_gridThreshold->setText(QString::number(g.GridThreshold));
    (g.CamControlsColor ? m_colorCam : m_colorCurve)->setChecked(true);
    ((s.Window.ListsLocation % 10) == 1 ? m_listsAbove : m_listsLeft)->setChecked(true);
    m_fontSize->setText(QString::number(s.Window.ListFontSize));
    m_background = g.BackgroundColor;
    m_inch->setChecked(!m.UseMM);
    m_metric->setChecked(m.UseMM);
    m_nameAdvance->setChecked(m.NameAdvance);
    m_autoSave->setChecked(m.AutoSave);
    m_smoothing->setText(QString::number(m.Smoothing));
    m_afterMeasuring->setCurrentIndex(std::clamp<int>(m.AfterMeasuring, 0, 3));
    m_runout->setCurrentIndex(std::clamp<int>(m.RunoutMethod, 0, 2));
    const int method = m.DefaultCenterlineMethod >= 0 && m.DefaultCenterlineMethod <= 6 ? m.DefaultCenterlineMethod : 0;
    m_clMethod->setCurrentIndex(method);
    // Both centerline lists start on the saved default method.
    m_spintronMethod->setCurrentIndex(method);
    m_tracerHardware->setChecked(m_session.Encoders().TracerUseHardware);
    m_sensor->setCurrentIndex(m.SensorPort >= 0 && m.SensorPort <= 32 ? m.SensorPort : 1);
    // These are called directly because setting an index or check state that does not change emits
    // no signal, which would skip the enable updates.
    ApplyDistanceEnables();
    ApplyTracerEnable();
}

// Validates the whole form and stores it, or shows where it failed and keeps the dialog open.
bool OptionsDialog::Confirm() {
    // A unit choice not yet applied is applied first, then every box is read, so text typed into a
    // box that has not been left is validated too.
    ApplyUnitChoice();
    ReadBoxes();
    m_warnings[0]->clear();
    m_warnings[1]->clear();
    if (const std::optional<OptionsFailure> f = m_form.Validate(m_clMethod->currentIndex())) {
        // Pages 0 and 1 keep their indices whatever is removed after them; the Measuring page is
        // found by its widget.
        QWidget* page = f->Page == kMeasuringPage ? m_measuringPage : m_tabs->widget(f->Page);
        m_tabs->setCurrentWidget(page);
        // Measuring failures use a message box. Scale failures are written into the warning label
        // of page 0 or 1, followed by a beep and focus on the box.
        if (f->Page == kMeasuringPage) {
            m_boxes.at(f->Box)->setFocus();
            m_session.Ui().Message(f->Message, "WARNING", MsgIcon::Warning);
        } else {
            m_warnings[static_cast<std::size_t>(f->Page)]->setText(Latin(f->Message));
            Beep();
            m_boxes.at(f->Box)->setFocus();
        }
        return false;
    }
    // QDialog::accept is called directly because the accept override leads back into Confirm.
    Store();
    QDialog::accept();
    return true;
}

// Every accept, including OK, goes through validation and closes the dialog only when it passes.
void OptionsDialog::accept() { Confirm(); }

// Writes the dialog into the settings and brings the graph window up to date.
void OptionsDialog::Store() {
    ProjectSettings& s = m_session.Settings();
    GraphSettings& g = s.Graph;
    MeasuringSettings& m = s.Measuring;
    // The change flags are taken before anything is written, because they compare the stored
    // settings with the dialog.
    const bool unitsChanged = m.UseMM != m_form.Metric();
    const bool colourChanged = g.CamControlsColor != m_colorCam->isChecked();
    const bool scalesChanged = g.LeftScale != m_leftScale->currentIndex() + 1 || g.RightScale != m_rightScale->currentIndex() + 1;
    // The font size text has no rule of its own and is read through SafeShort; the graph lists
    // only get it when it is above zero.
    const auto fontSize = static_cast<std::int16_t>(SafeShort(m_fontSize->text().toStdString()));
    const bool fontChanged = fontSize != s.Window.ListFontSize;

    // The form writes the unit-box values; the rest is copied from the widgets.
    m_form.Store(g, m);
    g.TwoScales = m_twoScales->isChecked();
    g.LeftScale = static_cast<std::int16_t>(m_leftScale->currentIndex() + 1);
    g.RightScale = static_cast<std::int16_t>(m_rightScale->currentIndex() + 1);
    g.GridLines = m_gridLines->isChecked();
    g.CursorLines = m_cursorLines->isChecked();
    g.ThickLines = m_thickLines->isChecked();
    g.GraphComments = m_graphComments->isChecked();
    // The threshold and smoothing are stored as their checks' values, so text that was never left
    // is still normalised.
    g.GridThreshold = static_cast<std::int16_t>(OptionsForm::CheckGridThreshold(m_gridThreshold->text().toStdString()).Value);
    g.CamControlsColor = m_colorCam->isChecked();
    g.BackgroundColor = m_background;
    // The tens digit of ListsLocation (10 or 0) is kept and the units digit is set from the radio
    // buttons. For example, 12 with Left chosen becomes 10, and 3 with Above becomes 1.
    const std::int16_t hidden = s.Window.ListsLocation >= 10 ? 10 : 0;
    s.Window.ListsLocation = static_cast<std::int16_t>(hidden + (m_listsAbove->isChecked() ? 1 : 0));
    s.Window.ListFontSize = fontSize;
    m.AutoSave = m_autoSave->isChecked();
    // The tracer choice lives in the session's encoder options, which are then passed with the
    // session's store to EncoderOptions.
    m_session.Encoders().TracerUseHardware = m_tracerHardware->isChecked();
    EncoderOptions(m_session.Store(), false, m_session.Encoders());
    m.SensorPort = static_cast<std::int16_t>(m_sensor->currentIndex());
    m.DefaultCenterlineMethod = m_clMethod->currentIndex();
    m.RunoutMethod = static_cast<std::int16_t>(m_runout->currentIndex());
    m.Smoothing = static_cast<std::int16_t>(OptionsForm::CheckSmoothing(m_smoothing->text().toStdString()).Value);
    m.NameAdvance = m_nameAdvance->isChecked();
    // The restricted mode forces its after-measuring choice on screen only.
    if (!m_restricted) m.AfterMeasuring = static_cast<std::int16_t>(m_afterMeasuring->currentIndex());
    // Display units follow UseMM as it stands after the form's Store. The lobes get analysis
    // settings rebuilt from the whole settings.
    SetMetricDisplay(m.UseMM);
    m_session.Lobes().SetSettings(MakeAnalysisSettings(s));

    // Without a graph window, only the settings change.
    if (!m_graph) return;
    if (fontChanged && fontSize > 0) {
        m_graph->TestsList()->SetFontSize(fontSize);
        m_graph->CurvesList()->SetFontSize(fontSize);
    }
    // Column widths are recorded before both lists are rebound in the new units.
    if (unitsChanged) {
        m_graph->RecordTestsListColWidths();
        m_graph->RecordCurvesListColWidths();
        m_graph->ReBindlstCurves();
        m_graph->ReBindlstTests();
    }
    m_graph->SetGraphWindowSpecs();
    m_graph->AdjustLayout();
    m_graph->update();
    // The blinking curve is set again only when the units, the colour control or either side scale
    // changed.
    if (unitsChanged || colourChanged || scalesChanged) m_graph->SetBlinkingCurve();
}

// Runs a blocking loopback test on the chosen port and shows the result.
void OptionsDialog::RunLoopbackTest() {
    // OK, Cancel, Help, the tab bar and the test's own controls are off while the test runs, so
    // the dialog cannot close or change page. They are enabled again at the end.
    const QList<QWidget*> controls{m_loopPort, m_loopStart, m_ok, m_cancel, m_help, m_tabs->tabBar()};
    m_loopResult->clear();
    for (QWidget* w : controls) w->setEnabled(false);
    const int n = m_loopPort->currentIndex() + 1;
    m_loopResult->setText(QStringLiteral("Sending test data to Com Port %1").arg(n));
    SetGrey(m_loopResult, false);
    bool passed = false;
    // The measuring window's own port is closed for the test and opened again after it.
    const bool released = m_releasePort && m_releasePort(n);
    // The port is freed only when a release callback is set and succeeds, and it is reclaimed only
    // if it was freed.
    const QString result = SerialPorts::LoopbackTest(n, 2000, passed);
    if (released && m_reclaimPort) m_reclaimPort();
    m_loopResult->setText(result);
    QPalette p = m_loopResult->palette();
    // The result's colour shows pass or fail; a beep follows either way.
    p.setColor(QPalette::WindowText, FromColorRef(passed ? 0x800000 : 0xC0));
    m_loopResult->setPalette(p);
    Beep();
    for (QWidget* w : controls) w->setEnabled(true);
}

}  // namespace ridgeline
