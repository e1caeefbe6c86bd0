/*
 * Drives the measuring window as a polled state machine. Tick is called again and again and,
 * depending on the state, asks for a lobe file, steps a piston-stop procedure, or moves a run
 * through Requested, Starting, WaitFirstSample and Sampling. A finished run becomes a RunRecord
 * for ProcessTestData, and the outcome moves the highlight along the measuring order and starts
 * the after-measuring action. m_measureState, m_pStopStep and m_rotaryLocked are shared by all the
 * button handlers and decide which commands they accept. Entry points run through Guarded, so an
 * exception is reported and the session reset by Recover; Open must come before Tick, and Close
 * ends the session.
 */
#include "measure/session/measuring_session.h"

#include <new>

#include "lobe/cam_lobe.h"
#include "measure/device/device_messages.h"
#include "measure/session/session_messages.h"
#include "util/error_trace.h"
#include "util/file_names.h"
#include "util/user_interface.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

constexpr std::string_view kModule = "frmMeasure";

}  // namespace

MeasuringSession::MeasuringSession(MeasuringDevice* device, CurrentSetup& current, SessionSettings settings,
                                   std::string lobeFile, Workspace& workspace, UserInterface& ui, MeasuringView& view)
    : m_device(device), m_currentSetup(current), m_settings(std::move(settings)), m_ws(workspace), m_ui(ui), m_view(view) {
    m_data.LobeFile = std::move(lobeFile);
    // Close puts this name back when nothing was measured, so the starting name is remembered from
    // the outset.
    m_previousLobeFile = m_data.LobeFile;
}

DeviceSetupInfo MeasuringSession::SetupInfo() const { return DeviceSetupInfo::From(m_data.Setup, m_settings.Measure.Metric); }

// The session works on its own copy of the current setup. All Measured flags are cleared, journals
// are renumbered, and the journal store is reset to that count. m_setupAtStart is what
// SaveMOrderChanges later compares against.
void MeasuringSession::CopyCurrentSetup() {
    m_data.Setup = m_currentSetup.Setup;
    m_data.ValveTrains = m_currentSetup.ValveTrains;
    m_setupAtStart = m_currentSetup.Setup;
    m_setupPath = m_currentSetup.Path;
    for (int shaft = 1; shaft <= kShaftCount; ++shaft)
        for (auto& slot : m_data.Setup.Shaft(shaft).Lobes) slot.Measured = false;
    m_data.Journals.Reset(NumberJournals(m_data.Setup));
}

void MeasuringSession::HighlightFirstSlot() {
    m_current = SlotRef{1, FirstMeasurableSlot(m_data.Setup.Shaft(1))};
    // Without the test order, the highlight stays on shaft 1's first measurable slot. With it, the
    // slot numbered 1 is chosen, and if there is none the highlight steps to the next ordered slot
    // after the default.
    if (!m_settings.UseTestOrder) return;
    SlotRef found;
    if (FindOrder(m_data.Setup, 1, found))
        m_current = found;
    else
        MoveToNextLobeToTest();
}

void MeasuringSession::Open() {
    Guarded("Open", [&] {
        // The device is optional, so the session also opens and runs without hardware.
        if (m_device) m_device->Open();
        CopyCurrentSetup();
        HighlightFirstSlot();
        if (m_device) {
            m_device->AdjustSettingsForHardwareVersion(SetupInfo());
            m_device->InitRemote(SetupInfo());
            m_rotaryLocked = m_device->State().RotaryLocked;
        }
        // Set last, so the first Tick asks for the lobe file before anything is measured.
        m_needFileName = true;
    });
}

bool MeasuringSession::ChangeEncoderSettings(const EncoderSettings& settings) {
    // Refused while a run or a piston stop is under way. Without a device the call still returns
    // true and changes nothing.
    if (m_measureState != MeasureState::Idle || m_pStopStep != 0) return false;
    Guarded("ChangeEncoderSettings", [&] {
        if (!m_device) return;
        const EncoderSettings& old = m_device->Settings();
        // The old card settings are compared before ChangeSettings replaces them.
        const bool cardChanged = m_device->Kind() == FrontEnd::CounterCard &&
                                 (old.TracerRotaryRes != settings.TracerRotaryRes ||
                                  old.TracerLinearRes != settings.TracerLinearRes ||
                                  old.TracerRotaryReversed != settings.TracerRotaryReversed);
        m_device->ChangeSettings(settings);
        // The card's zeros are counts of the old resolution and direction: the rotary zero no
        // longer holds, so the lock goes and ROTARY ZERO works again. (The box and the board
        // report their own lock when they are set up.)
        if (cardChanged) m_device->SetRotaryLocked(false);
        m_device->AdjustSettingsForHardwareVersion(SetupInfo());
        m_device->InitRemote(SetupInfo());
        m_rotaryLocked = m_device->State().RotaryLocked;
    });
    return true;
}

bool MeasuringSession::ReleaseDevice() {
    // The result is m_released, which stays false if Close throws inside Guarded.
    if (!m_device || m_released || m_measureState != MeasureState::Idle || m_pStopStep != 0) return false;
    Guarded("ReleaseDevice", [&] {
        m_device->Close();
        m_released = true;
    });
    return m_released;
}

void MeasuringSession::ReclaimDevice() {
    if (!m_released) return;
    // Cleared before reopening; afterwards the same set-up as in Open is sent to the device again.
    m_released = false;
    Guarded("ReclaimDevice", [&] {
        m_device->Open();
        m_device->AdjustSettingsForHardwareVersion(SetupInfo());
        m_device->InitRemote(SetupInfo());
        m_rotaryLocked = m_device->State().RotaryLocked;
    });
}

bool MeasuringSession::Tick() {
    return Guarded(
        "Tick",
        [&] {
            // The failure value passed below is read at call time. The order of the branches
            // matters: the file name comes first, the run state machine runs only outside a piston
            // stop, the card's piston stop advances only through button clicks (so it just keeps
            // idle polling), and the box and the board use DevicePistonStopPass.
            if (m_exitRequested) return false;
            if (m_needFileName)
                AskFileName();
            else if (m_pStopStep == 0)
                Dispatch();
            else if (m_device && m_device->Kind() == FrontEnd::CounterCard)
                IdleUpdate();
            else
                DevicePistonStopPass();
            m_view.Yield();
            return !m_exitRequested;
        },
        !m_exitRequested);
}

void MeasuringSession::AskFileName() {
    m_previousLobeFile = m_data.LobeFile;
    // A session starts a file of its own: measured lobes never land in a file just because it was
    // the last one used (the "Increment name" rule whether or not it is on for New Test).
    const auto name = m_view.AskLobeFile(FreshFileName(m_data.LobeFile));
    // Cancelling the first file name ends the session on this same pass.
    if (!name) {
        m_exitRequested = true;
        return;
    }
    m_data.LobeFile = *name;
    // A new name means the next write deletes any older file of that name before writing.
    m_data.FileStarted = false;
    m_caption = std::string(kCaptionMeasuring) + *name;
    m_needFileName = false;
}

void MeasuringSession::Dispatch() {
    switch (m_measureState) {
        case MeasureState::Idle: IdleUpdate(); break;
        case MeasureState::Requested: MeasureClick(); break;
        case MeasureState::Starting: StartMeasurement(); break;
        case MeasureState::WaitFirstSample: FirstSample(); break;
        case MeasureState::Sampling: Sampling(); break;
    }
}

void MeasuringSession::IdleUpdate() {
    // Nothing is polled while there is no device or it has been handed to another program.
    if (!m_device || m_released) return;
    const IdleReading r = m_device->IdleUpdate();
    if (r.Updated) {
        m_angle = r.Angle;
        m_lift = r.Lift;
    }
    // The box reports its own rotary lock.
    if (m_device->Kind() == FrontEnd::UsbBox) m_rotaryLocked = m_device->State().RotaryLocked;
    HandleButton(r.Button);
}

void MeasuringSession::HandleButton(DeviceButton b) {
    switch (b) {
        case DeviceButton::RotaryZero: RotaryZeroClick(true); break;
        case DeviceButton::LinearZero: LinearZeroClick(true); break;
        case DeviceButton::PistonStop: PistonStopClick(true); break;
        case DeviceButton::Clear: ClearClick(true); break;
        case DeviceButton::Measure: MeasureButton(true); break;
        case DeviceButton::PStopDone:
            // A stray PStopDone outside a procedure is ignored.
            if (m_pStopStep != 0) EndPStop();
            break;
        case DeviceButton::AlreadyZeroed: Vanishing(kMsgAlreadyZeroed); break;
        case DeviceButton::None: break;
    }
}

void MeasuringSession::Vanishing(std::string_view text) {
    m_ui.Beep();
    m_view.ShowVanishing(text);
}

void MeasuringSession::ShowCommandResult(const CommandResult& r) {
    if (r.Status == CommandStatus::AlreadyZeroed || r.Status == CommandStatus::Warning) Vanishing(r.Warning);
}

void MeasuringSession::RotaryZeroClick(bool fromRemote) {
    Guarded("RotaryZeroClick", [&] {
        if (m_pStopStep != 0 || m_measureState != MeasureState::Idle || !m_device) return;
        const CommandResult r = m_device->ZeroRotary(fromRemote);
        ShowCommandResult(r);
        // Only a completed zero locks the rotary; a warning or an "already zeroed" answer is shown
        // and leaves the lock as it was.
        if (r.Status != CommandStatus::Done) return;
        m_rotaryLocked = true;
        m_device->SetRotaryLocked(true);
    });
}

void MeasuringSession::LinearZeroClick(bool fromRemote) {
    Guarded("LinearZeroClick", [&] {
        if (m_pStopStep != 0 || m_measureState != MeasureState::Idle || !m_device) return;
        ShowCommandResult(m_device->ZeroLinear(fromRemote));
    });
}

void MeasuringSession::PistonStopClick(bool fromRemote) {
    Guarded("PistonStopClick", [&] {
        // Card: the first click shows only a prompt, the second sends step 2 and the third sends
        // step 3, then the zero locks. A failed step ends the procedure. Box and board: the first
        // click sends step 1, DevicePistonStopPass shows prompts at steps 1 and 3 and locks at 5,
        // and clicks move 2 to 3 and 4 to 5. Clicks at other steps are ignored.
        if (!m_device || m_measureState != MeasureState::Idle) return;
        const DeviceSetupInfo info = SetupInfo();
        const bool card = m_device->Kind() == FrontEnd::CounterCard;
        // With the rotary already locked, a new procedure is not started.
        if (m_pStopStep == 0 && m_rotaryLocked) {
            // The box and the board get the command and answer it with their own refusal.
            if (card)
                Vanishing(kMsgAlreadyZeroed);
            else
                ShowCommandResult(m_device->PistonStopStep(1, fromRemote, info));
            return;
        }
        if (card) {
            if (m_pStopStep == 0) {
                m_controlsEnabled = false;
                m_pStopStep = 1;
                m_ui.Beep();
                m_view.ShowMessage(kMsgPistonFirstCard);
                return;
            }
            const CommandResult r = m_device->PistonStopStep(m_pStopStep + 1, fromRemote, info);
            if (r.Status != CommandStatus::Done) {
                EndPStop();
                ShowCommandResult(r);
                return;
            }
            if (m_pStopStep == 1) {
                m_pStopStep = 2;
                m_ui.Beep();
                m_view.ShowMessage(kMsgPistonSecondCard);
                return;
            }
            m_rotaryLocked = true;
            m_device->SetRotaryLocked(true);
            EndPStop();
            return;
        }
        if (m_pStopStep == 0) {
            const CommandResult r = m_device->PistonStopStep(1, fromRemote, info);
            if (r.Status != CommandStatus::Done) {
                ShowCommandResult(r);
                return;
            }
            m_controlsEnabled = false;
            m_pStopStep = 1;
        } else if (m_pStopStep == 2 || m_pStopStep == 4) {
            // A screen click is forwarded to the device as step 1; a remote click came from the
            // device itself.
            if (!fromRemote) m_device->PistonStopStep(1, false, info);
            ++m_pStopStep;
        }
    });
}

void MeasuringSession::DevicePistonStopPass() {
    const bool usb = m_device && m_device->Kind() == FrontEnd::UsbBox;
    // The box is polled before each step so that its buttons, such as PStopDone, keep arriving
    // while prompts are shown.
    if (usb) IdleUpdate();
    switch (m_pStopStep) {
        case 1:
            m_ui.Beep();
            m_view.ShowMessage(kMsgPistonFirstDevice);
            m_pStopStep = 2;
            break;
        case 3:
            m_ui.Beep();
            m_view.ShowMessage(kMsgPistonSecondDevice);
            m_pStopStep = 4;
            break;
        case 5:
            m_rotaryLocked = true;
            if (m_device) m_device->SetRotaryLocked(true);
            EndPStop();
            break;
        default:
            // Steps 2 and 4 wait for a click, and the board is polled meanwhile.
            if (!usb) IdleUpdate();
            break;
    }
}

void MeasuringSession::EndPStop() {
    m_view.ShowMessage("");
    m_pStopStep = 0;
    m_controlsEnabled = true;
    // The box's own lock state replaces the session's after the procedure ends.
    if (m_device && m_device->Kind() == FrontEnd::UsbBox) m_rotaryLocked = m_device->State().RotaryLocked;
}

void MeasuringSession::ClearClick(bool fromRemote) {
    Guarded("ClearClick", [&] {
        // During a run, the serial board only sets a flag that FirstSample and Sampling act on,
        // while the other front ends abort at once. Outside a run, CLEAR resets the device's
        // zeros, unlocks the rotary and gives up any piston stop.
        if (m_measureState != MeasureState::Idle && m_measureState != MeasureState::Requested) {
            if (m_device && m_device->Kind() == FrontEnd::SerialBoard)
                m_abortRequested = true;
            else
                AbortMeasurement(AbortCause::Operator);
            return;
        }
        if (m_device) {
            m_device->Clear(fromRemote);
            m_device->SetRotaryLocked(false);
        }
        m_rotaryLocked = false;
        if (m_pStopStep != 0) EndPStop();
    });
}

void MeasuringSession::MeasureButton(bool fromRemote) {
    if (m_pStopStep != 0 || m_measureState != MeasureState::Idle) return;
    // Only records the request; the next Tick's Dispatch runs MeasureClick.
    m_measureState = MeasureState::Requested;
    m_fromRemote = fromRemote;
}

void MeasuringSession::MeasureClick() {
    // Set to Idle first, so every early return leaves no run pending.
    m_measureState = MeasureState::Idle;
    if (!DeviceReady() || m_released) return;
    // A slot already measured needs a Yes to measure again. No sends the decline command, and Yes
    // marks the run as a remeasure for ProcessTestData.
    if (m_data.Setup.Shaft(m_current.Shaft).Slot(m_current.Slot).Measured) {
        m_ui.Beep();
        if (m_ui.Ask(kMsgAlreadyMeasured, kMsgBoxTitle, MsgIcon::Question, false) != Answer::Yes) {
            m_device->SendDeclineCommand(m_fromRemote);
            m_fromRemote = false;
            return;
        }
        m_remeasure = true;
    }
    m_device->SendMeasureCommand(m_fromRemote);
    m_measureState = MeasureState::Starting;
    m_fromRemote = false;
}

void MeasuringSession::StartMeasurement() {
    const auto& scale = m_device->State().Scale;
    const bool onCrank = m_data.Setup.RotaryOnCrank != 0;
    RunGeometry g;
    g.Front = m_device->Kind();
    g.Scale = scale;
    g.RotaryOnCrank = onCrank;
    // For example, F = 1 with the rotary on the cam gives N = 3600 and V = 360.
    g.N = SamplesPerRevolution(scale.F, onCrank);
    g.V = SampleOverlap(scale.F, onCrank);
    m_controlsEnabled = false;
    // Input left from before the start is dropped so that it is not taken as samples of this run.
    m_device->DiscardInput();
    // The collector exists before StartMeasure, so samples that arrive on the next pass have a
    // place to go.
    m_run.emplace(g);
    m_abortRequested = false;
    m_device->ShowMeasuring(LobeIDString(m_data.Setup.Shaft(m_current.Shaft).Slot(m_current.Slot)));
    if (!m_device->StartMeasure()) {
        AbortMeasurement(AbortCause::Other);
        return;
    }
    m_measureState = MeasureState::WaitFirstSample;
}

void MeasuringSession::FirstSample() {
    if (m_abortRequested) {
        AbortMeasurement(AbortCause::Operator);
        return;
    }
    RunSample first;
    switch (m_device->ReadFirstSample(first)) {
        // No sample yet: the next Tick tries again.
        case SampleStatus::Waiting: return;
        case SampleStatus::EndMarker: AbortMeasurement(AbortCause::FromDevice); return;
        case SampleStatus::ReadFailed: AbortMeasurement(AbortCause::Other); return;
        case SampleStatus::Ok: break;
    }
    m_run->First(first);
    m_measureState = MeasureState::Sampling;
}

void MeasuringSession::Sampling() {
    // An unbuffered card is read in SamplingCard's own loop instead of one batch per Tick.
    if (m_device->Kind() == FrontEnd::CounterCard && !m_device->Buffered()) {
        SamplingCard();
        return;
    }
    if (m_abortRequested) {
        AbortMeasurement(AbortCause::Operator);
        return;
    }
    std::vector<RunSample> fresh;
    const SampleStatus st = m_device->ReadSamples(fresh);
    // Samples read in the same call as an end marker or a failed read are taken first. If they
    // complete the run, TakeSamples returns false and no abort follows.
    if (!TakeSamples(fresh)) return;
    if (st == SampleStatus::EndMarker)
        AbortMeasurement(AbortCause::FromDevice);
    else if (st == SampleStatus::ReadFailed)
        AbortMeasurement(AbortCause::Other);
}

// Without a device thread the card is polled in one loop that yields after every reading; CLEAR
// ends it by setting the state back to idle.
void MeasuringSession::SamplingCard() {
    std::vector<RunSample> fresh;
    // The loop also ends when a run finishes or aborts, since both set the state back to idle.
    while (m_measureState == MeasureState::Sampling) {
        fresh.clear();
        if (m_device->ReadSamples(fresh) == SampleStatus::ReadFailed) {
            AbortMeasurement(AbortCause::Other);
            return;
        }
        if (!TakeSamples(fresh)) return;
        m_view.Yield();
    }
}

bool MeasuringSession::TakeSamples(const std::vector<RunSample>& fresh) {
    for (const RunSample& s : fresh) {
        // A run that is done or turned the wrong way returns false, so the caller stops reading.
        switch (m_run->Add(s)) {
            case CollectStatus::Running: break;
            case CollectStatus::WrongDirection:
                AbortMeasurement(AbortCause::WrongDirection);
                m_ui.Beep();
                m_ui.Message(m_device->Kind() == FrontEnd::UsbBox ? kMsgWrongDirectionUsb : kMsgWrongDirectionSerial,
                             kMsgBoxTitle, MsgIcon::Warning);
                return false;
            case CollectStatus::Done:
                m_device->StopMeasure();
                FinishRun();
                return false;
        }
    }
    // The display follows the last sample of the batch.
    if (!fresh.empty()) {
        const IdleReading at = m_device->PositionOf(fresh.back());
        m_angle = at.Angle;
        m_lift = at.Lift;
    }
    return true;
}

void MeasuringSession::FinishRun() {
    RunRecord rec;
    rec.Front = m_device->Kind();
    rec.Scale = m_device->State().Scale;
    rec.N = m_run->Geometry().N;
    rec.AngleIdx.reserve(m_run->Samples().size());
    rec.Lift.reserve(m_run->Samples().size());
    for (const RunSample& s : m_run->Samples()) {
        rec.AngleIdx.push_back(m_device->FinalAngleIndex(s.Angle));
        rec.Lift.push_back(m_device->SampleInches(s));
    }
    // The collector is dropped before processing; m_remeasure still carries the operator's answer
    // into ProcessTestData.
    m_run.reset();
    const SlotRef measured = m_current;
    m_lastOutcome = ProcessTestData(m_data, rec, measured.Shaft, measured.Slot, m_remeasure, m_settings.Measure, m_ws, m_ui);
    // The vanishing note is shown even when the slot was stored.
    if (!m_lastOutcome.Vanishing.empty()) Vanishing(m_lastOutcome.Vanishing);
    m_measureState = MeasureState::Idle;
    m_remeasure = false;
    // Only a stored slot moves the highlight along the measuring order, while controls come back
    // in both cases.
    if (m_lastOutcome.Good) {
        m_view.SlotStored(measured);
        MoveToNextLobeToTest();
    }
    m_controlsEnabled = true;
    if (!m_lastOutcome.Good) return;
    // Restricted mode always asks for the quick report. A journal never gets one and goes to
    // AfterMeasuring with its journal flag instead.
    const int action = m_settings.Measure.RestrictedMode ? kAfterQuickReport : m_settings.AfterMeasuring;
    const bool journal =
        m_data.Setup.Shaft(measured.Shaft).Slot(measured.Slot).Kind == static_cast<std::int16_t>(SlotKind::Journal);
    if (action == kAfterQuickReport && !journal)
        ShowQuickReport(measured);
    else
        m_view.AfterMeasuring(action, measured, journal);
}

void MeasuringSession::QuickReportClick() {
    Guarded("QuickReportClick", [&] {
        // The report is offered only for a slot marked measured in this session.
        if (ReportEnabled()) ShowQuickReport(m_current);
    });
}

// The by-lobe report of the slot's lobe in this session's file (valve lift when the linear
// encoder sits on the valve). Running out of memory while building it does not end the session:
// the operator is told and measuring goes on.
void MeasuringSession::ShowQuickReport(SlotRef slot) {
    const int number = SlotLobeNumber(m_data.Setup.Shaft(slot.Shaft).Slot(slot.Slot));
    const auto& lobes = m_ws.Lobes();
    // Position is the 1-based index of the first lobe in the workspace list that matches the file,
    // shaft and lobe number. A position of 0 means the lobe is not loaded, and no report is shown.
    int position = 0;
    for (std::size_t i = 0; i < lobes.size() && position == 0; ++i) {
        const CamLobe& l = lobes[i];
        if (l.PathFile == m_data.LobeFile && l.ShaftNumber == slot.Shaft && l.LobeNumber == number)
            position = static_cast<int>(i) + 1;
    }
    if (position == 0) return;
    const std::vector<bool> tagged = m_ws.TaggedFlags();
    const ReportInputs in{lobes, tagged, m_ws.Reference(), m_settings.Reports, &m_ui};
    // Report 2 when the linear encoder sits on the valve, report 1 otherwise.
    const ReportRequest request{.ReportNo = m_data.Setup.LinearOnValve ? 2 : 1, .LobeNo = position};
    try {
        ReportTarget target;
        target.device = OutDevice::String;
        const Report report = m_buildReport(in, request, target);
        if (!report.Refused) m_view.ShowQuickReport(report.Output());
    } catch (const std::bad_alloc&) {
        EStackTrace::Global().Clear();
        m_ui.Beep();
        m_view.ShowMessage(kMsgReportWhileMeasuring);
    }
}

void MeasuringSession::Guarded(std::string_view proc, const std::function<void()>& body) {
    ETracker t(kModule, proc);
    try {
        // Any exception is reported under this module and procedure, and the session is reset by
        // Recover.
        body();
    } catch (...) {
        EStackTrace::Global().Report(kModule, proc, m_ui);
        Recover();
    }
}

bool MeasuringSession::Guarded(std::string_view proc, const std::function<bool()>& body, bool onFailure) {
    // If the body throws, the result keeps onFailure.
    bool result = onFailure;
    Guarded(proc, [&] { result = body(); });
    return result;
}

// After a failure the session is left as after an aborted run: nothing of the run is stored, the
// buttons work again and the piston-stop procedure, if one was under way, is given up.
void MeasuringSession::Recover() {
    // Whether a run was under way is read before the state is reset, because only a running device
    // is sent Abort.
    const bool running = m_measureState != MeasureState::Idle && m_measureState != MeasureState::Requested;
    m_run.reset();
    m_measureState = MeasureState::Idle;
    m_abortRequested = false;
    m_remeasure = false;
    m_controlsEnabled = true;
    try {
        if (m_pStopStep != 0) EndPStop();
        if (running && m_device) m_device->Abort(AbortCause::Other);
    } catch (...) {
        m_pStopStep = 0;
        EStackTrace::Global().Clear();
    }
}

void MeasuringSession::AbortMeasurement(AbortCause cause) {
    // Nothing of an aborted run is processed; its samples go with the collector.
    m_run.reset();
    if (m_device) m_device->Abort(cause);
    m_measureState = MeasureState::Idle;
    m_abortRequested = false;
    m_controlsEnabled = true;
}

void MeasuringSession::MoveToNextLobeToTest() {
    // Without the test order the highlight stays where it is.
    if (!m_settings.UseTestOrder) return;
    SlotRef next;
    if (NextInMeasuringOrder(m_data.Setup, m_current, next)) m_current = next;
}

void MeasuringSession::ShaftClick(int shaft) {
    // Ignored with a single shaft, an out-of-range shaft, or during a piston stop or a run.
    if (m_pStopStep != 0 || m_data.Setup.CamCount <= 1 || shaft < 1 || shaft > ShaftsInUse(m_data.Setup)) return;
    if (m_measureState != MeasureState::Idle) return;
    m_current = SlotRef{shaft, FirstMeasurableSlot(m_data.Setup.Shaft(shaft))};
}

void MeasuringSession::HiliteChange(int slot) {
    // Any slot up to kSlotsPerShaft is accepted, including slots past the shaft's first empty one.
    if (slot >= 1 && slot <= kSlotsPerShaft) m_current.Slot = slot;
}

bool MeasuringSession::ReportEnabled() const { return m_data.Setup.Shaft(m_current.Shaft).Slot(m_current.Slot).Measured; }

std::string MeasuringSession::ClearCaption() const {
    // Priority: a run in progress, then a piston stop, then the rotary lock.
    if (m_measureState != MeasureState::Idle && m_measureState != MeasureState::Requested)
        return std::string(kClearCaptionStopTest);
    if (m_pStopStep != 0) return std::string(kClearCaptionPistonStop);
    if (m_rotaryLocked) return std::string(kClearCaptionUnlock);
    return std::string(kClearCaption);
}

void MeasuringSession::AddAllLobesToMeasuringOrder() { ridgeline::AddAllLobesToMeasuringOrder(m_data.Setup); }

void MeasuringSession::ToggleMeasuringOrder() { m_settings.UseTestOrder = !m_settings.UseTestOrder; }

void MeasuringSession::EndOfSessionRevision() { ReviseCLsAfterMeasure(m_ws, m_data.LobeFile, true); }

void MeasuringSession::SaveMOrderChanges() {
    // The question is asked only when the order differs from the setup as it was at the start.
    // CdfRW returns true when the write failed.
    if (MeasureOrderChanged(m_data.Setup, m_setupAtStart)) {
        m_ui.Beep();
        if (m_ui.Ask(kMsgSaveMeasuringOrder, kMsgBoxTitle, MsgIcon::Question, false) == Answer::Yes) {
            ValveTrainPair vt = m_data.ValveTrains;
            MeasurementSetup toSave = m_data.Setup;
            if (CdfRW(m_setupPath, kCdfWrite, toSave, vt))  // true: the write failed
                m_ui.Message(std::string(kMsgFileWriteFailed) + "\r" + m_setupPath, "Warning", MsgIcon::Warning);
        }
    }
    // The current setup takes the session's order whenever it is still the same file, whatever the
    // answer above.
    if (m_setupPath == m_currentSetup.Path) CopyMeasureOrder(m_data.Setup, m_currentSetup.Setup);
}

bool MeasuringSession::NewTest() {
    return Guarded(
        "NewTest",
        [&] {
            if (m_measureState != MeasureState::Idle || m_pStopStep != 0) return false;
            // Cancelling leaves the session and its file untouched.
            const std::string suggested = m_settings.NameAdvance ? AdvanceFileName(m_data.LobeFile) : m_data.LobeFile;
            const auto name = m_view.AskLobeFile(suggested);
            if (!name) return false;
            m_previousLobeFile = m_data.LobeFile;
            // The old file's centerlines are revised before the name changes, because the revision
            // works on m_data.LobeFile.
            if (m_data.HasData) EndOfSessionRevision();
            SaveMOrderChanges();
            m_data.LobeFile = *name;
            m_caption = std::string(kCaptionMeasuring) + *name;
            m_data.HasData = false;
            m_data.FileStarted = false;
            CopyCurrentSetup();
            // The highlighted shaft is kept while it is still in use; otherwise shaft 1's first
            // measurable slot is chosen.
            if (m_current.Shaft > ShaftsInUse(m_data.Setup)) m_current = SlotRef{1, FirstMeasurableSlot(m_data.Setup.Shaft(1))};
            return true;
        },
        false);
}

bool MeasuringSession::SaveUnsavedLobe() {
    return Guarded(
        "SaveUnsavedLobe",
        [&] {
            if (!m_data.Unsaved || m_measureState != MeasureState::Idle || m_pStopStep != 0) return false;
            const auto name = m_view.AskLobeFile(m_data.LobeFile);
            if (!name) return false;
            // Shaft and slot are read first, since a successful save resets Unsaved.
            const int shaft = m_data.Unsaved->Shaft, slot = m_data.Unsaved->Slot;
            if (!ridgeline::SaveUnsavedLobe(m_data, *name, m_ws, m_ui)) return false;
            // The caption follows the file, which the save may have changed.
            m_caption = std::string(kCaptionMeasuring) + m_data.LobeFile;
            m_view.SlotStored(SlotRef{shaft, slot});
            return true;
        },
        false);
}

void MeasuringSession::Close() {
    Guarded("Close", [&] {
        // m_closed makes a second Close do nothing.
        if (m_closed) return;
        m_closed = true;
        if (m_measureState != MeasureState::Idle && m_measureState != MeasureState::Requested)
            AbortMeasurement(AbortCause::Other);
        if (m_device) m_device->Close();
        // A session that stored nothing gives back the name it started with, so the unused fresh
        // name is dropped.
        if (m_data.HasData)
            EndOfSessionRevision();
        else
            m_data.LobeFile = m_previousLobeFile;
        SaveMOrderChanges();
    });
}

}  // namespace ridgeline
