// The measuring window on a simulated stand in virtual time: opening and the file question,
// zeroing, measuring a lobe into the file, the CLEAR caption, the red message box, the measuring
// order, the shaft buttons, and closing (also in the middle of a run).
//
// The window's timer is not relied on: the tests call its Tick slot and move the stand's clock
// on between passes while no run is under way. During a run the device thread moves the virtual
// clock with its own readings. The stand belongs to the device thread: the tests' hands reach it
// through the thread (Hands).

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <atomic>
#include <cmath>
#include <fstream>
#include <thread>

#include "app/measuring/encoders_dialog.h"
#include "app/frame/file_name_dialog.h"
#include "app/graph/graph_window.h"
#include "app/measuring/linear_offset_dialog.h"
#include "app/measuring/measuring_window.h"
#include "app/reports/quick_report_window.h"
#include "app/measuring/raw_output_dialog.h"
#include "app/reports/report_window.h"
#include "controls/grid_list.h"
#include "gui_test_environment.h"
#include "lobe/cam_lobe.h"
#include "lobemap/lobe_map_control.h"
#include "measure/device/device_messages.h"
#include "measure/processing/test_data_processor.h"
#include "measure/session/session_messages.h"
#include "measure/sim/demo_camshaft.h"
#include "setup/setup_file.h"
#include "setup/setup_rules.h"
#include "measure/sim/simulated_rig.h"
#include "storage/lobe_data_file.h"
#include "support/engine_setup.h"

using namespace ridgeline;
using namespace ridgeline::gui_test;
using namespace std::chrono_literals;

namespace {

using ridgeline::test::EngineSetup;

// The stand in virtual time; the operator's hands put the follower on the slot before each run
// and run the motor for the front ends that do not switch it themselves.
class TestRig : public MeasuringRig {
  public:
    TestRig(const MeasurementSetup& setup, FrontEnd front, const StandOptions& stand, UserInterface& ui,
            RigTiming timing = RigTiming::Virtual)
        : rig(DemoCamshaft(setup), front, stand, EncoderSettings{}, ui, SerialLine::Memory, timing) {}
    MeasuringDevice* Device() override { return &rig.Device(); }
    void BeforeRun(SlotRef slot) override {
        rig.PrepareSlot(slot.Shaft, slot.Slot);
        rig.RunMotor(true);
    }
    SimulatedRig rig;
};

// Answers the next modal dialog of type D: `fill` sets its controls, then OK or Cancel.
template <class D>
void AnswerDialog(std::function<void(D*)> fill, bool ok) {
    QTimer::singleShot(0, [fill = std::move(fill), ok] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (QWidget* other = QApplication::activeModalWidget()) static_cast<QDialog*>(other)->reject();
            return;
        }
        fill(dialog);
        if (ok)
            dialog->template findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        else
            dialog->reject();
    });
}

// Ten cylinders on one shaft, intake and exhaust each: twenty lobes in slots 1..20.
MeasurementSetup TwentyLobeSetup() {
    MeasurementSetup s = EngineSetup(1);
    s.CylinderCount = 10;
    for (int c = 0; c < 10; ++c) {
        s.CylinderMap[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(c + 1);
        s.CrankAngles[static_cast<std::size_t>(c)] = static_cast<float>(72 * c);
    }
    auto& shaft = s.Shaft(1);
    shaft = ShaftDef{};
    shaft.Name = "MAIN";
    for (int c = 1; c <= 10; ++c) {
        shaft.Slot(2 * c - 1) = MakeLobeSlot(SlotKind::Intake, c, 1);
        shaft.Slot(2 * c) = MakeLobeSlot(SlotKind::Exhaust, c, 1);
    }
    return s;
}

// Two threads that keep a core each busy, as a build running beside the program does.
class BusyLoops {
  public:
    BusyLoops() {
        for (auto& t : m_threads)
            t = std::thread([this] {
                volatile std::uint64_t n = 0;
                while (!m_stop.load(std::memory_order_relaxed)) n = n + 1;
            });
    }
    ~BusyLoops() {
        m_stop.store(true);
        for (auto& t : m_threads) t.join();
    }

  private:
    std::atomic<bool> m_stop{false};
    std::array<std::thread, 2> m_threads;
};

std::vector<std::string> TextLines(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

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
    void rawDataOutputOkReachesTheSessionCancelLeavesIt();
    void linearOffsetOkChangesTheBaseCircleRadiusCancelLeavesIt();
    void encodersOkSetsTheCardUpAgainCancelLeavesIt();
    void encodersOfASerialBoardFollowItsVersion();
    void settingsDialogsWaitForTheRunToEnd();
    void diagramPropertiesAreRestoredAndSaved();
    void twentyRunsUnderLoadAreAllStoredAndDrawn();
    void measureFromTheRemoteTakesTheTypedOrderNumbersFirst();
    void whileTheWindowIsOpenNewSetupsWarnAndUploadIsOff();
    void theStandKeepsItsZerosFromOneWindowToTheNext();
    void mainWindowCommandsAreRefusedWhileTheMotorTurns();

  private:
    // Starts the program with the test setup and opens the measuring window on the stand.
    MeasuringWindow* Open(FrontEnd front, StandOptions stand = {}, int shafts = 1, int afterMeasuring = 0);
    // The same with the rig the program builds itself.
    MeasuringWindow* OpenWithProgramRig(const std::function<void(AppSession&)>& settings = {});
    // Passes of the loop, the stand's clock moving 2 ms each, until `done` (false after `limit`).
    bool TickUntil(const std::function<bool()>& done, int limit = 20000);
    // Runs `f` on the device thread, which owns the stand.
    void Hands(const std::function<void()>& f);
    static constexpr qint64 kRunDeadlineMs = 60000;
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
    QElapsedTimer elapsed;
    elapsed.start();
    for (int passes = 0; passes < limit && elapsed.elapsed() < kRunDeadlineMs;) {
        if (done()) return true;
        if (!m_window) return false;
        const MeasureState state = m_window->Session() ? m_window->Session()->State() : MeasureState::Idle;
        const bool running = state != MeasureState::Idle && state != MeasureState::Requested;
        m_window->Tick();
        QCoreApplication::processEvents();
        // The stand goes with the session when the window closes.
        if (!m_window || !m_window->Session()) m_rig = nullptr;
        if (running) {
            QThread::usleep(100);
            continue;
        }
        if (m_rig) m_rig->rig.Clock().Advance(2ms);
        ++passes;
    }
    return done();
}

void MeasuringWindowTest::Hands(const std::function<void()>& f) {
    if (m_window && m_window->Device()) m_window->Device()->Run(f);
}

void MeasuringWindowTest::Zero() {
    Hands([this] { m_rig->rig.PrepareSlot(1, 2); });
    m_window->Button(QStringLiteral("cmdLinearZero"))->click();
    Hands([this] {
        SimulatedStand& stand = m_rig->rig.Stand();
        stand.TurnTo(std::ceil(stand.CamAngle() / 360) * 360);
    });
    m_window->Button(QStringLiteral("cmdRotaryZero"))->click();
}

void MeasuringWindowTest::Measure(int slot) {
    m_window->HighlightSlot(slot);
    m_window->Button(QStringLiteral("cmdMeasure"))->click();
    m_window->Tick();  // the click is taken: the run is starting
    QVERIFY(TickUntil([this] { return m_window->Session()->State() == MeasureState::Idle; }));
    Hands([this] { m_rig->rig.RunMotor(false); });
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
    // A slow motor: the run lasts long enough on the device thread that the close arrives in the
    // middle of it.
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
    // The close arrives while the run is under way; the device thread is stopped and joined.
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
            case kAfterByLiftReport: {
                QCOMPARE(mdi->subWindowList().size(), 3);
                QVERIFY(qobject_cast<ReportWindow*>(mdi->currentSubWindow()->widget()));
                // A keyway has no report and is not refused with a beep.
                const int beeps = m_env->ui.beeps;
                Measure(5);
                QVERIFY(m_window->Session()->Data().Setup.Shaft(1).Slot(5).Measured);
                QCOMPARE(m_env->ui.beeps, beeps);
                QCOMPARE(mdi->subWindowList().size(), 3);
                // Closing the window closes the session's report.
                SubWindow()->close();
                Settle();
                QVERIFY(!m_window);
                QCOMPARE(mdi->subWindowList().size(), 1);
                break;
            }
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
    QVERIFY(m_window->Device()->IsReady());
    Zero();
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

void MeasuringWindowTest::rawDataOutputOkReachesTheSessionCancelLeavesIt() {
    QVERIFY(Open(FrontEnd::CounterCard, {.CamDegPerSecond = 360}));
    m_window->Tick();
    AppSession& app = *m_env->session;
    QVERIFY(!m_window->Session()->Settings().Measure.Metric);
    QAction* raw = m_window->Action(QStringLiteral("&Raw Data Output"));
    QVERIFY(raw->isCheckable());
    const RawOutputSettings before = m_window->Session()->Settings().Measure.Raw;
    QCOMPARE(raw->isChecked(), before.Enabled);
    const MeasuringSettings settingsBefore = app.Settings().Measuring;

    AnswerDialog<RawOutputDialog>(
        [](RawOutputDialog* d) {
            d->CreateFiles()->setChecked(!d->CreateFiles()->isChecked());
            d->FormatList()->setCurrentIndex(5);
            d->OffsetBox()->setText(QStringLiteral("3"));
        },
        false);
    raw->trigger();
    const RawOutputSettings afterCancel = m_window->Session()->Settings().Measure.Raw;
    QCOMPARE(afterCancel.Enabled, before.Enabled);
    QCOMPARE(afterCancel.Format, before.Format);
    QCOMPARE(afterCancel.Offset, before.Offset);
    QCOMPARE(app.Settings().Measuring.RawEnabled, settingsBefore.RawEnabled);
    QCOMPARE(app.Settings().Measuring.RawFormat, settingsBefore.RawFormat);
    QCOMPARE(raw->isChecked(), before.Enabled);

    QString offsetShown;
    bool offsetEnabledWithRawLinear = true;
    AnswerDialog<RawOutputDialog>(
        [&](RawOutputDialog* d) {
            QCOMPARE(d->FormatList()->count(), 7);
            d->CreateFiles()->setChecked(true);
            d->CenterLobe()->setChecked(true);
            d->FormatList()->setCurrentIndex(2);
            d->UseRawLinear()->setChecked(true);
            offsetEnabledWithRawLinear = d->OffsetBox()->isEnabled();
            d->UseRawLinear()->setChecked(false);
            d->OffsetBox()->setText(QStringLiteral(".5"));
            emit d->OffsetBox()->editingFinished();
            offsetShown = d->OffsetBox()->text();
        },
        true);
    raw->trigger();
    QVERIFY(!offsetEnabledWithRawLinear);
    QCOMPARE(offsetShown, QStringLiteral("00.5000"));
    QVERIFY(raw->isChecked());
    const RawOutputSettings& now = m_window->Session()->Settings().Measure.Raw;
    QVERIFY(now.Enabled && now.CenterLobe && !now.UseRawLinear);
    QCOMPARE(now.Format, 2);
    QCOMPARE(now.Offset, 0.5);
    QVERIFY(app.Settings().Measuring.RawEnabled);
    QCOMPARE(app.Settings().Measuring.RawFormat, 2);
    QCOMPARE(app.Settings().Measuring.RawOffset, 0.5f);

    // The next lobe measured writes its raw data file, into the data root's own folder for them.
    Zero();
    Measure(2);
    QVERIFY(!QFileInfo::exists(m_env->root + QStringLiteral("LBF/MEASUREDIntake 3B.TXT")));
    const std::vector<std::string> lines =
        TextLines(m_env->root + QStringLiteral("Raw/MEASUREDIntake 3B.TXT"));
    QVERIFY(lines.size() > 1000);
    QCOMPARE(
        lines[0],
        std::string("Ridgeline raw data file for Intake 3B.  Data includes 00.5000 inch linear offset.\r"));
    QCOMPARE(lines[1].substr(0, 1), std::string("Z"));
}

void MeasuringWindowTest::linearOffsetOkChangesTheBaseCircleRadiusCancelLeavesIt() {
    QVERIFY(Open(FrontEnd::CounterCard, {.CamDegPerSecond = 360}));
    m_window->Tick();
    AppSession& app = *m_env->session;
    QVERIFY(!m_window->Session()->Settings().Measure.Metric);
    QAction* command = m_window->Action(QStringLiteral("&Linear Encoder Offset"));
    QVERIFY(command->isVisible());
    const EncoderSettings before = app.Encoders();

    AnswerDialog<LinearOffsetDialog>(
        [](LinearOffsetDialog* d) {
            d->UseBox()->setChecked(!d->UseBox()->isChecked());
            d->OffsetBox()->setText(QStringLiteral("9"));
        },
        false);
    command->trigger();
    QCOMPARE(app.Encoders(), before);
    QCOMPARE(m_window->Session()->Settings().Measure.UseLinearOffset, before.UseLinearOffset);
    QCOMPARE(m_window->Session()->Settings().Measure.LinearOffset, double{before.LinearOffset});

    QString shown;
    AnswerDialog<LinearOffsetDialog>(
        [&](LinearOffsetDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Linear Encoder Offset"));
            d->UseBox()->setChecked(true);
            d->OffsetBox()->setText(QStringLiteral("0.75"));
            emit d->OffsetBox()->editingFinished();
            shown = d->OffsetBox()->text();
        },
        true);
    command->trigger();
    QCOMPARE(shown, QStringLiteral("0.75000"));
    QVERIFY(app.Encoders().UseLinearOffset);
    QCOMPARE(app.Encoders().LinearOffset, 0.75f);
    QVERIFY(m_window->Session()->Settings().Measure.UseLinearOffset);
    QCOMPARE(m_window->Session()->Settings().Measure.LinearOffset, 0.75);
    EncoderSettings stored;
    EncoderOptions(app.Store(), true, stored);
    QVERIFY(stored.UseLinearOffset);

    // Zeroed on the base circle: the base circle radius becomes the offset.
    Zero();
    Measure(2);
    QVERIFY(Loaded(SlotLobeNumber(EngineSetup().Shaft(1).Slot(2))));
    for (const auto& vt : m_window->Session()->Data().ValveTrains)
        QVERIFY(std::fabs(vt.BaseCircleRadius - 0.75) < 1e-3);
    // Closing the window hands the device's encoder choices back, not its old offset.
    SubWindow()->close();
    Settle();
    QVERIFY(!m_window);
    QVERIFY(app.Encoders().UseLinearOffset);
    QCOMPARE(app.Encoders().LinearOffset, 0.75f);
}

void MeasuringWindowTest::encodersOkSetsTheCardUpAgainCancelLeavesIt() {
    QVERIFY(Open(FrontEnd::CounterCard));
    m_window->Tick();
    AppSession& app = *m_env->session;
    QCOMPARE(m_window->AngleCaption(), QStringLiteral("DEG"));
    QAction* command = m_window->Action(QStringLiteral("&Encoders"));
    const EncoderSettings before = app.Encoders();

    AnswerDialog<EncodersDialog>(
        [](EncodersDialog* d) { d->Group(QStringLiteral("cardRotary"))->button(0)->setChecked(true); },
        false);
    command->trigger();
    QCOMPARE(app.Encoders(), before);
    QCOMPARE(m_window->Device()->State().Scale.F, 4.0);
    QCOMPARE(m_window->AngleCaption(), QStringLiteral("DEG"));

    bool sawCardChoices = false;
    AnswerDialog<EncodersDialog>(
        [&](EncodersDialog* d) {
            sawCardChoices = d->Group(QStringLiteral("cardLinear")) &&
                             d->Group(QStringLiteral("cardDirection")) && !d->Group(QStringLiteral("rotary"));
            QCOMPARE(d->Group(QStringLiteral("cardRotary"))->checkedId(), 1);  // "0.025 degree"
            QCOMPARE(d->Group(QStringLiteral("cardRotary"))->button(0)->text(),
                     QStringLiteral("0.100 degree"));
            d->Group(QStringLiteral("cardRotary"))->button(0)->setChecked(true);
        },
        true);
    command->trigger();
    QVERIFY(sawCardChoices);
    // The card was set up again: a tenth of a degree a count.
    QCOMPARE(m_window->Device()->State().Scale.F, 1.0);
    QVERIFY(m_window->Device()->IsReady());
    QCOMPARE(m_window->AngleCaption(), QStringLiteral("ANGLE"));
    QCOMPARE(int{app.Encoders().TracerRotaryRes}, 1);
    EncoderSettings stored;
    EncoderOptions(app.Store(), true, stored);
    QCOMPARE(int{stored.TracerRotaryRes}, 1);
}

void MeasuringWindowTest::encodersOfASerialBoardFollowItsVersion() {
    QVERIFY(Open(FrontEnd::SerialBoard));
    m_window->Tick();
    QVERIFY(!m_window->Action(QStringLiteral("&Linear Encoder Offset"))->isVisible());
    QCOMPARE(m_window->Device()->State().Scale.F, 1.0);
    QStringList rotaryTexts;
    AnswerDialog<EncodersDialog>(
        [&](EncodersDialog* d) {
            for (QAbstractButton* b : d->Group(QStringLiteral("rotary"))->buttons()) rotaryTexts << b->text();
            QCOMPARE(d->Group(QStringLiteral("linear"))->buttons().size(), 2);
            d->Group(QStringLiteral("rotary"))->button(3)->setChecked(true);  // "Optional Encoder", code 3
        },
        true);
    m_window->Action(QStringLiteral("&Encoders"))->trigger();
    // A version 4 board of revision "d" offers all five.
    QCOMPARE(rotaryTexts, (QStringList{"Standard Encoder", "Optional Encoder (Fast)", "Economy Encoder",
                                       "Optional Encoder", "Standard Encoder (Fast)"}));
    QCOMPARE(int{m_env->session->Encoders().RotaryEncoder}, 3);
    QCOMPARE(m_window->Device()->State().Scale.F, 4.0);
    QCOMPARE(m_window->AngleCaption(), QStringLiteral("DEG"));
}

void MeasuringWindowTest::settingsDialogsWaitForTheRunToEnd() {
    QVERIFY(Open(FrontEnd::CounterCard, {.CamDegPerSecond = 360}));
    m_window->Tick();
    Zero();
    m_window->HighlightSlot(2);
    m_window->Button(QStringLiteral("cmdMeasure"))->click();
    m_window->Tick();
    QVERIFY(m_window->Session()->State() != MeasureState::Idle);
    const int beeps = m_env->ui.beeps;
    for (const char* caption : {"&Raw Data Output", "&Encoders", "&Linear Encoder Offset"}) {
        // A dialog that opened anyway is cancelled, and counted.
        bool opened = false;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [&opened] {
            if (QWidget* d = QApplication::activeModalWidget()) {
                opened = true;
                static_cast<QDialog*>(d)->reject();
            }
        });
        guard.start(0);
        m_window->Action(QString::fromLatin1(caption))->trigger();
        QCoreApplication::processEvents();
        QVERIFY2(!opened, caption);
    }
    QCOMPARE(m_env->ui.beeps, beeps + 3);
    QVERIFY(TickUntil([this] { return m_window->Session()->State() == MeasureState::Idle; }));
    QVERIFY(Loaded(SlotLobeNumber(EngineSetup().Shaft(1).Slot(2))));
}

void MeasuringWindowTest::diagramPropertiesAreRestoredAndSaved() {
    const std::string key = MeasuringWindow::DiagramPropertiesKey();
    QVERIFY(OpenWithProgramRig([&key](AppSession& app) {
        WriteRegistryLong(app.Store(), key, "BlinkDelay", 300);
        WriteRegistryLong(app.Store(), key, "blnHLBlinkOn", -1);
        WriteRegistryLong(app.Store(), key, "blnShowHLLobe", 0);
    }));
    auto* diagram = m_window->findChild<LobeMapControl*>(QStringLiteral("lobeMap"));
    QVERIFY(diagram);
    QCOMPARE(diagram->BlinkDelay(), 300);
    QVERIFY(diagram->BlinkHighlight());
    QVERIFY(diagram->UseHighlight());  // the window always highlights, whatever was kept
    diagram->SetBlinkDelay(350);
    QVERIFY(SubWindow()->close());
    Settle();
    const RegistryValue saved = ReadRegistry(m_env->session->Store(), key, "BlinkDelay", std::int32_t{0});
    QCOMPARE(std::get<std::int32_t>(saved), 350);
    const RegistryValue highlight =
        ReadRegistry(m_env->session->Store(), key, "blnShowHLLobe", std::int32_t{0});
    QCOMPARE(std::get<std::int32_t>(highlight), -1);
}

// The program's own loop (its timer and the device thread's queued passes, no direct Tick) on a
// stand in real time, while two busy loops load the machine: twenty runs of twenty different slots
// are all stored, and every one of them is drawn in the graph (the graph's drawn curves, not its
// list).
void MeasuringWindowTest::twentyRunsUnderLoadAreAllStoredAndDrawn() {
    const MeasurementSetup setup = TwentyLobeSetup();
    MeasuringWindow::SetRigFactory([this](const MeasurementSetup& s, UserInterface& ui) {
        auto rig = std::make_unique<TestRig>(s, FrontEnd::CounterCard, StandOptions{.CamDegPerSecond = 180}, ui,
                                             RigTiming::RealTime);
        m_rig = rig.get();
        return rig;
    });
    MainWindow& w = m_env->Start();
    AppSession& app = *m_env->session;
    app.Setup() = setup;
    app.Settings().Paths.MeasurementSetup = (m_env->root + QStringLiteral("SETUP.CDF")).toStdString();
    app.Settings().Paths.NewCamFile = "PREVIOUS.LBF";
    app.Settings().Measuring.UseTestOrder = false;
    // Only C LIFT is drawn: one curve a lobe.
    app.Settings().Graph.CurveTags.fill(false);
    app.Settings().Graph.CurveTags[0] = true;
    const BusyLoops load;
    w.Action(QStringLiteral("&Measure"))->trigger();
    m_window = w.findChild<MeasuringWindow*>();
    QVERIFY(m_window);
    QTRY_VERIFY_WITH_TIMEOUT(m_fileQuestions == 1, 5000);
    Zero();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->Session()->RotaryLocked(), 5000);

    int stored = 0;
    for (int slot = 1; slot <= 20; ++slot) {
        m_window->HighlightSlot(slot);
        m_window->Button(QStringLiteral("cmdMeasure"))->click();
        const int number = SlotLobeNumber(setup.Shaft(1).Slot(slot));
        const auto why = [&] {
            std::string w = "slot " + std::to_string(slot) + ", state " +
                            std::to_string(static_cast<int>(m_window->Session()->State()));
            if (!m_env->ui.messages.empty()) w += ", last message: " + m_env->ui.messages.back();
            return w;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(m_window->Session()->State() == MeasureState::Idle && Loaded(number),
                                  why().c_str(), 60000);
        QVERIFY2(m_window->Session()->LastOutcome().Good,
                 m_env->ui.messages.empty() ? "" : m_env->ui.messages.back().c_str());
        ++stored;
    }
    // Stored, whatever the load did to them: the card's samples are taken whenever its thread gets
    // the processor, and on two cores shared with two busy loops (and whatever else runs) its
    // gaps are filled; a start-warning message is the most a badly loaded machine gives.
    QCOMPARE(stored, 20);

    // Every stored lobe is among the drawn curves, point for point.
    QCoreApplication::processEvents();
    const std::vector<GraphCurve>& drawn = w.Graph()->Graph()->Curves();
    QCOMPARE(int(drawn.size()), app.Lobes().Count());
    for (int slot = 1; slot <= 20; ++slot) {
        const CamLobe* lobe = Loaded(SlotLobeNumber(setup.Shaft(1).Slot(slot)));
        QVERIFY(lobe);
        const bool found = std::any_of(drawn.begin(), drawn.end(), [lobe](const GraphCurve& c) {
            if (c.Points.size() != 361) return false;
            for (int a = -180; a <= 180; ++a)
                if (std::fabs(c.Points[a + 180].y() - lobe->CamDataValue(1, a)) > 1e-9) return false;
            return true;
        });
        QVERIFY2(found, std::to_string(lobe->LobeNumber).c_str());
    }
}

// Order numbers typed in the diagram belong to the session once MEASURE is pressed on the box,
// not only on the screen; the end of the run shows them still (no rebind from a stale copy), and
// they are what the setup gets back.
void MeasuringWindowTest::measureFromTheRemoteTakesTheTypedOrderNumbersFirst() {
    QVERIFY(Open(FrontEnd::UsbBox, {.CamDegPerSecond = 360}));
    m_window->Tick();
    Zero();
    QVERIFY(TickUntil([this] { return m_window->Session()->RotaryLocked(); }, 200));
    m_window->HighlightSlot(3);
    auto* map = qobject_cast<LobeMapControl*>(m_window->Diagram());
    QVERIFY(map);
    // Typed into the diagram's copy of the shaft, not yet the session's.
    ShaftDef typed = map->Shaft();
    typed.Slot(3).MeasureOrder = 1;
    typed.Slot(2).MeasureOrder = 2;
    map->BindShaft(typed);
    map->Refresh();
    QCOMPARE(int{m_window->Session()->Setup().Shaft(1).Slot(3).MeasureOrder}, 0);

    Hands([this] { m_rig->rig.Box()->PressButton(BoxButton::Measure); });
    const int exhaust = SlotLobeNumber(EngineSetup().Shaft(1).Slot(3));
    QVERIFY(TickUntil([&] { return Loaded(exhaust) && m_window->Session()->State() == MeasureState::Idle; }));
    Hands([this] { m_rig->rig.RunMotor(false); });
    QCOMPARE(int{m_window->Session()->Setup().Shaft(1).Slot(3).MeasureOrder}, 1);
    QCOMPARE(int{m_window->Session()->Setup().Shaft(1).Slot(2).MeasureOrder}, 2);
    QCOMPARE(int{map->Shaft().Slot(3).MeasureOrder}, 1);
    QCOMPARE(int{map->Shaft().Slot(2).MeasureOrder}, 2);
}

// A setup that becomes current while the window is open (Load Measurement Setup, the restricted
// mode switch) gives the setup dialog's warning; the standard-lobe upload, which would open a
// second handle to the USB box, is off until the window closes.
void MeasuringWindowTest::whileTheWindowIsOpenNewSetupsWarnAndUploadIsOff() {
    QVERIFY(Open(FrontEnd::CounterCard, {.CamDegPerSecond = 360}));
    m_window->Tick();
    MainWindow& w = *m_env->window;
    AppSession& app = *m_env->session;
    app.Settings().Measuring.SensorPort = 0;  // the USB box: the upload is offered
    Zero();
    Measure(2);
    QVERIFY(app.Lobes().Count() > 0);
    QAction* upload = w.Action(QStringLiteral("&Upload Highlighted Lobe as the Standard Lobe"));
    w.ApplyMenuRules();
    QVERIFY(!upload->isEnabled());

    const auto warnings = [this] {
        return std::count(m_env->ui.messages.begin(), m_env->ui.messages.end(), std::string(kSetupInUseWarning));
    };
    QCOMPARE(warnings(), 0);
    w.SetRestrictedMode(true);
    QCOMPARE(warnings(), 1);
    w.SetRestrictedMode(false);
    QCOMPARE(warnings(), 2);
    const std::string cdf = (m_env->root + QStringLiteral("OTHER.CDF")).toStdString();
    MeasurementSetup other = EngineSetup();
    ValveTrainPair vt{};
    QVERIFY(!CdfRW(cdf, kCdfWrite, other, vt));
    FileNameDialog::SetDialogOverride(
        [cdf](const FileNameKind&, const std::string&) -> std::optional<std::string> { return cdf; });
    w.LoadMeasurementSetup();
    QCOMPARE(QString::fromStdString(app.Settings().Paths.MeasurementSetup), QString::fromStdString(cdf));
    QCOMPARE(warnings(), 3);

    SubWindow()->close();
    Settle();
    QVERIFY(!m_window);
    w.SetRestrictedMode(true);
    QCOMPARE(warnings(), 3);
    w.SetRestrictedMode(false);
    w.ApplyMenuRules();
    QVERIFY(upload->isEnabled());
}

// The card's zeros, its rotary lock and its readiness belong to the card on the stand, not to the
// window: closing the window and opening it again finds them as they were.
void MeasuringWindowTest::theStandKeepsItsZerosFromOneWindowToTheNext() {
    MeasuringWindow::SetSimulatedStand(true);
    QVERIFY(OpenWithProgramRig());
    m_window->Tick();
    m_window->Button(QStringLiteral("cmdLinearZero"))->click();
    m_window->Button(QStringLiteral("cmdRotaryZero"))->click();
    QVERIFY(m_window->Session()->RotaryLocked());
    QTRY_VERIFY_WITH_TIMEOUT(m_window->AngleText() == QStringLiteral("0.000"), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->LiftText().toDouble() == 0, 2000);
    SubWindow()->close();
    Settle();
    QVERIFY(!m_window);

    m_env->window->Action(QStringLiteral("&Measure"))->trigger();
    m_window = m_env->window->findChild<MeasuringWindow*>();
    QVERIFY(m_window);
    m_window->Tick();
    QVERIFY(m_window->Session()->RotaryLocked());
    QCOMPARE(m_window->Button(QStringLiteral("cmdClear"))->text(), kClearUnlock);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->AngleText() != QStringLiteral("------"), 2000);
    QCOMPARE(m_window->AngleText(), QStringLiteral("0.000"));
    QCOMPARE(m_window->LiftText().toDouble(), 0.0);
    QVERIFY(m_env->ui.messages.empty());
}

// No dialog of the main window opens while a run turns the motor: its commands beep, and work
// again once the run is over.
void MeasuringWindowTest::mainWindowCommandsAreRefusedWhileTheMotorTurns() {
    QVERIFY(Open(FrontEnd::CounterCard, {.CamDegPerSecond = 12}));
    m_window->Tick();
    Zero();
    m_window->HighlightSlot(2);
    m_window->Button(QStringLiteral("cmdMeasure"))->click();
    m_window->Tick();
    m_window->Tick();
    QVERIFY(m_window->RunUnderWay());
    bool opened = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            d->reject();
        }
    });
    guard.start(10);
    const int beeps = m_env->ui.beeps;
    m_env->window->Action(QStringLiteral("&Graph and Measuring Options"))->trigger();
    QVERIFY(!opened);
    QCOMPARE(m_env->ui.beeps, beeps + 1);
    // "&Measure" only brings the window to the front.
    m_env->window->Action(QStringLiteral("&Measure"))->trigger();
    QCOMPARE(m_env->ui.beeps, beeps + 1);
    m_window->Button(QStringLiteral("cmdClear"))->click();
    QVERIFY(TickUntil([this] { return !m_window->RunUnderWay(); }));
    m_env->window->Action(QStringLiteral("&Graph and Measuring Options"))->trigger();
    QVERIFY(opened);
}

QTEST_MAIN(MeasuringWindowTest)
#include "measuring_window_test.moc"
