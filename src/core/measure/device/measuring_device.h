#pragma once
// The one interface through which the measuring session reaches its hardware. Three front ends
// implement it: the counter card with its motor card, the USB interface box, and the serial sensor
// board. The session never touches a transport; it calls these operations from its 100 ms idle
// tick and from its sampling loop, and every call returns within a bounded wait (0.15 s serial,
// 1 s USB).
//
// Sampling: after StartMeasure the session calls ReadFirstSample until it delivers, then
// ReadSamples on every pass of its loop. What a sample's `Angle` means differs by front end and
// is what that front end's sampling path in the session expects (see RunSample); run-in,
// direction check and pass counting belong to the session.
//
// The desktop program puts the device behind a DeviceThread, which reads it on a thread of its
// own and hands the session what it read through a queue; the command-line tool drives the device
// directly from its loop, in virtual time.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lobe/curve_grid.h"
#include "measure/device/encoder_scale.h"
#include "setup/measurement_setup.h"
#include "util/settings_store.h"

namespace ridgeline {

enum class FrontEnd { CounterCard, UsbBox, SerialBoard };

// Hardware versions: 100 counter card, 10 USB box, 0..4 serial board.
inline constexpr int kCardHardwareVersion = 100;
inline constexpr int kUsbHardwareVersion = 10;

// What the device needs of the measurement setup and the options.
struct DeviceSetupInfo {
    std::int16_t TestLocation = 0;
    bool RotaryOnCrank = false;
    bool Metric = false;  // display unit millimetres

    static DeviceSetupInfo From(const MeasurementSetup& setup, bool metric) {
        return {setup.TestLocation, setup.RotaryOnCrank != 0, metric};
    }
    // Test location 1 (or -1) and 4 are engines.
    bool IsEngine() const { return TestLocation == 1 || TestLocation == -1 || TestLocation == 4; }
};

// A button event, from the device's own buttons or its remote.
enum class DeviceButton { None, RotaryZero, LinearZero, PistonStop, Measure, Clear, PStopDone, AlreadyZeroed };

// One idle update: ReadPositions and PollButton in a single exchange.
struct IdleReading {
    double Angle = kFailedReading;  // degrees
    double Lift = kFailedReading;   // inches
    bool Updated = false;           // false: no exchange took place (too soon, or no device)
    DeviceButton Button = DeviceButton::None;
};

// Result of a zeroing or piston-stop command.
enum class CommandStatus { Done, AlreadyZeroed, Warning, NotReady };
struct CommandResult {
    CommandStatus Status = CommandStatus::Done;
    std::string Warning;  // the vanishing message when Status is Warning
};

// One sample of a run.
//   counter card:  Angle = round(raw x F), not wrapped and without RotaryZero (FinalAngleIndex
//                  reduces it); LiftCounts = linear counts less LinearZero.
//   serial board:  Angle = running rotary index in 0..CountsPerRev-1; LiftCounts = running lift;
//                  RotaryDelta = the stream word's rotary delta (summed for the direction check).
//   USB box:       Angle = the box's angle index; LiftInches = lift in inches.
struct RunSample {
    std::int32_t Angle = 0;
    std::int32_t LiftCounts = 0;
    float LiftInches = 0;
    std::int32_t RotaryDelta = 0;
    bool operator==(const RunSample&) const = default;
};

enum class SampleStatus {
    Ok,          // samples delivered (possibly none yet)
    Waiting,     // no first sample yet; call again
    EndMarker,   // the device ended the run: three 0xFFFF words, a -1/-1 first sample, box button 11
    ReadFailed,  // a reading failed or the device stopped answering: abort silently
};

// Why a run is aborted.
enum class AbortCause {
    Operator,        // CLEAR during the run
    WrongDirection,  // the session's direction check
    FromDevice,      // the device itself ended the run
    Other,           // window close, read failure
};

// Upload results of UploadStandardLobe.
inline constexpr int kUploadFailed = 0;
inline constexpr int kUploadDone = 1;
inline constexpr int kUploadTimedOut = 2;

// Runtime device state shared by the front ends.
struct DeviceState {
    int HardwareVersion = 0;
    char RevisionLetter = 0;  // serial board versions "F"/"G" only
    EncoderScale Scale;
    bool RotaryLocked = false;
    bool Metric = false;
};

class MeasuringDevice {
public:
    virtual ~MeasuringDevice() = default;
    virtual FrontEnd Kind() const = 0;
    // True when samples are read on a thread of their own and the Read calls below only take what
    // has been queued (DeviceThread): the session then never loops on them.
    virtual bool Buffered() const { return false; }

    // Opens the transport. Failures are told to the user by the device; false leaves it without
    // hardware (positions show "------", MEASURE does nothing).
    virtual bool Open() = 0;
    // Counter card initialised, serial port open, or USB box has confirmed a configuration.
    virtual bool IsReady() const = 0;
    // Sets HardwareVersion, F, DualRev, CountsPerRev, LinScale and configures the device.
    virtual void AdjustSettingsForHardwareVersion(const DeviceSetupInfo& info) = 0;
    // Sends units and resolution to the serial board's remote; nothing for the other front ends.
    virtual void InitRemote(const DeviceSetupInfo& info) { (void)info; }

    // ReadPositions and PollButton.
    virtual IdleReading IdleUpdate() = 0;

    // The commands of the big buttons. `fromRemote`: the device's own button started it, so the
    // command is not sent back.
    virtual CommandResult ZeroRotary(bool fromRemote) = 0;
    virtual CommandResult ZeroLinear(bool fromRemote) = 0;
    // Step 1 starts the procedure. The counter card reads its stops at steps 2 and 3; the other
    // front ends find TDC themselves and only send the command at step 1.
    virtual CommandResult PistonStopStep(int step, bool fromRemote, const DeviceSetupInfo& info) = 0;
    virtual void Clear(bool fromRemote) = 0;
    // MEASURE accepted (serial board: the measure command) or a re-measurement declined (serial
    // board: the clear command alone).
    virtual void SendMeasureCommand(bool fromRemote) { (void)fromRemote; }
    virtual void SendDeclineCommand(bool fromRemote) { (void)fromRemote; }

    // "Measuring " and the lobe identity on the device display.
    virtual void ShowMeasuring(std::string_view lobeIdentity) = 0;
    virtual bool StartMeasure() = 0;
    virtual SampleStatus ReadFirstSample(RunSample& first) = 0;
    // Appends the samples that have arrived.
    virtual SampleStatus ReadSamples(std::vector<RunSample>& out) = 0;
    // The rotary index 0..CountsPerRev-1 of a sample's Angle.
    virtual std::int32_t FinalAngleIndex(std::int32_t angle) const { return State().Scale.Wrap(angle); }
    // The lift of a sample in inches.
    virtual double SampleInches(const RunSample& s) const { return State().Scale.Inches(s.LiftCounts); }
    // Degrees and inches of a sample, for the display while sampling.
    IdleReading PositionOf(const RunSample& s) const {
        return IdleReading{State().Scale.Degrees(FinalAngleIndex(s.Angle)), SampleInches(s), true, DeviceButton::None};
    }
    // Drops input that arrived before a run starts (serial board only).
    virtual void DiscardInput() {}
    virtual void StopMeasure() = 0;
    virtual void Abort(AbortCause cause) = 0;

    // USB box only: the lift table (inches at whole cam degrees -180..179) as its standard lobe.
    virtual int UploadStandardLobe(const CurveGrid& lift) {
        (void)lift;
        return kUploadFailed;
    }
    virtual void Close() = 0;

    virtual const DeviceState& State() const = 0;
    // The encoder choices as the device left them (the USB box and old serial boards change the
    // linear encoder choice); the caller writes them back to the settings store.
    virtual const EncoderSettings& Settings() const = 0;
    // New encoder choices (the Encoders dialog); AdjustSettingsForHardwareVersion and InitRemote
    // then set the device up again.
    virtual void ChangeSettings(const EncoderSettings& settings) = 0;
    virtual void SetRotaryLocked(bool locked) = 0;
};

}  // namespace ridgeline
