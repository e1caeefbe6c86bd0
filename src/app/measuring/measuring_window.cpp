#include "app/measuring/measuring_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/frame/ask_file_name.h"
#include "app/frame/latin_text.h"
#include "app/frame/main_window.h"
#include "app/graph/graph_window.h"
#include "app/measuring/encoders_dialog.h"
#include "app/measuring/linear_offset_dialog.h"
#include "app/measuring/measuring_rig.h"
#include "app/measuring/raw_output_dialog.h"
#include "app/reports/quick_report_window.h"
#include "app/reports/report_window.h"
#include "lobemap/lobe_map_control.h"
#include "lobe/cam_lobe.h"
#include "reports/report.h"
#include "util/error_trace.h"
#include "program/app_session.h"
#include "program/dialog_start.h"
#include "util/data_subfolders.h"
#include "util/file_names.h"
#include "workspace/file_name_request.h"

namespace ridgeline {
namespace {

constexpr std::string_view kModule = "frmMeasure";
constexpr int kFirstTickMs = 100;
// The loop's pace once running. The device thread reads the device and posts a pass of the loop
// whenever something arrives, so the timer only keeps the idle display and the messages going.
constexpr int kTickMs = 20;
// Layout of the number frame, twips at 15 per pixel.
constexpr int kTwipsPerPixel = 15;
constexpr int kFrameHeightLessTwips = 3900;
constexpr int kMaxDigitPoints = 110;
constexpr int kMinDigitPoints = 12;

bool g_simulatedStand = false;
// "Use Raw Linear" lasts while the program runs; it is not kept in the settings.
bool g_rawUseRawLinear = false;
MeasuringWindow::RigFactory g_rigFactory;

// Captions carry the old carriage returns (with or without a line feed); a button breaks lines at
// "\n" only.
QString ButtonText(std::string_view s) {
    QString text = Latin(s);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The encoder choices the device holds (the USB box and old serial boards change the linear one),
// over the rest of the program's encoder settings (front end, linear offset).
EncoderSettings WithDeviceChoices(EncoderSettings settings, const MeasuringDevice& device) {
    const EncoderSettings& d = device.Settings();
    settings.RotaryEncoder = d.RotaryEncoder;
    settings.LinearEncoder = d.LinearEncoder;
    settings.TracerRotaryRes = d.TracerRotaryRes;
    settings.TracerLinearRes = d.TracerLinearRes;
    settings.TracerRotaryReversed = d.TracerRotaryReversed;
    return settings;
}

// The user interface the devices talk to from their thread. One for the whole program, since the
// demonstration stand (and with it its device) stays from one measuring window to the next; it
// always passes on to the interface in use.
UiRelay& ProgramRelay(UserInterface& target) {
    static UiRelay relay(target);
    relay.SetTarget(target);
    return relay;
}

}  // namespace

// The camshaft diagram of the current shaft, kept behind this small class so the window talks to
// the diagram in the few words it needs; the control's own signals while the window binds it are
// not the operator's clicks and are dropped.
class ShaftDiagram {
  public:
    explicit ShaftDiagram(QWidget* parent) : m_control(new LobeMapControl(parent)) {
        m_control->setObjectName(QStringLiteral("lobeMap"));
        m_control->SetUseHighlight(true);
        QObject::connect(m_control, &LobeMapControl::HiliteChange, m_control, [this](int newHL) {
            if (!m_binding && m_onHiliteChange) m_onHiliteChange(newHL);
        });
    }

    LobeMapControl* Widget() const { return m_control; }
    void OnHiliteChange(std::function<void(int)> f) { m_onHiliteChange = std::move(f); }

    // The properties kept from the last time (blink delay and the rest); the window's own rules
    // (a highlight always, the rest at binding) come after them.
    void RestoreProperties(const SettingsStore& store) {
        m_control->ReadProperties(store, MeasuringWindow::DiagramPropertiesKey());
        m_control->SetUseHighlight(true);
    }
    void SaveProperties(SettingsStore& store) const {
        m_control->WriteProperties(store, MeasuringWindow::DiagramPropertiesKey());
    }

    ShaftDef Shaft() const { return m_control->Shaft(); }
    int HighlitedLobe() const { return m_control->HighlitedLobe(); }
    void SetEnabled(bool on) {
        if (m_control->Enabled() != on) m_control->SetEnabled(on);
    }

    void Bind(const ShaftDef& shaft, int highlighted, bool useTestOrder, bool flipped) {
        m_binding = true;
        m_control->BindShaft(shaft);
        m_control->SetFlipped(flipped);
        m_control->SetUseTestOrder(useTestOrder);
        m_control->Refresh();
        m_control->SetHighlitedLobe(highlighted);
        m_binding = false;
    }

  private:
    LobeMapControl* m_control;
    bool m_binding = false;
    std::function<void(int)> m_onHiliteChange;
};

// ---- the rig ------------------------------------------------------------------------------------

void MeasuringWindow::SetSimulatedStand(bool on) {
    g_simulatedStand = on;
}
bool MeasuringWindow::SimulatedStand() {
    return g_simulatedStand;
}
void MeasuringWindow::SetRigFactory(RigFactory factory) {
    g_rigFactory = std::move(factory);
}


// ---- the window ---------------------------------------------------------------------------------

MeasuringWindow::MeasuringWindow(MainWindow& main, QWidget* parent) : QWidget(parent), m_main(main) {
    setObjectName(QStringLiteral("frmMeasure"));
    setWindowTitle(QStringLiteral("Measuring"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    m_diagram = std::make_unique<ShaftDiagram>(this);
    m_diagram->RestoreProperties(m_main.Session().Store());
    layout->addWidget(BuildDisplay(), 1);
    layout->addWidget(m_diagram->Widget());
    layout->addWidget(BuildButtons());
    BuildMenu(bar);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setStyleSheet(
        QStringLiteral("background-color: red; color: white; border: 2px solid black; padding: 12px;"));
    QFont messageFont = m_message->font();
    messageFont.setPointSize(16);
    messageFont.setBold(true);
    m_message->setFont(messageFont);
    m_message->hide();
    m_vanishTimer = new QTimer(this);
    m_vanishTimer->setSingleShot(true);
    connect(m_vanishTimer, &QTimer::timeout, this, [this] { ShowMessageText("", false); });

    m_quickReport = new QuickReportWindow(this);
    m_quickReport->hide();

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &MeasuringWindow::Tick);
    m_diagram->OnHiliteChange([this](int slot) {
        if (!m_session) return;
        m_session->HiliteChange(slot);
        RefreshControls();
    });
}

std::string MeasuringWindow::DiagramPropertiesKey() {
    return std::string(kSettingsKey) + "\\Forms\\Measure\\LobeMap";
}

MeasuringWindow::~MeasuringWindow() {
    // The main window going away with this window still open: the session still ends properly,
    // but nothing of the main window is touched any more.
    if (m_session && !m_finished) {
        m_finished = true;
        m_session->Close();
    }
    m_session.reset();
    if (m_device) m_device->Stop();
    m_device.reset();
    m_rig.reset();
}

QWidget* MeasuringWindow::BuildDisplay() {
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("frameNumbers"));
    auto* grid = new QGridLayout(m_frame);
    auto label = [this](const QString& name, Qt::Alignment align) {
        auto* l = new QLabel(m_frame);
        l->setObjectName(name);
        l->setAlignment(align | Qt::AlignVCenter);
        return l;
    };
    m_angleCaption = label(QStringLiteral("lblAngleCaption"), Qt::AlignRight);
    m_angle = label(QStringLiteral("lblAngle"), Qt::AlignRight);
    m_liftCaption = label(QStringLiteral("lblLiftCaption"), Qt::AlignRight);
    m_lift = label(QStringLiteral("lblLift"), Qt::AlignRight);
    m_liftCaption->setText(QStringLiteral("LIFT"));
    grid->addWidget(m_angleCaption, 0, 0);
    grid->addWidget(m_angle, 0, 1);
    grid->addWidget(m_liftCaption, 1, 0);
    grid->addWidget(m_lift, 1, 1);
    // The journals measured so far and their runout, so a bent shaft shows before its lobes.
    m_journalTir = label(QStringLiteral("lblJournalTir"), Qt::AlignLeft);
    grid->addWidget(m_journalTir, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    return m_frame;
}

QWidget* MeasuringWindow::BuildButtons() {
    auto* box = new QWidget(this);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* shafts = new QHBoxLayout;
    for (int n = 1; n <= kShaftCount; ++n) {
        auto* b = new QPushButton(QString::number(n), box);
        b->setObjectName(QStringLiteral("cmdShaft%1").arg(n));
        connect(b, &QPushButton::clicked, this, [this, n] { ShaftClicked(n); });
        shafts->addWidget(b);
        m_shaftButtons[static_cast<std::size_t>(n - 1)] = b;
    }
    shafts->addStretch(1);
    rows->addLayout(shafts);
    auto* big = new QHBoxLayout;
    auto button = [&](const QString& name, const QString& text, std::function<void()> f) {
        auto* b = new QPushButton(text, box);
        b->setObjectName(name);
        b->setMinimumHeight(56);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont font = b->font();
        font.setBold(true);
        b->setFont(font);
        connect(b, &QPushButton::clicked, this, [this, f = std::move(f)] {
            if (!m_session) return;
            f();
            RefreshControls();
        });
        big->addWidget(b);
        return b;
    };
    m_rotaryZero = button(QStringLiteral("cmdRotaryZero"), QStringLiteral("ROTARY  ZERO"),
                          [this] { m_session->RotaryZeroClick(); });
    m_linearZero = button(QStringLiteral("cmdLinearZero"), QStringLiteral("LINEAR  ZERO"),
                          [this] { m_session->LinearZeroClick(); });
    m_measure = button(QStringLiteral("cmdMeasure"), QStringLiteral("MEASURE"), [this] {
        TakeDiagramBack();
        m_session->MeasureButton();
    });
    m_pistonStop = button(QStringLiteral("cmdPistonStop"), QStringLiteral("PISTON  STOP"),
                          [this] { m_session->PistonStopClick(); });
    m_clear =
        button(QStringLiteral("cmdClear"), QStringLiteral("CLEAR"), [this] { m_session->ClearClick(); });
    rows->addLayout(big);
    return box;
}

QAction* MeasuringWindow::AddCommand(QMenu* menu, const QString& caption, std::function<void()> handler,
                                     const QKeySequence& key) {
    QAction* a = menu->addAction(caption);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(a, &QAction::triggered, this, [this, caption, handler = std::move(handler)] {
        if (!m_session) return;
        ETracker t(kModule, caption.toStdString());
        try {
            handler();
        } catch (...) {
            EStackTrace::Global().Report(kModule, "mnu", m_main.Session().Ui());
        }
        RefreshControls();
    });
    m_actions.emplace(caption, a);
    return a;
}

void MeasuringWindow::BuildMenu(QMenuBar* bar) {
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    AddCommand(
        file, QStringLiteral("&New Test"), [this] { NewTest(); }, QKeySequence(QStringLiteral("Ctrl+N")));
    // A lobe whose write failed stays in the session until it is written: to the same file once
    // the cause is gone, or to another one.
    m_saveAgainAction = AddCommand(file, QStringLiteral("&Save Measured Lobe Again..."), [this] {
        if (m_inTick) return;
        TakeDiagramBack();
        m_session->SaveUnsavedLobe();
        BindDiagram();
    });
    m_rawAction = AddCommand(file, QStringLiteral("&Raw Data Output"), [this] { RawDataOutput(); });
    m_rawAction->setCheckable(true);
    file->addSeparator();
    AddCommand(file, QStringLiteral("E&xit Measuring"), [this] { m_session->ExitMeasuring(); });
    QMenu* measure = bar->addMenu(QStringLiteral("&Measure"));
    m_orderAction =
        AddCommand(measure, QStringLiteral("Measuring &Order"), [this] { ToggleMeasuringOrder(); });
    m_orderAction->setCheckable(true);
    AddCommand(measure, QStringLiteral("&Add All Lobes to Measuring Order"), [this] { AddAllLobes(); });
    measure->addSeparator();
    m_reportAction = AddCommand(measure, QStringLiteral("&Report"), [this] { ReportCommand(); });
    m_quickReportAction =
        AddCommand(measure, QStringLiteral("&Quick Report"), [this] { m_session->QuickReportClick(); });
    measure->addSeparator();
    AddCommand(measure, QStringLiteral("&Encoders"), [this] { Encoders(); });
    m_offsetAction =
        AddCommand(measure, QStringLiteral("&Linear Encoder Offset"), [this] { LinearOffset(); });
    AddCommand(measure, QStringLiteral("&Flip Shaft"), [this] { FlipShaft(); });
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    AddCommand(help, QStringLiteral("&Help on Measuring"),
               [this] { m_main.ShowHelp(m_session->HelpTopic()); });
}

QAction* MeasuringWindow::Action(const QString& caption) const {
    const auto it = m_actions.find(caption);
    return it == m_actions.end() ? nullptr : it->second;
}

QPushButton* MeasuringWindow::Button(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

QWidget* MeasuringWindow::Diagram() const {
    return m_diagram->Widget();
}

QString MeasuringWindow::AngleText() const {
    return m_angle->text();
}
QString MeasuringWindow::LiftText() const {
    return m_lift->text();
}
QString MeasuringWindow::AngleCaption() const {
    return m_angleCaption->text();
}

SessionSettings MeasuringWindow::MakeSessionSettings() {
    AppSession& app = m_main.Session();
    const ProjectSettings& p = app.Settings();
    SessionSettings s;
    s.Measure.Analysis = MakeAnalysisSettings(p);
    s.Measure.RestrictedMode = m_main.RestrictedMode();
    s.Measure.UseLinearOffset = app.Encoders().UseLinearOffset;
    s.Measure.LinearOffset = app.Encoders().LinearOffset;
    s.Measure.Raw = RawOutputSettings{.Enabled = p.Measuring.RawEnabled,
                                      .CenterLobe = p.Measuring.RawCenterLobe,
                                      .Offset = p.Measuring.RawOffset,
                                      .Format = p.Measuring.RawFormat,
                                      .UseRawLinear = g_rawUseRawLinear,
                                      .Folder = DataSubfolder(app.Folders(), kRawFolder)};
    s.Measure.Metric = p.Measuring.UseMM;
    s.NameAdvance = p.Measuring.NameAdvance;
    s.UseTestOrder = p.Measuring.UseTestOrder;
    s.AfterMeasuring = p.Measuring.AfterMeasuring;
    s.Flipped = p.Measuring.Flipped;
    s.Reports = p.Reports;
    return s;
}

void MeasuringWindow::Start() {
    AppSession& app = m_main.Session();
    m_setup.Setup = app.Setup();
    m_setup.ValveTrains = app.SetupValveTrain();
    m_setup.Path = app.Settings().Paths.MeasurementSetup;
    try {
        m_relay = &ProgramRelay(app.Ui());
        m_rig = g_rigFactory ? g_rigFactory(m_setup.Setup, *m_relay)
                             : MakeMeasuringRig(m_setup.Setup, *m_relay, app.Encoders(),
                                                app.Settings().Measuring.SensorPort, app.Store(), g_simulatedStand);
    } catch (const RidgelineError& e) {
        // No device at all (a simulated line that cannot be made): the window opens without one.
        app.Ui().Message(e.Description(), "Ridgeline", MsgIcon::Warning);
        m_rig.reset();
    }
    if (MeasuringDevice* owned = m_rig ? m_rig->Device() : nullptr) {
        // From here on the device belongs to its thread; this window sees it only through the
        // session and the thread's copies of its state.
        m_device = std::make_unique<DeviceThread>(*owned, m_relay);
        m_device->SetNotify([this] { PostTick(); });
        m_device->Start();
    }
    MeasuringDevice* device = m_device.get();
    m_sensorPort = device && device->Kind() == FrontEnd::SerialBoard && !g_rigFactory && !g_simulatedStand
                       ? app.Settings().Measuring.SensorPort
                       : 0;
    m_proposedFile = ProposedMeasureFile(app.Settings().Paths.NewCamFile, app.Folders(), app.ProgramFolder());
    m_session = std::make_unique<MeasuringSession>(device, m_setup, MakeSessionSettings(), m_proposedFile, app.Lobes(),
                                                   app.Ui(), *this);
    m_session->Open();
    // The serial board has no use for the linear offset.
    m_offsetAction->setVisible(Front() != FrontEnd::SerialBoard);
    BindDiagram();
    RefreshControls();
    m_timer->start(kFirstTickMs);
}

// ---- the loop -----------------------------------------------------------------------------------

void MeasuringWindow::Tick() {
    m_tickPosted.store(false);
    if (m_inTick || !m_session || m_finished) return;
    m_inTick = true;
    m_timer->setInterval(kTickMs);
    // The stand's follower goes onto the slot as the operator would before the motor starts.
    // MEASURE from the screen or from the device's remote: the order numbers typed in the diagram
    // are the session's before the run starts (and before its end rebinds the diagram).
    if (m_session->State() == MeasureState::Requested) TakeDiagramBack();
    if (m_session->State() == MeasureState::Starting && m_rig && m_device) {
        const SlotRef slot = m_session->Current();
        m_device->Run([this, slot] { m_rig->BeforeRun(slot); });
    }
    const bool more = m_session->Tick();
    m_inTick = false;
    RefreshControls();
    if (!more || m_closeAfterTick) {
        m_timer->stop();
        if (QWidget* sub = parentWidget(); sub && qobject_cast<QMdiSubWindow*>(sub))
            sub->close();
        else
            close();
    }
}

// Called on the device thread: one queued pass of the loop at a time.
void MeasuringWindow::PostTick() {
    if (m_tickPosted.exchange(true)) return;
    QMetaObject::invokeMethod(this, &MeasuringWindow::Tick, Qt::QueuedConnection);
}

// ---- display ------------------------------------------------------------------------------------

void MeasuringWindow::RefreshControls() {
    if (!m_session) return;
    const MeasuringSession& s = *m_session;
    m_saveAgainAction->setEnabled(s.HasUnsavedLobe() && s.State() == MeasureState::Idle);
    const MeasuringDevice* device = m_device.get();
    const EncoderScale scale = device ? device->State().Scale : EncoderScale{};
    const bool metric = s.Settings().Measure.Metric;
    auto set = [](QLabel* l, const QString& text) {
        if (l->text() != text) l->setText(text);
    };
    set(m_angleCaption, Latin(RotaryCaption(scale.F)));
    set(m_angle, Latin(FormatAngle(s.DisplayAngle(), scale.F)));
    set(m_lift, Latin(FormatLift(s.DisplayLift(), scale.LinScale, metric)));
    set(m_journalTir, Latin(JournalTirText(s.Data().Journals, metric)));
    const QString title = s.Caption().empty() ? QStringLiteral("Measuring") : Latin(s.Caption());
    if (windowTitle() != title) setWindowTitle(title);
    const QString clear = ButtonText(s.ClearCaption());
    if (m_clear->text() != clear) m_clear->setText(clear);

    const bool enabled = s.ControlsEnabled();
    for (QPushButton* b : {m_rotaryZero, m_linearZero, m_measure}) b->setEnabled(enabled);
    // The piston stop goes on being pressed through its steps; it rests only while measuring.
    const bool measuring = s.State() != MeasureState::Idle && s.State() != MeasureState::Requested;
    m_pistonStop->setEnabled(!measuring);
    m_diagram->SetEnabled(enabled);
    const int shafts = ShaftsInUse(s.Data().Setup);
    for (int n = 1; n <= kShaftCount; ++n) {
        QPushButton* b = m_shaftButtons[static_cast<std::size_t>(n - 1)];
        b->setVisible(s.Data().Setup.CamCount > 1);
        b->setEnabled(enabled && n <= shafts);
        const QString style = n == s.CurrentShaft() ? QStringLiteral("background-color: cyan;") : QString();
        if (b->styleSheet() != style) b->setStyleSheet(style);
    }
    m_orderAction->setChecked(s.Settings().UseTestOrder);
    m_rawAction->setChecked(s.Settings().Measure.Raw.Enabled);
    const bool report = s.ReportEnabled();
    m_reportAction->setEnabled(report);
    m_quickReportAction->setEnabled(report);
    // Back to idle after a run: MEASURE takes the focus for the next lobe.
    if (m_wasMeasuring && !measuring) m_measure->setFocus();
    m_wasMeasuring = measuring;
    // The highlight moves on after a stored run (next in measuring order).
    if (m_diagram->HighlitedLobe() != s.CurrentSlot() || m_boundShaft != s.CurrentShaft()) {
        TakeDiagramBack();
        BindDiagram();
    }
}

void MeasuringWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The digits grow with the frame: frame height x 48 / 2712 points, at most 110.
    const int frameTwips = height() * kTwipsPerPixel - kFrameHeightLessTwips;
    const int points = std::clamp(frameTwips * 48 / 2712, kMinDigitPoints, kMaxDigitPoints);
    for (QLabel* l : {m_angleCaption, m_angle, m_liftCaption, m_lift}) {
        QFont f = l->font();
        f.setPointSize(l == m_angle || l == m_lift ? points : std::max(kMinDigitPoints, points / 3));
        f.setBold(true);
        l->setFont(f);
    }
    PlaceQuickReport();
    if (m_message->isVisible()) ShowMessageText(m_message->text().toStdString(), false);
}

void MeasuringWindow::ShowMessageText(std::string_view text, bool vanishing) {
    m_vanishTimer->stop();
    if (text.empty()) {
        m_message->clear();
        m_message->hide();
        return;
    }
    m_message->setText(ButtonText(text));
    m_message->adjustSize();
    m_message->move((width() - m_message->width()) / 2, (height() - m_message->height()) / 2);
    m_message->show();
    m_message->raise();
    if (vanishing) m_vanishTimer->start(kVanishingMs);
}

void MeasuringWindow::ShowVanishing(std::string_view text) {
    ShowMessageText(text, true);
}
void MeasuringWindow::ShowMessage(std::string_view text) {
    ShowMessageText(text, false);
}

// ---- the diagram --------------------------------------------------------------------------------

void MeasuringWindow::TakeDiagramBack() {
    if (!m_session) return;
    // The diagram works on its own copy of the shaft it was bound to; only the measuring order is
    // edited there.
    if (m_boundShaft < 1) return;
    const ShaftDef shown = m_diagram->Shaft();
    ShaftDef& mine = m_session->Setup().Shaft(m_boundShaft);
    for (int slot = 1; slot <= kSlotsPerShaft; ++slot)
        mine.Slot(slot).MeasureOrder = shown.Slot(slot).MeasureOrder;
}

void MeasuringWindow::BindDiagram() {
    if (!m_session) return;
    const MeasuringSession& s = *m_session;
    m_boundShaft = s.CurrentShaft();
    m_diagram->Bind(s.Data().Setup.Shaft(s.CurrentShaft()), s.CurrentSlot(), s.Settings().UseTestOrder,
                    s.Settings().Flipped);
}

void MeasuringWindow::HighlightSlot(int slot) {
    if (!m_session) return;
    TakeDiagramBack();
    m_session->HiliteChange(slot);
    BindDiagram();
    RefreshControls();
}

void MeasuringWindow::ShaftClicked(int shaft) {
    if (!m_session) return;
    TakeDiagramBack();
    m_session->ShaftClick(shaft);
    BindDiagram();
    RefreshControls();
}

// ---- commands -----------------------------------------------------------------------------------

void MeasuringWindow::NewTest() {
    if (m_inTick) return;
    TakeDiagramBack();
    // The setup the main window has now is the one the new test starts from.
    AppSession& app = m_main.Session();
    m_setup.Setup = app.Setup();
    m_setup.ValveTrains = app.SetupValveTrain();
    m_setup.Path = app.Settings().Paths.MeasurementSetup;
    if (m_session->NewTest()) m_quickReport->hide();
    BindDiagram();
}

void MeasuringWindow::AddAllLobes() {
    TakeDiagramBack();
    m_session->AddAllLobesToMeasuringOrder();
    BindDiagram();
}

void MeasuringWindow::ToggleMeasuringOrder() {
    TakeDiagramBack();
    m_session->ToggleMeasuringOrder();
    BindDiagram();
}

void MeasuringWindow::FlipShaft() {
    TakeDiagramBack();
    m_session->FlipShaft();
    BindDiagram();
}

int MeasuringWindow::LoadedRow(SlotRef slot) const {
    const int number = SlotLobeNumber(m_session->Data().Setup.Shaft(slot.Shaft).Slot(slot.Slot));
    const auto& lobes = m_main.Session().Lobes().Lobes();
    for (std::size_t i = 0; i < lobes.size(); ++i) {
        const CamLobe& l = lobes[i];
        if (l.PathFile == m_session->LobeFile() && l.ShaftNumber == slot.Shaft && l.LobeNumber == number)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

void MeasuringWindow::ReportCommand() {
    ShowByLiftReport(m_session->Current());
}

// The by-lift report of the slot's lobe (valve lift when the linear encoder sits on the valve).
void MeasuringWindow::ShowByLiftReport(SlotRef slot) {
    const int row = LoadedRow(slot);
    if (row == 0) {
        m_main.Session().Ui().Beep();
        return;
    }
    ReportRequest request;
    request.ReportNo = m_session->Data().Setup.LinearOnValve ? kReportValveByLift : kReportCamByLift;
    request.LobeNo = row;
    if (ReportWindow* report = m_main.ShowReport(request)) m_reports.emplace_back(report);
}

void MeasuringWindow::AfterMeasuring(int action, SlotRef slot, bool journal) {
    // MEASURE takes the focus before the action, so a report or the graph brought to the front
    // stays there.
    m_measure->setFocus();
    m_wasMeasuring = false;
    switch (action) {
        case kAfterByLiftReport: {
            // Only a lobe has a report: a journal or a keyway that was stored is not refused.
            const auto kind = static_cast<SlotKind>(m_session->Data().Setup.Shaft(slot.Shaft).Slot(slot.Slot).Kind);
            if (!journal && kind != SlotKind::Keyway) ShowByLiftReport(slot);
            break;
        }
        case kAfterGraph:
            if (QMdiArea* mdi = m_main.Mdi()) {
                for (QMdiSubWindow* sub : mdi->subWindowList())
                    if (sub->widget() == m_main.Graph()) mdi->setActiveSubWindow(sub);
            }
            break;
        case kAfterQuickReport:
            m_quickReport->hide();
            break;
        default:
            break;
    }
}

void MeasuringWindow::ShowQuickReport(std::string_view text) {
    m_quickReport->ShowQuikReport(Latin(text));
    PlaceQuickReport();
}

// Docked over the number frame: its position, 45% of its width and its full height.
void MeasuringWindow::PlaceQuickReport() {
    if (!m_quickReport || !m_frame) return;
    const QRect r = m_frame->geometry();
    m_quickReport->setGeometry(r.x(), r.y(), r.width() * 45 / 100, r.height());
    m_quickReport->raise();
}

void MeasuringWindow::SlotStored(SlotRef slot) {
    (void)slot;
    TakeDiagramBack();
    BindDiagram();
    if (GraphWindow* graph = m_main.Graph()) graph->ReBindlstTests();
}

std::optional<std::string> MeasuringWindow::AskLobeFile(const std::string& suggested) {
    return AskFileName(this, kFileLobeResults, suggested, m_main.Session().Ui());
}

bool MeasuringWindow::RunUnderWay() const {
    if (!m_session) return false;
    const MeasureState state = m_session->State();
    return state != MeasureState::Idle && state != MeasureState::Requested;
}

bool MeasuringWindow::ReleasePort(int port) {
    if (!m_session || port < 1 || port != m_sensorPort || !m_session->ReleaseDevice()) return false;
    RefreshControls();
    return true;
}

void MeasuringWindow::ReclaimPort() {
    if (!m_session) return;
    m_session->ReclaimDevice();
    RefreshControls();
}

// ---- settings dialogs ---------------------------------------------------------------------------

FrontEnd MeasuringWindow::Front() const {
    if (const MeasuringDevice* device = m_device.get()) return device->Kind();
    AppSession& app = m_main.Session();
    return FrontEndOfSettings(app.Encoders(), app.Settings().Measuring.SensorPort);
}

// A dialog is not opened in the middle of a run: its settings would change under the counts
// already taken.
bool MeasuringWindow::RefuseWhileMeasuring() {
    if (!m_inTick && m_session->State() == MeasureState::Idle) return false;
    m_main.Session().Ui().Beep();
    return true;
}

void MeasuringWindow::RawDataOutput() {
    if (RefuseWhileMeasuring()) return;
    RawOutputSettings raw = m_session->Settings().Measure.Raw;
    if (!RawOutputDialog::Edit(raw, m_session->Settings().Measure.Metric, this)) return;
    MeasuringSettings& m = m_main.Session().Settings().Measuring;
    m.RawEnabled = raw.Enabled;
    m.RawCenterLobe = raw.CenterLobe;
    m.RawOffset = static_cast<float>(raw.Offset);
    m.RawFormat = raw.Format;
    g_rawUseRawLinear = raw.UseRawLinear;
    m_session->ChangeRawOutput(raw);
}

void MeasuringWindow::Encoders() {
    if (RefuseWhileMeasuring()) return;
    AppSession& app = m_main.Session();
    const MeasuringDevice* device = m_device.get();
    const EncoderSettings current = device ? WithDeviceChoices(app.Encoders(), *device) : app.Encoders();
    const FrontEnd front = Front();
    const int version = device ? device->State().HardwareVersion : AssumedHardwareVersion(front);
    EncodersForm form(front, version, device ? device->State().RevisionLetter : char{0}, current);
    if (!EncodersDialog::Edit(form, this)) return;
    // A run or a piston stop started from the device's own buttons while the dialog was open.
    if (!m_session->ChangeEncoderSettings(form.Result())) {
        app.Ui().Beep();
        return;
    }
    app.Encoders() = device ? WithDeviceChoices(form.Result(), *device) : form.Result();
    EncoderOptions(app.Store(), false, app.Encoders());
    RefreshControls();
    update();
}

void MeasuringWindow::LinearOffset() {
    if (RefuseWhileMeasuring()) return;
    bool use = m_session->Settings().Measure.UseLinearOffset;
    double inches = m_session->Settings().Measure.LinearOffset;
    if (!LinearOffsetDialog::Edit(use, inches, m_session->Settings().Measure.Metric, this)) return;
    AppSession& app = m_main.Session();
    app.Encoders().UseLinearOffset = use;
    app.Encoders().LinearOffset = static_cast<float>(inches);
    EncoderOptions(app.Store(), false, app.Encoders());
    m_session->ChangeLinearOffset(use, inches);
}

// ---- closing ------------------------------------------------------------------------------------

void MeasuringWindow::closeEvent(QCloseEvent* event) {
    if (m_inTick) {
        // Inside a pass (the card's sampling loop): the run is stopped and the window closes once
        // the pass is over.
        m_closeAfterTick = true;
        if (m_session) {
            if (m_session->State() != MeasureState::Idle) m_session->ClearClick();
            m_session->ExitMeasuring();
        }
        event->ignore();
        return;
    }
    FinishSession();
    event->accept();
}

void MeasuringWindow::FinishSession() {
    if (m_finished || !m_session) return;
    m_finished = true;
    m_timer->stop();
    m_vanishTimer->stop();
    TakeDiagramBack();
    m_session->Close();
    AppSession& app = m_main.Session();
    m_diagram->SaveProperties(app.Store());
    ProjectSettings& p = app.Settings();
    p.Measuring.UseTestOrder = m_session->Settings().UseTestOrder;
    p.Measuring.Flipped = m_session->Settings().Flipped;
    // The proposal made at opening (a name no file had) is remembered only once lobes were written
    // to it or another file was taken; a cancelled or empty session leaves the remembered file.
    if (m_session->LobeFile() != m_proposedFile || FileExists(NativePath(m_proposedFile)))
        p.Paths.NewCamFile = m_session->LobeFile();
    if (m_device) {
        app.Encoders() = WithDeviceChoices(app.Encoders(), *m_device);
        // The session has closed the device; its thread ends before the device goes.
        m_device->Stop();
    }
    // The session copied its measuring order into our copy when the setup file stayed the same;
    // that copy becomes the program's setup again.
    if (m_setup.Path == p.Paths.MeasurementSetup) CopyMeasureOrder(m_setup.Setup, app.Setup());
    m_quickReport->hide();
    // The reports this session opened go with it.
    for (const QPointer<ReportWindow>& report : m_reports)
        if (report) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(report->parentWidget()))
                sub->close();
            else
                report->close();
        }
    m_reports.clear();
    if (GraphWindow* graph = m_main.Graph()) graph->ReBindlstTests();
    m_session.reset();
    m_device.reset();
    m_rig.reset();
}

}  // namespace ridgeline
