#pragma once
// The USB interface box front end. The box counts both encoders, has its own buttons and display
// and finds TDC itself. Every exchange is one 65-byte output report and, for status, sample and
// standard-lobe requests, one input report awaited for at most 1000 ms. A time-out or a failed
// read closes the box; the next operation opens it again by enumeration and, once it answers,
// configures it again, so a box unplugged and plugged back in during a session comes back by itself.
//
// Buttons: the box repeats a button code in its replies until a request acknowledges it, so a
// code equal to the previous reply's is the same press and is ignored.

#include <deque>
#include <optional>

#include "measure/device/hid_channel.h"
#include "measure/device/measuring_device.h"
#include "measure/device/usb_reports.h"

namespace ridgeline {

class UserInterface;

// The identifiers by which the box is recognised; settings of the installation.
struct UsbBoxIds {
    std::uint16_t VendorId = 0x1209;
    std::uint16_t ProductId = 0x7263;
};

// Setting names of the identifiers (32-bit values under the program's key).
inline constexpr std::string_view kUsbVendorIdSetting = "USBVendorID";
inline constexpr std::string_view kUsbProductIdSetting = "USBProductID";

// The identifiers from the settings; a value that is missing or outside 0..0xFFFF keeps its default.
UsbBoxIds ReadUsbBoxIds(const SettingsStore& store);

inline constexpr int kUsbReadTimeoutMs = 1000;

class UsbBoxDevice : public MeasuringDevice {
public:
    UsbBoxDevice(HidChannel& channel, UsbBoxIds ids, const EncoderSettings& settings);

    FrontEnd Kind() const override { return FrontEnd::UsbBox; }
    // Nothing to open yet: the first operation enumerates.
    bool Open() override { return true; }
    bool IsReady() const override { return m_boxPresent; }
    void AdjustSettingsForHardwareVersion(const DeviceSetupInfo& info) override;
    IdleReading IdleUpdate() override;
    CommandResult ZeroRotary(bool fromRemote) override;
    CommandResult ZeroLinear(bool fromRemote) override;
    CommandResult PistonStopStep(int step, bool fromRemote, const DeviceSetupInfo& info) override;
    void Clear(bool fromRemote) override;
    void ShowMeasuring(std::string_view lobeIdentity) override;
    bool StartMeasure() override;
    SampleStatus ReadFirstSample(RunSample& first) override;
    SampleStatus ReadSamples(std::vector<RunSample>& out) override;
    std::int32_t FinalAngleIndex(std::int32_t angle) const override { return angle; }
    double SampleInches(const RunSample& s) const override { return s.LiftInches; }
    void StopMeasure() override;
    void Abort(AbortCause cause) override;
    int UploadStandardLobe(const CurveGrid& lift) override;
    void Close() override;
    const DeviceState& State() const override { return m_state; }
    const EncoderSettings& Settings() const override { return m_settings; }
    void SetRotaryLocked(bool locked) override { m_state.RotaryLocked = locked; }
    void ChangeSettings(const EncoderSettings& settings) override { m_settings = settings; }

    bool BoxPresent() const { return m_boxPresent; }
    std::uint8_t LastButton() const { return m_lastButton; }
    bool AckPending() const { return m_ackPending; }

private:
    enum class Exchanged { Ok, NotOpen, WriteFailed, Timeout, ReadFailed };
    bool EnsureOpen();
    void LoseBox();
    bool Send(const HidReport& request);
    Exchanged Exchange(const HidReport& request, HidReport& reply);
    std::optional<usb::StatusReply> RequestStatus();
    // Acknowledgement bookkeeping and the button event of a reply's code.
    void TakeButton(std::uint8_t code);
    void Configure(const DeviceSetupInfo& info);
    SampleStatus RequestSamples(std::vector<RunSample>& out);

    HidChannel& m_channel;
    UsbBoxIds m_ids;
    EncoderSettings m_settings;
    DeviceState m_state;
    std::optional<DeviceSetupInfo> m_info;
    bool m_boxPresent = false;
    bool m_configuring = false;
    std::uint8_t m_lastButton = 0;
    bool m_ackPending = false;
    bool m_runAbortedByBox = false;
    std::deque<DeviceButton> m_events;
    std::vector<RunSample> m_pending;
};

}  // namespace ridgeline
