/*
 * Drives the USB box through a HidChannel. Every write, and every write followed by a read, goes
 * through Send or Exchange. Any failure closes the channel and clears m_boxPresent, and the next
 * call reopens the channel and, once setup info is known, configures the box again. Configure
 * reads the status, sends a configuration and marks the box present only when a later status
 * echoes that configuration exactly. Each accepted status or sample reply passes its button code
 * through TakeButton. TakeButton queues new presses for IdleUpdate and sets the acknowledge flag
 * carried by the next request. During a run, ReadFirstSample keeps the rest of its first reply in
 * m_pending, and ReadSamples delivers those before fetching more.
 */
#include "measure/device/usb_box_device.h"

#include <algorithm>
#include <cmath>

#include "measure/device/device_messages.h"

namespace ridgeline {

namespace {

std::uint16_t ReadId(const SettingsStore& store, std::string_view name, std::uint16_t fallback) {
    const std::int32_t v = ReadRegistryLong(store, name, fallback);
    // A stored value of -1 or 70000, for example, falls back to the default.
    return v >= 0 && v <= 0xFFFF ? static_cast<std::uint16_t>(v) : fallback;
}

}  // namespace

UsbBoxIds ReadUsbBoxIds(const SettingsStore& store) {
    const UsbBoxIds defaults;
    return UsbBoxIds{ReadId(store, kUsbVendorIdSetting, defaults.VendorId),
                     ReadId(store, kUsbProductIdSetting, defaults.ProductId)};
}
namespace {

// Codes 5, 6 and 7 all map to PistonStop; any unknown code yields None and queues nothing.
DeviceButton ButtonOfCode(std::uint8_t code) {
    if (code == usb::kBtnMeasure) return DeviceButton::Measure;
    if (code >= usb::kBtnPistonStopFirst && code <= usb::kBtnPistonStopLast) return DeviceButton::PistonStop;
    if (code == usb::kBtnPStopDone) return DeviceButton::PStopDone;
    if (code == usb::kBtnAlreadyZeroed) return DeviceButton::AlreadyZeroed;
    return DeviceButton::None;
}

// The encoder type sent to the box for a RotaryEncoder code; nullopt keeps the box's own (code 2).
std::optional<std::uint8_t> BoxEncoderTypeFor(int rotaryEncoder) {
    switch (rotaryEncoder) {
        // Code 2 keeps the box's own type, and codes 0, 4 and any other value send type 1.
        case 1: return 2;
        case 2: return std::nullopt;
        case 3: return 3;
        default: return 1;  // 0, 4
    }
}

}  // namespace

UsbBoxDevice::UsbBoxDevice(HidChannel& channel, UsbBoxIds ids, const EncoderSettings& settings)
    : m_channel(channel), m_ids(ids), m_settings(settings) {
    // This is set before any configuration so State reports the USB version from construction on.
    m_state.HardwareVersion = kUsbHardwareVersion;
}

bool UsbBoxDevice::EnsureOpen() {
    // An already open channel is used as is, with no reconfiguration.
    if (m_channel.IsOpen()) return true;
    if (!m_channel.Open(m_ids.VendorId, m_ids.ProductId)) return false;
    // A box found again after it was lost is configured again before it is used.
    if (!m_boxPresent && m_info && !m_configuring) Configure(*m_info);
    // Configure runs its own exchanges through EnsureOpen, and m_configuring keeps those from
    // starting a nested Configure. A failed exchange inside Configure closes the channel again, so
    // IsOpen is checked afresh.
    return m_channel.IsOpen();
}

void UsbBoxDevice::LoseBox() {
    m_channel.Close();
    m_boxPresent = false;
}

bool UsbBoxDevice::Send(const HidReport& request) {
    if (!EnsureOpen()) return false;
    if (m_channel.Write(request)) return true;
    // Closing on a failed write makes the next operation re-enumerate and reconfigure the box.
    LoseBox();
    return false;
}

UsbBoxDevice::Exchanged UsbBoxDevice::Exchange(const HidReport& request, HidReport& reply) {
    if (!EnsureOpen()) return Exchanged::NotOpen;
    if (!m_channel.Write(request)) {
        LoseBox();
        return Exchanged::WriteFailed;
    }
    switch (m_channel.Read(reply, kUsbReadTimeoutMs)) {
        case HidReadResult::Ok: return Exchanged::Ok;
        case HidReadResult::Timeout: LoseBox(); return Exchanged::Timeout;
        case HidReadResult::Error: LoseBox(); return Exchanged::ReadFailed;
    }
    // This is reached only for a result outside the three listed values.
    return Exchanged::ReadFailed;
}

void UsbBoxDevice::TakeButton(std::uint8_t code) {
    // Suppose replies carry codes 1, 1, 0, 1. The first 1 queues Measure, the second is ignored, 0
    // resets, and the last 1 queues Measure again.
    if (code != m_lastButton) {
        const DeviceButton b = ButtonOfCode(code);
        if (b != DeviceButton::None) m_events.push_back(b);
    }
    m_lastButton = code;
    // A nonzero code is acknowledged by the next status or sample request.
    m_ackPending = code != 0;
}

std::optional<usb::StatusReply> UsbBoxDevice::RequestStatus() {
    HidReport reply{};
    if (Exchange(usb::StatusRequest(m_ackPending), reply) != Exchanged::Ok) return std::nullopt;
    auto status = usb::DecodeStatusReply(reply);
    // A reply with an encoder type the program does not know is not used at all.
    if (!status || !usb::StatusAngleDivisor(status->Config.EncoderType)) return std::nullopt;
    // Only accepted replies update the button bookkeeping.
    TakeButton(status->Button);
    return status;
}

void UsbBoxDevice::AdjustSettingsForHardwareVersion(const DeviceSetupInfo& info) {
    // The info is kept so EnsureOpen can configure a box that comes back later.
    m_info = info;
    Configure(info);
}

void UsbBoxDevice::Configure(const DeviceSetupInfo& info) {
    m_configuring = true;
    m_state.HardwareVersion = kUsbHardwareVersion;
    m_state.Metric = info.Metric;
    // Only the second status reply is used as the current configuration; the first reply is
    // dropped, although its button code has already gone through TakeButton.
    RequestStatus();
    const auto current = RequestStatus();
    if (current) {
        usb::BoxConfig config;
        // Rotary-on-crank takes precedence: it gives 1 even for an engine, an engine otherwise
        // gives 2, and anything else gives 0.
        config.Mode = info.RotaryOnCrank ? 1 : info.IsEngine() ? 2 : 0;
        config.Metric = info.Metric ? 1 : 0;
        config.RotaryLocked = current->Config.RotaryLocked;
        config.EncoderType = BoxEncoderTypeFor(m_settings.RotaryEncoder).value_or(current->Config.EncoderType);
        config.LinearResolution = m_settings.LinearEncoder != 0 ? 1 : 0;
        if (Send(usb::ConfigureCommand(config))) {
            const auto confirmed = RequestStatus();
            // BoxConfig's == compares all five fields, so any difference in the echo leaves
            // m_boxPresent false, and StartMeasure then returns false.
            if (confirmed && confirmed->Config == config && Send(usb::ControlCommand(usb::kCtlConfigured, 0))) {
                const double f = BoxResolutionFactor(confirmed->Config.EncoderType, m_state.Scale.F);
                // The linear setting and the scale are taken from the box's echo rather than from
                // the request.
                m_settings.LinearEncoder = confirmed->Config.LinearResolution;
                m_state.Scale = EncoderScale::Make(f, info.RotaryOnCrank, LinScaleForEncoder(m_settings.LinearEncoder));
                m_state.RotaryLocked = confirmed->Config.RotaryLocked == 1;
                m_boxPresent = true;
            }
        }
    }
    m_configuring = false;
}

IdleReading UsbBoxDevice::IdleUpdate() {
    IdleReading out;
    const auto status = RequestStatus();
    if (status) {
        out.Updated = true;
        // The divisor always has a value here, because RequestStatus drops replies with an unknown
        // encoder type. For example, encoder type 3 with a count of 400 gives 10 degrees.
        out.Angle = status->RotaryCount / *usb::StatusAngleDivisor(status->Config.EncoderType);
        out.Lift = status->LinearCount * LinScaleForEncoder(status->Config.LinearResolution);
        m_state.RotaryLocked = status->Config.RotaryLocked == 1;
    }
    // At most one button event is reported per call; the rest stay queued for later calls.
    if (!m_events.empty()) {
        out.Button = m_events.front();
        m_events.pop_front();
    }
    return out;
}

CommandResult UsbBoxDevice::ZeroRotary(bool fromRemote) {
    // With fromRemote set, no command is sent and only the local result is produced.
    if (!fromRemote) Send(usb::ControlCommand(usb::kCtlRotaryZero));
    // A locked rotary still gets the zero command but reports AlreadyZeroed.
    if (m_state.RotaryLocked) return {CommandStatus::AlreadyZeroed, std::string(kMsgAlreadyZeroed)};
    return {};
}

CommandResult UsbBoxDevice::ZeroLinear(bool fromRemote) {
    if (!fromRemote) Send(usb::ControlCommand(usb::kCtlLinearZero));
    return {};
}

CommandResult UsbBoxDevice::PistonStopStep(int step, bool fromRemote, const DeviceSetupInfo&) {
    // Steps above 1 send nothing and succeed.
    if (step > 1) return {};
    if (!fromRemote) Send(usb::ControlCommand(usb::kCtlPistonStop));
    if (m_state.RotaryLocked) return {CommandStatus::AlreadyZeroed, std::string(kMsgAlreadyZeroed)};
    return {};
}

void UsbBoxDevice::Clear(bool fromRemote) {
    if (!fromRemote) Send(usb::ControlCommand(usb::kCtlClear));
    m_state.RotaryLocked = false;
}

void UsbBoxDevice::ShowMeasuring(std::string_view lobeIdentity) {
    // TextCommand cuts the text, so a long lobe identity is truncated at 62 characters.
    Send(usb::TextCommand("Measuring " + std::string(lobeIdentity)));
}

bool UsbBoxDevice::StartMeasure() {
    // Leftovers from an earlier run are discarded. A box that was never confirmed by Configure
    // refuses to start.
    m_pending.clear();
    m_runAbortedByBox = false;
    return m_boxPresent;
}

SampleStatus UsbBoxDevice::RequestSamples(std::vector<RunSample>& out) {
    HidReport reply{};
    if (Exchange(usb::SampleRequest(m_ackPending), reply) != Exchanged::Ok) return SampleStatus::ReadFailed;
    const auto samples = usb::DecodeSampleReply(reply);
    if (!samples) return SampleStatus::Ok;  // a reply of another kind or a malformed one is dropped
    // A newly seen abort code ends the run like an end marker, and the run is marked so that Abort
    // does not echo kCtlAbort back. A repeated code 11 is handled as an ordinary reply.
    if (samples->Button == usb::kBtnAbortRun && samples->Button != m_lastButton) {
        TakeButton(samples->Button);
        m_runAbortedByBox = true;
        return SampleStatus::EndMarker;
    }
    TakeButton(samples->Button);
    for (const auto& s : samples->Samples)
        out.push_back(RunSample{s.Angle, s.Lift, static_cast<float>(m_state.Scale.Inches(s.Lift)), 0});
    return SampleStatus::Ok;
}

SampleStatus UsbBoxDevice::ReadFirstSample(RunSample& first) {
    std::vector<RunSample> got;
    const SampleStatus st = RequestSamples(got);
    if (st != SampleStatus::Ok) return st;
    // A valid reply with no samples is not an error; the caller polls again.
    if (got.empty()) return SampleStatus::Waiting;
    first = got.front();
    // The rest of the first reply is kept so that ReadSamples returns it ahead of the next reply's
    // samples.
    m_pending.assign(got.begin() + 1, got.end());
    return SampleStatus::Ok;
}

SampleStatus UsbBoxDevice::ReadSamples(std::vector<RunSample>& out) {
    out.insert(out.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
    return RequestSamples(out);
}

void UsbBoxDevice::StopMeasure() { Send(usb::ControlCommand(usb::kCtlStopMeasuring)); }

void UsbBoxDevice::Abort(AbortCause cause) {
    // No abort is sent when the device caused the abort or when the box itself aborted this run.
    if (cause != AbortCause::FromDevice && !m_runAbortedByBox) Send(usb::ControlCommand(usb::kCtlAbort));
}

int UsbBoxDevice::UploadStandardLobe(const CurveGrid& lift) {
    for (int block = 0; block < usb::kLobeBlocks; ++block) {
        // Twelve blocks of 30 cover degrees -180..179, and each start is sent offset by 180. Block
        // 0 is sent as 0, and block 11 covers 150..179 and is sent as 330.
        const int start = -180 + block * usb::kLobeBlockValues;
        std::array<std::uint16_t, usb::kLobeBlockValues> values{};
        for (int k = 0; k < usb::kLobeBlockValues; ++k) {
            // Micrometres as an unsigned 16-bit value: 65536 and above are sent as 65535, and a
            // negative lift (below the base circle) as 0 rather than wrapping to a huge lift.
            const double um = std::nearbyint(static_cast<double>(lift.At(start + k)) * 25400.0);
            // For example, 0.1 in becomes 2540 µm, and 3 in (76200 µm) is sent as 65535.
            values[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(std::clamp(um, 0.0, 65535.0));
        }
        HidReport reply{};
        switch (Exchange(usb::LobeBlockCommand(static_cast<std::uint16_t>(start + 180), values), reply)) {
            case Exchanged::Ok: break;
            // The upload stops at the first failed block; a time-out is reported apart from other
            // failures.
            case Exchanged::Timeout: return kUploadTimedOut;
            default: return kUploadFailed;
        }
        if (!usb::IsLobeBlockAccepted(reply)) return kUploadFailed;
    }
    return kUploadDone;
}

void UsbBoxDevice::Close() {
    m_channel.Close();
    m_boxPresent = false;
}

}  // namespace ridgeline
