#pragma once
// The measuring window: a child of the main window where a camshaft is measured lobe by lobe. It
// shows the two encoder readings in large digits, the current shaft's slots, the five big buttons,
// the shaft buttons and its own menu. All behaviour is the core's MeasuringSession; this window
// draws the session's state, forwards its buttons, and does what only a window can do (the file
// question, the red message box, the reports after a lobe).
//
// The device runs on its own thread (DeviceThread), which owns it from the window's start to its
// end: it reads samples and buttons into a queue whatever this window is doing (a modal dialog, a
// slow repaint of the graph), and posts a queued pass of the session's loop when something
// arrives. The session runs here, on the user-interface thread, and takes what waits in the
// queue; the window only draws the session's state and never calls the device itself. A timer
// keeps the loop going when nothing arrives: once after 100 ms, then every 20 ms until the
// session ends, which closes the window. The device thread is stopped and joined when the window
// closes, before the device and whatever stands behind it go.

#include <QKeySequence>
#include <QPointer>
#include <QWidget>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/measuring/measuring_rig.h"
#include "measure/device/device_thread.h"
#include "measure/device/ui_relay.h"
#include "measure/session/measuring_session.h"

class QLabel;
class QMenu;
class QMenuBar;
class QAction;
class QPushButton;
class QTimer;

namespace ridgeline {

class MainWindow;
class QuickReportWindow;
class ReportWindow;
class ShaftDiagram;

class MeasuringWindow : public QWidget, public MeasuringView {
    Q_OBJECT

  public:
    // Builds the rig for the setup being measured.
    using RigFactory =
        std::function<std::unique_ptr<MeasuringRig>(const MeasurementSetup& setup, UserInterface& ui)>;

    explicit MeasuringWindow(MainWindow& main, QWidget* parent = nullptr);
    ~MeasuringWindow() override;

    // Opens the device and the session and starts the loop's timer.
    void Start();

    // Where the settings store keeps the persisted properties of the window's camshaft diagram.
    static std::string DiagramPropertiesKey();
    // The demonstration stand (--simulate-stand): the counter card of a simulated stand in real
    // time instead of the hardware the settings name.
    static void SetSimulatedStand(bool on);
    static bool SimulatedStand();
    // Replaces how the rig is built (tests hand in a stand in virtual time); empty restores it.
    static void SetRigFactory(RigFactory factory);

    MeasuringSession* Session() const { return m_session.get(); }
    // The slot the operator highlighted, as a click on the diagram gives it.
    void HighlightSlot(int slot);
    QPushButton* Button(const QString& objectName) const;
    QAction* Action(const QString& caption) const;
    QLabel* MessageBox() const { return m_message; }
    QuickReportWindow* QuickReport() const { return m_quickReport; }
    QWidget* Diagram() const;
    QString AngleText() const;
    QString LiftText() const;
    QString AngleCaption() const;

    // MeasuringView.
    std::optional<std::string> AskLobeFile(const std::string& suggested) override;
    void ShowVanishing(std::string_view text) override;
    void ShowMessage(std::string_view text) override;
    void AfterMeasuring(int action, SlotRef slot, bool journal) override;
    void ShowQuickReport(std::string_view text) override;
    void SlotStored(SlotRef slot) override;
    // A run is under way (from the start of the motor to the end of sampling).
    bool RunUnderWay() const;
    // The serial port n, when this window's serial board holds it, closed for another user (the
    // loopback test) and given back; false when the window does not hold it or a run is under way.
    bool ReleasePort(int port);
    void ReclaimPort();
    // The device on its thread (null without a device); tests reach the stand through its Run.
    DeviceThread* Device() const { return m_device.get(); }

    // How long a vanishing message stays, ms.
    static constexpr int kVanishingMs = 2000;

  public slots:
    // One pass of the session's loop (the timer's slot; tests call it directly).
    void Tick();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildMenu(QMenuBar* bar);
    QAction* AddCommand(QMenu* menu, const QString& caption, std::function<void()> handler,
                        const QKeySequence& key = {});
    QWidget* BuildDisplay();
    QWidget* BuildButtons();
    SessionSettings MakeSessionSettings();
    void TakeDiagramBack();
    void BindDiagram();
    void RefreshControls();
    void ShaftClicked(int shaft);
    void NewTest();
    void AddAllLobes();
    void ToggleMeasuringOrder();
    void FlipShaft();
    void ReportCommand();
    FrontEnd Front() const;
    bool RefuseWhileMeasuring();
    void RawDataOutput();
    void Encoders();
    void LinearOffset();
    void ShowByLiftReport(SlotRef slot);
    // The workspace row of the slot's lobe in this session's file, 0 when it is not loaded.
    int LoadedRow(SlotRef slot) const;
    void ShowMessageText(std::string_view text, bool vanishing);
    void PlaceQuickReport();
    // Ends the session once: device closed, settings and measuring order handed back.
    void FinishSession();
    // A queued pass of the loop, from the device thread.
    void PostTick();

    MainWindow& m_main;
    CurrentSetup m_setup;
    UiRelay* m_relay = nullptr;  // the program's (ProgramRelay)
    std::unique_ptr<MeasuringRig> m_rig;
    std::unique_ptr<DeviceThread> m_device;
    std::unique_ptr<MeasuringSession> m_session;
    std::string m_proposedFile;  // the lobe data file proposed when the window opened
    std::unique_ptr<ShaftDiagram> m_diagram;
    QTimer* m_timer = nullptr;
    QTimer* m_vanishTimer = nullptr;
    QWidget* m_frame = nullptr;
    QLabel* m_angleCaption = nullptr;
    QLabel* m_angle = nullptr;
    QLabel* m_liftCaption = nullptr;
    QLabel* m_lift = nullptr;
    QLabel* m_journalTir = nullptr;
    QLabel* m_message = nullptr;
    QuickReportWindow* m_quickReport = nullptr;
    std::vector<QPointer<ReportWindow>> m_reports;  // the reports this session opened
    std::array<QPushButton*, kShaftCount> m_shaftButtons{};
    QPushButton* m_rotaryZero = nullptr;
    QPushButton* m_linearZero = nullptr;
    QPushButton* m_measure = nullptr;
    QPushButton* m_pistonStop = nullptr;
    QPushButton* m_clear = nullptr;
    QAction* m_orderAction = nullptr;
    QAction* m_rawAction = nullptr;
    QAction* m_saveAgainAction = nullptr;
    QAction* m_offsetAction = nullptr;
    QAction* m_reportAction = nullptr;
    QAction* m_quickReportAction = nullptr;
    std::map<QString, QAction*> m_actions;
    std::atomic<bool> m_tickPosted{false};
    int m_boundShaft = 0;
    int m_sensorPort = 0;  // "COM n" of the serial board, 0 for any other device
    bool m_wasMeasuring = false;
    bool m_inTick = false;
    bool m_closeAfterTick = false;
    bool m_finished = false;
};

}  // namespace ridgeline
