#pragma once
// The measuring window's logic without the window: zeroing, finding TDC, measuring slot after slot
// in measuring order, storing each run through ProcessTestData, and the session's end. The window
// draws the state kept here and forwards its buttons; the main loop is Tick(), called over and
// over (the window from a timer, the command-line tool from its loop) until it returns false.
//
// Questions and message boxes go through UserInterface; what only a measuring window can do (ask
// for the lobe data file, show its red message box, run the after-measuring action) goes through
// MeasuringView.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "measure/device/clock.h"
#include "measure/device/measuring_device.h"
#include "measure/processing/test_data_processor.h"
#include "measure/session/measure_order.h"
#include "measure/session/run_collector.h"
#include "setup/setup_file.h"
#include "reports/report_runner.h"
#include "storage/project_settings.h"

namespace ridgeline {

class UserInterface;
class Workspace;

enum class MeasureState : int { Requested = -1, Idle = 0, Starting = 1, WaitFirstSample = 2, Sampling = 3 };

// After measuring a lobe go to: 0 nowhere, 1 by-lift report, 2 graph, 3 quick report.
enum AfterMeasuringAction : int { kAfterNothing = 0, kAfterByLiftReport = 1, kAfterGraph = 2, kAfterQuickReport = 3 };

struct SessionSettings {
    MeasureSettings Measure;
    bool NameAdvance = false;   // "Increment name of new data files"
    bool UseTestOrder = false;  // the measuring-order switch
    int AfterMeasuring = kAfterNothing;
    bool Flipped = false;
    ReportSettings Reports;     // for the quick report
};

// The program's current setup, shared with the setup dialog.
struct CurrentSetup {
    MeasurementSetup Setup;
    ValveTrainPair ValveTrains{};
    std::string Path;
};

class MeasuringView {
public:
    virtual ~MeasuringView() = default;
    // The lobe data file dialog with `suggested` filled in; nullopt on Cancel.
    virtual std::optional<std::string> AskLobeFile(const std::string& suggested) = 0;
    // The red message box: for 2 s (vanishing), or until replaced (non-vanishing; empty clears).
    virtual void ShowVanishing(std::string_view text) { (void)text; }
    virtual void ShowMessage(std::string_view text) { (void)text; }
    // The after-measuring action for the slot just stored. The session builds the quick report
    // itself (ShowQuickReport); the view is told kAfterQuickReport only for a journal, to hide it.
    virtual void AfterMeasuring(int action, SlotRef slot, bool journal) { (void)action, (void)slot, (void)journal; }
    // The quick report's text, for the quick-report window.
    virtual void ShowQuickReport(std::string_view text) { (void)text; }
    // A slot was stored (the window rebinds and refreshes its diagram).
    virtual void SlotStored(SlotRef slot) { (void)slot; }
    // Called on every pass of the loops (and of the unbuffered card's sampling loop). The desktop
    // program has nothing to do here: its device runs on its own thread (DeviceThread) and the
    // loop never holds the user-interface thread.
    virtual void Yield() {}
};

class MeasuringSession {
public:
    // `device` may be null: a window without a device (its port could not be opened).
    MeasuringSession(MeasuringDevice* device, CurrentSetup& current, SessionSettings settings, std::string lobeFile,
                     Workspace& workspace, UserInterface& ui, MeasuringView& view);

    // Opens the device and prepares the session (journals, first slot, device set-up).
    void Open();
    // One pass of the main loop. False once the loop has ended (exit, or the file dialog cancelled).
    bool Tick();
    // Ends the session: device closed, centerlines revised, measuring order saved.
    void Close();

    // Buttons. `fromRemote`: the device's own button.
    void RotaryZeroClick(bool fromRemote = false);
    void LinearZeroClick(bool fromRemote = false);
    void PistonStopClick(bool fromRemote = false);
    void MeasureButton(bool fromRemote = false);
    void ClearClick(bool fromRemote = false);
    void ShaftClick(int shaft);
    void HiliteChange(int slot);
    // "&New Test": false when the file dialog was cancelled.
    bool NewTest();
    // "Save Measured Lobe Again": the lobe whose write failed, written to the file the user
    // chooses (the session's own proposed). False when nothing is kept, the dialog was cancelled,
    // a run is under way or the write failed again (the lobe then stays kept).
    bool SaveUnsavedLobe();
    bool HasUnsavedLobe() const { return m_data.Unsaved.has_value(); }
    void AddAllLobesToMeasuringOrder();
    void ToggleMeasuringOrder();
    void FlipShaft() { m_settings.Flipped = !m_settings.Flipped; }
    void ExitMeasuring() { m_exitRequested = true; }
    // Settings changed from the window's dialogs while the session runs. New encoder choices go
    // to the device, which is then set up again (a card whose options changed is initialised
    // again); they are refused (false) while a run or a piston stop is under way, since the
    // counts already taken would change their meaning. Raw output and the linear offset apply
    // from the next stored lobe.
    bool ChangeEncoderSettings(const EncoderSettings& settings);
    void ChangeRawOutput(const RawOutputSettings& raw) { m_settings.Measure.Raw = raw; }
    void ChangeLinearOffset(bool use, double inches) {
        m_settings.Measure.UseLinearOffset = use;
        m_settings.Measure.LinearOffset = inches;
    }
    // Another part of the program needs the port the device holds (the serial loopback test):
    // the device is closed between runs and opened and set up again afterwards. False, and
    // nothing closed, while a run or a piston stop is under way.
    bool ReleaseDevice();
    void ReclaimDevice();
    bool DeviceReleased() const { return m_released; }
    // "&Quick Report": the highlighted slot's lobe as the quick report.
    void QuickReportClick();
    // The builder of the quick report (the report runner unless replaced).
    using ReportBuilder = std::function<Report(const ReportInputs&, const ReportRequest&, const ReportTarget&)>;
    void SetReportBuilder(ReportBuilder builder) { m_buildReport = std::move(builder); }

    // State for the window.
    MeasureState State() const { return m_measureState; }
    int PistonStopStep() const { return m_pStopStep; }
    bool RotaryLocked() const { return m_rotaryLocked; }
    bool HasData() const { return m_data.HasData; }
    bool ExitRequested() const { return m_exitRequested; }
    int CurrentShaft() const { return m_current.Shaft; }
    int CurrentSlot() const { return m_current.Slot; }
    SlotRef Current() const { return m_current; }
    const std::string& LobeFile() const { return m_data.LobeFile; }
    const std::string& Caption() const { return m_caption; }
    std::string ClearCaption() const;
    bool ControlsEnabled() const { return m_controlsEnabled; }
    bool ReportEnabled() const;
    const SessionSettings& Settings() const { return m_settings; }
    const SessionData& Data() const { return m_data; }
    // The session's copy of the setup; the diagram edits its measuring order here.
    MeasurementSetup& Setup() { return m_data.Setup; }
    double DisplayAngle() const { return m_angle; }
    double DisplayLift() const { return m_lift; }
    const ProcessOutcome& LastOutcome() const { return m_lastOutcome; }
    int HelpTopic() const { return m_data.Setup.TestLocation != 0 ? 5 : 4; }

private:
    bool DeviceReady() const { return m_device != nullptr && m_device->IsReady(); }
    DeviceSetupInfo SetupInfo() const;
    void CopyCurrentSetup();
    void HighlightFirstSlot();
    void MoveToNextLobeToTest();
    void AskFileName();
    void IdleUpdate();
    void HandleButton(DeviceButton b);
    void Dispatch();
    void DevicePistonStopPass();
    void MeasureClick();
    void StartMeasurement();
    void FirstSample();
    void Sampling();
    void SamplingCard();
    bool TakeSamples(const std::vector<RunSample>& fresh);
    void FinishRun();
    void AbortMeasurement(AbortCause cause);
    void EndPStop();
    void ShowCommandResult(const CommandResult& r);
    void Vanishing(std::string_view text);
    void SaveMOrderChanges();
    void EndOfSessionRevision();
    void ShowQuickReport(SlotRef slot);
    // Every entry point runs under its own trace frame: a failure inside is shown as the error
    // report and the session goes on (Recover).
    void Guarded(std::string_view proc, const std::function<void()>& body);
    bool Guarded(std::string_view proc, const std::function<bool()>& body, bool onFailure);
    void Recover();

    MeasuringDevice* m_device;
    CurrentSetup& m_currentSetup;
    SessionSettings m_settings;
    Workspace& m_ws;
    UserInterface& m_ui;
    MeasuringView& m_view;

    SessionData m_data;
    MeasurementSetup m_setupAtStart;
    std::string m_setupPath;
    std::string m_previousLobeFile;
    SlotRef m_current;
    MeasureState m_measureState = MeasureState::Idle;
    int m_pStopStep = 0;
    bool m_rotaryLocked = false;
    bool m_fromRemote = false;
    bool m_abortRequested = false;
    bool m_remeasure = false;
    bool m_needFileName = true;
    bool m_exitRequested = false;
    bool m_controlsEnabled = true;
    bool m_closed = false;
    bool m_released = false;
    std::string m_caption;
    double m_angle = kFailedReading;
    double m_lift = kFailedReading;
    std::optional<RunCollector> m_run;
    ProcessOutcome m_lastOutcome;
    ReportBuilder m_buildReport = BuildReport;
};

}  // namespace ridgeline
