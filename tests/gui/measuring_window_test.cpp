// The measuring window on a simulated stand in virtual time: opening and the file question,
// zeroing, measuring a lobe into the file, the CLEAR caption, the red message box, the measuring
// order, the shaft buttons, and closing (also in the middle of a run).
//
// The window's timer is not relied on: the tests call its Tick slot and move the stand's clock
// on between passes, as the command-line tool drives a session.

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <cmath>

#include "app/file_name_dialog.h"
#include "app/graph_window.h"
#include "app/measuring_window.h"
#include "app/quick_report_window.h"
#include "app/report_window.h"
#include "controls/grid_list.h"
#include "lobemap/lobe_map_control.h"
#include "gui_test_environment.h"
#include "lobe/cam_lobe.h"
#include "measure/device/device_messages.h"
#include "measure/processing/test_data_processor.h"
#include "measure/session/session_messages.h"
#include "measure/sim/demo_camshaft.h"
#include "measure/sim/simulated_rig.h"
#include "storage/lobe_data_file.h"

using namespace ridgeline;
using namespace ridgeline::gui_test;
using namespace std::chrono_literals;

namespace {

LobeSlot MakeSlot(SlotKind kind, int cylinder = 0, int letter = 0) {
    LobeSlot s;
    s.Kind = static_cast<std::int16_t>(kind);
    s.Cylinder = static_cast<std::int16_t>(cylinder);
    s.ValveLetter = static_cast<std::int16_t>(letter);
    return s;
}

// An engine, cylinders 1..3: slot 1 journal, 2 I3b, 3 E3b, 4 journal, 5 keyway, 6 F1, 7 journal.
// With `shafts` 2, the second shaft repeats the first.
MeasurementSetup EngineSetup(int shafts = 1) {
    MeasurementSetup s;
    s.Name = "Window test";
    s.TestLocation = kEngine;
    s.CamCount = static_cast<std::int16_t>(shafts);
    s.CylinderCount = 3;
    s.CylinderMap = {1, 2, 3};
    s.CrankAngles = {0, 240, 480};
    s.Lash = {0.010f, 0.012f, 0.014f, 0.016f, 0, 0};
    s.RockerRatio = {1.5f, 1.6f, 1.7f, 1.8f, 1, 1};
    for (int n = 1; n <= shafts; ++n) {
        auto& shaft = s.Shaft(n);
        shaft.Name = "MAIN";
        shaft.Slot(1) = MakeSlot(SlotKind::Journal);
        shaft.Slot(2) = MakeSlot(SlotKind::Intake, 3, 2);
        shaft.Slot(3) = MakeSlot(SlotKind::Exhaust, 3, 2);
        shaft.Slot(4) = MakeSlot(SlotKind::Journal);
        shaft.Slot(5) = MakeSlot(SlotKind::Keyway);
        shaft.Slot(6) = MakeSlot(SlotKind::FLobe, 1);
        shaft.Slot(7) = MakeSlot(SlotKind::Journal);
    }
    return s;
}

// The stand in virtual time; the operator's hands put the follower on the slot before each run
// and run the motor for the front ends that do not switch it themselves.
class TestRig : public MeasuringRig {
  public:
    TestRig(const MeasurementSetup& setup, FrontEnd front, const StandOptions& stand, UserInterface& ui)
        : rig(DemoCamshaft(setup), front, stand, EncoderSettings{}, ui) {}
    MeasuringDevice* Device() override { return &rig.Device(); }
    void BeforeRun(SlotRef slot) override {
        rig.PrepareSlot(slot.Shaft, slot.Slot);
        rig.RunMotor(true);
    }
    SimulatedRig rig;
};

const QString kClearUnlock = QStringLiteral("       CLEAR\n(R Zero Unlock)");
const QString kClearStopTest = QStringLiteral("    CLEAR\n(Stop Test)");

}  // namespace

class MeasuringWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void opensAsksForTheFileAndMeasuresALobeIntoIt();
    void cancellingTheFileQuestionClosesTheWindow();
    void poorDataShowsTheRedMessageForTwoSeconds();
    void measuringOrderTogglesAndIsHandedBack();
    void shaftButtonsFollowTheCamCount();
    void closingDuringARunStopsItFirst();
    void leavingTheProgramEndsTheSessionFirst();
    void afterMeasuringActions();
    void usbBoxMeasuresWithTheOperatorRunningTheMotor();
    void withoutTheStandTheCardIsNotFound();
    void simulatedStandRunsTheCardInRealTime();
    void aComPortThisMachineDoesNotListCannotOpen();

  private:
    // Starts the program with the test setup and opens the measuring window on the stand.
    MeasuringWindow* Open(FrontEnd front, StandOptions stand = {}, int shafts = 1, int afterMeasuring = 0);
    // The same with the rig the program builds itself.
    MeasuringWindow* OpenWithProgramRig(const std::function<void(AppSession&)>& settings = {});
    // Passes of the loop, the stand's clock moving 2 ms each, until `done` (false after `limit`).
    bool TickUntil(const std::function<bool()>& done, int limit = 20000);
    // Linear zero on a base circle, rotary zero at cam angle 0.
    void Zero();
    // Highlights the slot, presses MEASURE and runs the loop until the session is idle again.
    void Measure(int slot);
    const CamLobe* Loaded(int lobeNumber) const;
    QMdiSubWindow* SubWindow() const;
    // A closed sub-window goes away once deferred deletions run.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<Environment> m_env;
    QString m_file;
    int m_fileQuestions = 0;
    bool m_cancelFile = false;
    TestRig* m_rig = nullptr;
    QPointer<MeasuringWindow> m_window;
};

void MeasuringWindowTest::init() {
    m_env = std::make_unique<Environment>();
    m_file = m_env->root + QStringLiteral("LBF/MEASURED.LBF");
    m_fileQuestions = 0;
    m_cancelFile = false;
    FileNameDialog::SetDialogOverride(
        [this](const FileNameKind&, const std::string&) -> std::optional<std::string> {
            ++m_fileQuestions;
            if (m_cancelFile) return std::nullopt;
            return m_file.toStdString();
        });
}

void MeasuringWindowTest::cleanup() {
    if (m_window) m_env->window->close();
    m_env.reset();
    FileNameDialog::SetDialogOverride({});
    MeasuringWindow::SetRigFactory({});
    MeasuringWindow::SetSimulatedStand(false);
    m_rig = nullptr;
}

MeasuringWindow* MeasuringWindowTest::OpenWithProgramRig(const std::function<void(AppSession&)>& settings) {
    MainWindow& w = m_env->Start();
    AppSession& app = *m_env->session;
    if (settings) settings(app);
    app.Setup() = EngineSetup(1);
    app.Settings().Paths.MeasurementSetup = (m_env->root + QStringLiteral("SETUP.CDF")).toStdString();
    app.Settings().Paths.NewCamFile = "PREVIOUS.LBF";
    app.Settings().Measuring.UseTestOrder = false;
    w.Action(QStringLiteral("&Measure"))->trigger();
    m_window = w.findChild<MeasuringWindow*>();
    return m_window;
}

MeasuringWindow* MeasuringWindowTest::Open(FrontEnd front, StandOptions stand, int shafts,
                                           int afterMeasuring) {
    MeasuringWindow::SetRigFactory([this, front, stand](const MeasurementSetup& setup, UserInterface& ui) {
        auto rig = std::make_unique<TestRig>(setup, front, stand, ui);
        m_rig = rig.get();
        return rig;
    });
    MainWindow& w = m_env->Start();
    AppSession& app = *m_env->session;
    app.Setup() = EngineSetup(shafts);
    app.Settings().Paths.MeasurementSetup = (m_env->root + QStringLiteral("SETUP.CDF")).toStdString();
    app.Settings().Paths.NewCamFile = "PREVIOUS.LBF";
    app.Settings().Measuring.UseTestOrder = false;
    app.Settings().Measuring.AfterMeasuring = static_cast<std::int16_t>(afterMeasuring);
    w.Action(QStringLiteral("&Measure"))->trigger();
    m_window = w.findChild<MeasuringWindow*>();
    return m_window;
}

bool MeasuringWindowTest::TickUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        if (!m_window) return false;
        m_window->Tick();
        // The stand goes with the session when the window closes.
        if (!m_window || !m_window->Session()) m_rig = nullptr;
        if (m_rig) m_rig->rig.Clock().Advance(2ms);
    }
    return done();
}

void MeasuringWindowTest::Zero() {
    m_rig->rig.PrepareSlot(1, 2);
    m_window->Button(QStringLiteral("cmdLinearZero"))->click();
    SimulatedStand& stand = m_rig->rig.Stand();
    stand.TurnTo(std::ceil(stand.CamAngle() / 360) * 360);
    m_window->Button(QStringLiteral("cmdRotaryZero"))->click();
}

void MeasuringWindowTest::Measure(int slot) {
    m_window->HighlightSlot(slot);
    m_window->Button(QStringLiteral("cmdMeasure"))->click();
    m_window->Tick();  // the click is taken: the run is starting
    QVERIFY(TickUntil([this] { return m_window->Session()->State() == MeasureState::Idle; }));
    m_rig->rig.RunMotor(false);
}

const CamLobe* MeasuringWindowTest::Loaded(int lobeNumber) const {
    for (const CamLobe& l : m_env->session->Lobes().Lobes())
        if (l.LobeNumber == lobeNumber && QString::fromStdString(l.PathFile) == m_file) return &l;
    return nullptr;
}

QMdiSubWindow* MeasuringWindowTest::SubWindow() const {
    for (QMdiSubWindow* sub : m_env->window->Mdi()->subWindowList())
        if (sub->widget() == m_window) return sub;
    return nullptr;
}

void MeasuringWindowTest::opensAsksForTheFileAndMeasuresALobeIntoIt() {
    MeasuringWindow* window = Open(FrontEnd::CounterCard, {.CamDegPerSecond = 360});
    QVERIFY(window);
    QVERIFY(SubWindow() && SubWindow()->isMaximized());
    // "&Measure" again only brings the open window to the front.
    m_env->window->Mdi()->setActiveSubWindow(nullptr);
    QAction* toolbarMeasure = nullptr;
    for (QAction* a : m_env->window->ToolBar()->actions())
        if (a->text() == QStringLiteral("Measure")) toolbarMeasure = a;
    QVERIFY(toolbarMeasure);
    toolbarMeasure->trigger();
    QCOMPARE(m_env->window->Mdi()->currentSubWindow(), SubWindow());
    QCOMPARE(m_env->window->Mdi()->subWindowList().size(), 2);

    window->Tick();
    QCOMPARE(m_fileQuestions, 1);
    QCOMPARE(window->windowTitle(), QStringLiteral("Measuring:  ") + m_file);
    // The card's default rotary resolution: four counts per tenth of a degree.
    QCOMPARE(window->AngleCaption(), QStringLiteral("DEG"));
    QCOMPARE(window->Button(QStringLiteral("cmdClear"))->text(), QStringLiteral("CLEAR"));
    // One camshaft: no shaft buttons.
    QVERIFY(window->Button(QStringLiteral("cmdShaft1"))->isHidden());

    Zero();
    QCOMPARE(window->Button(QStringLiteral("cmdClear"))->text(), kClearUnlock);
    // A second rotary zero is refused in the red box.
    window->Button(QStringLiteral("cmdRotaryZero"))->click();
    QVERIFY(window->MessageBox()->isVisible());
    QCOMPARE(window->MessageBox()->text(),
             QStringLiteral("Rotary is already Zeroed\nYou must press CLEAR before you can re-zero"));
    // The idle update shows where the shaft stands.
    QVERIFY(TickUntil([window] { return window->AngleText() != QStringLiteral("------"); }));
    QCOMPARE(window->AngleText(), QStringLiteral("0.000"));

    window->HighlightSlot(2);
    QVERIFY(!window->Action(QStringLiteral("&Report"))->isEnabled());
    window->Button(QStringLiteral("cmdMeasure"))->click();
    window->Tick();
    QCOMPARE(window->Button(QStringLiteral("cmdClear"))->text(), kClearStopTest);
    QVERIFY(TickUntil([window] { return window->Session()->State() == MeasureState::Idle; }));

    const int intake = SlotLobeNumber(EngineSetup().Shaft(1).Slot(2));
    const CamLobe* lobe = Loaded(intake);
    QVERIFY(lobe);
    QVERIFY2(std::fabs(lobe->MeasuredCL - kDemoIntakeCL) < 0.05, std::to_string(lobe->MeasuredCL).c_str());
    QCOMPARE(window->Button(QStringLiteral("cmdClear"))->text(), kClearUnlock);
    QVERIFY(window->Button(QStringLiteral("cmdMeasure"))->isEnabled());
    // The graph window lists it; the highlight stayed on the slot, so its reports are offered.
    QCOMPARE(m_env->window->Graph()->TestsList()->Rows(), m_env->session->Lobes().Count() + 1);
    QVERIFY(window->Action(QStringLiteral("&Report"))->isEnabled());
    QVERIFY(window->Action(QStringLiteral("&Quick Report"))->isEnabled());
    QVERIFY(!C2FileIsChangeable(m_file.toStdString()));

    window->Button(QStringLiteral("cmdClear"))->click();
    QCOMPARE(window->Button(QStringLiteral("cmdClear"))->text(), QStringLiteral("CLEAR"));

    // Closing ends the session: the file is finished and stays the one being measured.
    SubWindow()->close();
    Settle();
    QVERIFY(!m_window);
    QVERIFY(C2FileIsChangeable(m_file.toStdString()));
    QCOMPARE(QString::fromStdString(m_env->session->Settings().Paths.NewCamFile), m_file);
    QVERIFY(Loaded(intake));
}

void MeasuringWindowTest::cancellingTheFileQuestionClosesTheWindow() {
    m_cancelFile = true;
    QVERIFY(Open(FrontEnd::CounterCard));
    m_window->Tick();
    QCOMPARE(m_fileQuestions, 1);
    Settle();
    QVERIFY(!m_window);
    QCOMPARE(m_env->window->Mdi()->subWindowList().size(), 1);
    QCOMPARE(m_env->session->Settings().Paths.NewCamFile, std::string("PREVIOUS.LBF"));
}

void MeasuringWindowTest::poorDataShowsTheRedMessageForTwoSeconds() {
    QVERIFY(Open(FrontEnd::CounterCard, {.CamDegPerSecond = 360, .GapCount = 1, .GapDegrees = 1.5}));
    m_window->Tick();
    Zero();
    m_window->Button(QStringLiteral("cmdClear"))->click();
    Measure(3);
    QLabel* box = m_window->MessageBox();
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), QStringLiteral("Poor Test Data: Large Gap in Data"));
    QTRY_VERIFY_WITH_TIMEOUT(!box->isVisible(), MeasuringWindow::kVanishingMs + 1000);
}

void MeasuringWindowTest::measuringOrderTogglesAndIsHandedBack() {
    QVERIFY(Open(FrontEnd::CounterCard));
    m_window->Tick();
    QAction* order = m_window->Action(QStringLiteral("Measuring &Order"));
    QVERIFY(order->isCheckable());
    QVERIFY(!order->isChecked());
    order->trigger();
    QVERIFY(order->isChecked());
    QVERIFY(m_window->Session()->Settings().UseTestOrder);
    m_window->Action(QStringLiteral("&Add All Lobes to Measuring Order"))->trigger();
    // Intake, exhaust, keyway and F slots are numbered; journals are not.
    const ShaftDef& shaft = m_window->Session()->Data().Setup.Shaft(1);
    const int expected[] = {0, 1, 2, 0, 3, 4, 0};
    for (int slot = 1; slot <= 7; ++slot) QCOMPARE(int{shaft.Slot(slot).MeasureOrder}, expected[slot - 1]);
    // The diagram shows them, and a click on it moves the session's highlight.
    auto* map = qobject_cast<LobeMapControl*>(m_window->Diagram());
    QVERIFY(map);
    QVERIFY(map->UseTestOrder());
    QCOMPARE(map->Shaft().Slot(6).MeasureOrder, std::int16_t{4});
    emit map->HiliteChange(3);
    QCOMPARE(m_window->Session()->CurrentSlot(), 3);
    m_window->Action(QStringLiteral("&Flip Shaft"))->trigger();
    QVERIFY(map->Flipped());
    QCOMPARE(map->HighlitedLobe(), 3);

    // Closing asks about the changed order; No still hands it to the setup in use.
    SubWindow()->close();
    Settle();
    QVERIFY(!m_window);
    QCOMPARE(m_env->ui.questions.back(), std::string(kMsgSaveMeasuringOrder));
    QVERIFY(m_env->session->Settings().Measuring.UseTestOrder);
    QVERIFY(m_env->session->Settings().Measuring.Flipped);
    QCOMPARE(int{m_env->session->Setup().Shaft(1).Slot(6).MeasureOrder}, 4);
}

void MeasuringWindowTest::shaftButtonsFollowTheCamCount() {
    QVERIFY(Open(FrontEnd::CounterCard, {}, 2));
    m_window->Tick();
    QPushButton* one = m_window->Button(QStringLiteral("cmdShaft1"));
    QPushButton* two = m_window->Button(QStringLiteral("cmdShaft2"));
    QVERIFY(!one->isHidden());
    QVERIFY(two->isEnabled());
    QVERIFY(!m_window->Button(QStringLiteral("cmdShaft3"))->isEnabled());
    QVERIFY(one->styleSheet().contains(QStringLiteral("cyan")));
    two->click();
    QCOMPARE(m_window->Session()->CurrentShaft(), 2);
    QCOMPARE(m_window->Session()->CurrentSlot(), 2);  // its first intake
    QVERIFY(two->styleSheet().contains(QStringLiteral("cyan")));
    QVERIFY(!one->styleSheet().contains(QStringLiteral("cyan")));
}

void MeasuringWindowTest::closingDuringARunStopsItFirst() {
    // A slow motor: the sampling loop runs for some 100 ms of real time, handing out events every
    // 10 ms, so the close arrives in the middle of the run.
    QVERIFY(Open(FrontEnd::CounterCard, {.CamDegPerSecond = 12}));
    m_window->Tick();
    Zero();
    m_window->HighlightSlot(2);
    m_window->Button(QStringLiteral("cmdMeasure"))->click();
    m_window->Tick();
    QMdiSubWindow* sub = SubWindow();
    bool closedDuringRun = false;
    QTimer::singleShot(0, m_window, [&] {
        closedDuringRun = m_window->Session()->State() != MeasureState::Idle;
        sub->close();
    });
    // The close arrives while the run is under way, from inside a pass of the loop.
    QVERIFY(TickUntil([this] { return !m_window || m_window->Session() == nullptr; }));
    QVERIFY(closedDuringRun);
    Settle();
    QVERIFY(!m_window);
    // Nothing was stored, so the previous file name comes back.
    QVERIFY(!Loaded(SlotLobeNumber(EngineSetup().Shaft(1).Slot(2))));
    QCOMPARE(m_env->session->Settings().Paths.NewCamFile, std::string("PREVIOUS.LBF"));
}

void MeasuringWindowTest::leavingTheProgramEndsTheSessionFirst() {
    QVERIFY(Open(FrontEnd::CounterCard, {.CamDegPerSecond = 360}));
    m_window->Tick();
    Zero();
    Measure(2);
    QVERIFY(!C2FileIsChangeable(m_file.toStdString()));
    m_rig = nullptr;
    QVERIFY(m_env->window->close());
    Settle();
    QVERIFY(!m_window);
    QVERIFY(C2FileIsChangeable(m_file.toStdString()));
    QCOMPARE(QString::fromStdString(m_env->session->Settings().Paths.NewCamFile), m_file);
}

void MeasuringWindowTest::afterMeasuringActions() {
    for (const int action : {kAfterByLiftReport, kAfterGraph, kAfterQuickReport}) {
        QVERIFY(Open(FrontEnd::CounterCard, {.CamDegPerSecond = 360}, 1, action));
        m_window->Tick();
        Zero();
        Measure(2);
        QMdiArea* mdi = m_env->window->Mdi();
        switch (action) {
            case kAfterByLiftReport:
                QCOMPARE(mdi->subWindowList().size(), 3);
                QVERIFY(qobject_cast<ReportWindow*>(mdi->currentSubWindow()->widget()));
                break;
            case kAfterGraph:
                QCOMPARE(mdi->currentSubWindow()->widget(), m_env->window->Graph());
                break;
            case kAfterQuickReport:
                // Docked over the digits; a journal after it hides it.
                QVERIFY(m_window->QuickReport()->isVisible());
                QVERIFY(m_window->QuickReport()->width() < m_window->width() / 2);
                Measure(1);
                QVERIFY(m_window->Session()->Data().Setup.Shaft(1).Slot(1).Measured);
                QVERIFY(!m_window->QuickReport()->isVisible());
                break;
        }
        cleanup();
        init();
    }
}

void MeasuringWindowTest::usbBoxMeasuresWithTheOperatorRunningTheMotor() {
    QVERIFY(Open(FrontEnd::UsbBox, {.CamDegPerSecond = 360}));
    m_window->Tick();
    QVERIFY(m_rig->rig.Device().IsReady());
    m_rig->rig.PrepareSlot(1, 2);
    m_window->Button(QStringLiteral("cmdLinearZero"))->click();
    SimulatedStand& stand = m_rig->rig.Stand();
    stand.TurnTo(std::ceil(stand.CamAngle() / 360) * 360);
    m_window->Button(QStringLiteral("cmdRotaryZero"))->click();
    QVERIFY(TickUntil([this] { return m_window->Session()->RotaryLocked(); }, 200));
    Measure(3);
    const CamLobe* lobe = Loaded(SlotLobeNumber(EngineSetup().Shaft(1).Slot(3)));
    QVERIFY(lobe);
    QVERIFY2(std::fabs(lobe->MeasuredCL - kDemoExhaustCL) < 0.05, std::to_string(lobe->MeasuredCL).c_str());
}

void MeasuringWindowTest::withoutTheStandTheCardIsNotFound() {
    // The settings ask for the counter card (the default); this system has no card library.
    QVERIFY(OpenWithProgramRig());
    QVERIFY(std::find(m_env->ui.messages.begin(), m_env->ui.messages.end(),
                      std::string(kMsgCardInitFailed)) != m_env->ui.messages.end());
    m_window->Tick();
    m_window->Tick();
    QCOMPARE(m_window->AngleText(), QStringLiteral("------"));
    QCOMPARE(m_window->LiftText(), QStringLiteral("------"));
    // MEASURE does nothing without a device that is ready.
    m_window->Button(QStringLiteral("cmdMeasure"))->click();
    m_window->Tick();
    QCOMPARE(m_window->Session()->State(), MeasureState::Idle);
}

void MeasuringWindowTest::simulatedStandRunsTheCardInRealTime() {
    MeasuringWindow::SetSimulatedStand(true);
    QVERIFY(OpenWithProgramRig());
    m_window->Tick();
    // The card is read every 75 ms of real time while idle.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->AngleText() != QStringLiteral("------"), 2000);
    QVERIFY(m_env->ui.messages.empty());
    QVERIFY(m_window->LiftText() != QStringLiteral("------"));
}

void MeasuringWindowTest::aComPortThisMachineDoesNotListCannotOpen() {
    QVERIFY(OpenWithProgramRig([](AppSession& app) {
        app.Encoders().TracerUseHardware = false;
        app.Settings().Measuring.SensorPort = 32;
    }));
    QVERIFY(std::find(m_env->ui.messages.begin(), m_env->ui.messages.end(),
                      std::string(kMsgComNotAvailable)) != m_env->ui.messages.end());
    m_window->Tick();
    m_window->Tick();
    QCOMPARE(m_window->AngleText(), QStringLiteral("------"));
}

QTEST_MAIN(MeasuringWindowTest)
#include "measuring_window_test.moc"
