/*
 * Drives the serial sensor board as a MeasuringDevice. Open gets a stream from the opener.
 * AdjustSettingsForHardwareVersion reads the board version and builds the encoder scale in
 * m_state, and InitRemote uses that version and the linear setting to configure units and
 * resolution, so it must come after. IdleUpdate polls for a remote button or else the current
 * angle and lift. A run goes SendMeasureCommand, StartMeasure, then ReadFirstSample repeatedly
 * until Ok, then ReadSamples through the stream decoder, and ends with StopMeasure or Abort. Sends
 * and reads do nothing while no port is open.
 */
#include "measure/device/serial_board_device.h"

#include "measure/device/device_messages.h"
#include "measure/device/serial_board_protocol.h"
#include "util/error_trace.h"
#include "util/text.h"
#include "util/user_interface.h"

namespace ridgeline {
namespace {

using namespace std::chrono_literals;

DeviceButton ButtonOfByte(std::uint8_t b) {
    switch (b) {
        case board::kButtonRotaryZero: return DeviceButton::RotaryZero;
        case board::kButtonLinearZero: return DeviceButton::LinearZero;
        case board::kButtonPistonStop: return DeviceButton::PistonStop;
        case board::kButtonMeasure: return DeviceButton::Measure;
        case board::kButtonClear: return DeviceButton::Clear;
        default: return DeviceButton::None;
    }
}

}  // namespace

SerialBoardDevice::SerialBoardDevice(SerialPortOpener& opener, int port, const EncoderSettings& settings,
                                     UserInterface& ui, Clock& clock)
    : m_opener(opener), m_portNumber(port), m_settings(settings), m_ui(ui), m_clock(clock) {
    // Version 1 is also what ParseBoardVersion gives for no reply, so anything before the version
    // query treats the board as version 1.
    m_state.HardwareVersion = 1;
    // ReadSamples reads into this buffer in chunks of at most its size.
    m_readBuffer.resize(kBoardReceiveBuffer);
}

SerialBoardDevice::~SerialBoardDevice() {
    // The destructor closes the stream without the to-idle exchange and pause that Close sends.
    if (m_port) m_port->Close();
}

bool SerialBoardDevice::Open() {
    ETracker trace("SerialBoard", "Open");
    PortOpenError error;
    m_port = m_opener.OpenPort(m_portNumber, kBoardBaud, error);
    if (m_port && m_port->IsOpen()) return true;
    m_port.reset();
    // In-use and not-available get a plain warning to the user; any other failure is reported
    // through the error trace.
    if (error.Kind == PortOpenFailure::InUse || error.Kind == PortOpenFailure::NotAvailable) {
        m_ui.Beep();
        m_ui.Message(error.Kind == PortOpenFailure::InUse ? kMsgComInUse : kMsgComNotAvailable, kMsgBoxTitle,
                     MsgIcon::Warning);
        return false;
    }
    try {
        // The error is thrown and caught on the spot so that the global stack trace reports it
        // while this method's tracker is active.
        throw RidgelineError(error.Number, error.Description);
    } catch (...) {
        EStackTrace::Global().Report("SerialBoard", "Open", m_ui);
    }
    return false;
}

void SerialBoardDevice::Send(std::span<const std::uint8_t> bytes) {
    if (m_port) m_port->Write(bytes);
}

void SerialBoardDevice::Send(std::uint8_t b) { Send(std::span<const std::uint8_t>(&b, 1)); }

void SerialBoardDevice::SendCommand(std::uint8_t b) {
    Send(b);
    // Configuration commands in InitRemote each take this 1 ms pause after the byte.
    m_clock.Sleep(1ms);
}

void SerialBoardDevice::Attention(std::uint8_t command) {
    Send(board::kAttention);
    Send(command);
}

void SerialBoardDevice::DiscardInput() {
    if (m_port) m_port->DiscardInput();
}

void SerialBoardDevice::SwallowRemoteButtonPress() {
    // The discard drops the echo along with anything else that came in during the 0.15 s wait.
    m_clock.Sleep(kBoardReplyTimeout);
    DiscardInput();
}

bool SerialBoardDevice::WaitForBytes(std::size_t n) {
    if (!m_port) return false;
    // Polls until at least n bytes are waiting, giving up after the 0.15 s reply timeout.
    return WaitUntil(m_clock, kBoardReplyTimeout, [&] { return m_port->BytesWaiting() >= n; });
}

std::optional<std::vector<std::uint8_t>> SerialBoardDevice::ReadReply(std::size_t n) {
    if (!WaitForBytes(n)) return std::nullopt;
    std::vector<std::uint8_t> reply(n);
    // A short read is treated the same as a timeout.
    if (m_port->Read(reply) != n) return std::nullopt;
    return reply;
}

void SerialBoardDevice::AdjustSettingsForHardwareVersion(const DeviceSetupInfo& info) {
    m_state.Metric = info.Metric;
    std::optional<std::string> versionText;
    if (m_port) {
        Send(board::kBeginCommand);
        m_clock.Sleep(1ms);
        // Input is discarded after the begin byte, so the three bytes read below are the version
        // reply alone.
        DiscardInput();
        Send(board::kVersionQuery);
        if (auto reply = ReadReply(3)) versionText = std::string(reply->begin(), reply->end());
    }
    // With no port or no reply the board counts as version 1.
    const board::BoardVersion v =
        board::ParseBoardVersion(versionText ? std::optional<std::string_view>(*versionText) : std::nullopt);
    m_state.HardwareVersion = v.Version;
    m_state.RevisionLetter = v.RevisionLetter;
    m_dualRevSupported = v.DualRevSupported;
    // DualRev is used only if the board supports it and the rotary encoder is on the crank.
    const bool dualRev = v.DualRevSupported && info.RotaryOnCrank;
    // Only version 4 boards that support DualRev get a mode byte; an "F" board with revision "b"
    // gets none.
    if (v.Version == 4 && v.DualRevSupported) {
        Send(dualRev ? board::kModeDualRev : info.IsEngine() ? board::kModeEngine : board::kModeStand);
        DiscardInput();
        Send(board::kEndCommand);
    }
    // The first two board generations cannot count the 0.1 micron encoder.
    if (v.Version <= 1) m_settings.LinearEncoder = 0;
    // The scale combines the version's resolution factor for the rotary encoder, the DualRev
    // choice and the linear scale, which for versions 0 and 1 is always that of code 0.
    m_state.Scale = EncoderScale::Make(BoardResolutionFactor(v.Version, m_settings.RotaryEncoder), dualRev,
                                       LinScaleForEncoder(m_settings.LinearEncoder));
}

void SerialBoardDevice::InitRemote(const DeviceSetupInfo& info) {
    if (!m_port) return;
    m_state.Metric = info.Metric;
    Send(std::vector<std::uint8_t>(40, ' '));
    m_clock.Sleep(3ms);
    Attention(board::kToIdle);
    m_clock.Sleep(1ms);
    SendCommand(board::kBeginCommand);
    DiscardInput();
    SendCommand(board::kStatus);
    // Bit 0x80 of the status byte means the rotary zero is locked; with no reply the flag keeps
    // its previous value.
    if (auto status = ReadReply(1)) m_state.RotaryLocked = ((*status)[0] & 0x80) != 0;
    // Metric units take two command bytes and inches one.
    if (info.Metric) {
        SendCommand(board::kUnitsMm1);
        SendCommand(board::kUnitsMm2);
    } else {
        SendCommand(board::kUnitsInch);
    }
    // Example: encoder code 3 gives 0xCE on a version 4 board and 0xCD below.
    SendCommand(board::ResolutionByte(m_settings.RotaryEncoder, m_state.HardwareVersion));
    SendCommand(m_settings.LinearEncoder != 0 ? board::kLinearTenthMicron : board::kLinearMicron);
    SendCommand(board::kEndCommand);
}

IdleReading SerialBoardDevice::IdleUpdate() {
    IdleReading out;
    if (!m_port) return out;
    Send(board::kBeginCommand);
    m_clock.Sleep(1ms);
    // A byte already waiting after the begin byte is a remote button. Only one byte is read, and
    // the call returns without readings, with Updated false.
    if (m_port->BytesWaiting() > 0) {
        std::uint8_t b = 0;
        m_port->Read(std::span<std::uint8_t>(&b, 1));
        out.Button = ButtonOfByte(b);
        // An unknown byte maps to None and costs an extra 1 ms before the end byte.
        if (out.Button == DeviceButton::None) m_clock.Sleep(1ms);
        Send(board::kEndCommand);
        return out;
    }
    // Updated is set even when a reply below is missing; that reading then keeps its IdleReading
    // default.
    out.Updated = true;
    DiscardInput();
    Send(board::kRotaryReading);
    if (auto r = ReadReply(2)) {
        // The low byte comes first and the pair is signed: bytes 0x10, 0x0E give 0x0E10 = 3600.
        const auto count = static_cast<std::int16_t>((*r)[0] | ((*r)[1] << 8));
        out.Angle = board::BoardRotaryDegrees(count, m_state.Scale);
    }
    Send(board::kLiftReading);
    const std::size_t liftSize = board::LiftReadingSize(m_state.HardwareVersion);
    if (auto r = ReadReply(liftSize)) {
        std::uint32_t raw = 0;
        // Bytes are assembled low first and sign-extended from 16 or 24 bits; three bytes 0xFF
        // give -1.
        for (std::size_t i = 0; i < liftSize; ++i) raw |= std::uint32_t((*r)[i]) << (8 * i);
        out.Lift = m_state.Scale.Inches(board::SignExtend(raw, static_cast<int>(liftSize * 8)));
    }
    m_clock.Sleep(1ms);
    Send(board::kEndCommand);
    return out;
}

void SerialBoardDevice::ButtonCommand(std::uint8_t b, bool fromRemote) {
    // A button pressed on the remote has already acted on the board, so nothing is sent.
    if (fromRemote) return;
    Send(b);
    SwallowRemoteButtonPress();
}

CommandResult SerialBoardDevice::ZeroRotary(bool fromRemote) {
    ButtonCommand(board::kButtonRotaryZero, fromRemote);
    // A locked rotary cannot be zeroed. When the host started the command, the board is also sent
    // back to idle.
    if (m_state.RotaryLocked) {
        if (!fromRemote) Send(board::kToIdle);
        return {CommandStatus::AlreadyZeroed, std::string(kMsgAlreadyZeroed)};
    }
    return {};
}

CommandResult SerialBoardDevice::ZeroLinear(bool fromRemote) {
    ButtonCommand(board::kButtonLinearZero, fromRemote);
    return {};
}

CommandResult SerialBoardDevice::PistonStopStep(int step, bool fromRemote, const DeviceSetupInfo&) {
    // Only steps 0 and 1 reach the board; later steps return the default result.
    if (step > 1) return {};
    ButtonCommand(board::kButtonPistonStop, fromRemote);
    if (m_state.RotaryLocked) {
        if (!fromRemote) Send(board::kToIdle);
        return {CommandStatus::AlreadyZeroed, std::string(kMsgAlreadyZeroed)};
    }
    return {};
}

void SerialBoardDevice::Clear(bool fromRemote) {
    // From the host, the clear button byte and a to-idle go out; the lock flag is cleared in both
    // cases.
    if (!fromRemote) {
        ButtonCommand(board::kButtonClear, false);
        Send(board::kToIdle);
    }
    m_state.RotaryLocked = false;
}

void SerialBoardDevice::SendMeasureCommand(bool fromRemote) { ButtonCommand(board::kButtonMeasure, fromRemote); }

void SerialBoardDevice::SendDeclineCommand(bool fromRemote) { ButtonCommand(board::kButtonClear, fromRemote); }

void SerialBoardDevice::ShowMeasuring(std::string_view lobeIdentity) {
    // "   Measuring    " is 16 characters, the lobe identity is padded to 16 by PadRight, and 11
    // spaces follow.
    const std::string text = "   Measuring    " + PadRight(lobeIdentity, 16) + std::string(11, ' ');
    Send(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    Send(board::kEndCommand);
}

bool SerialBoardDevice::StartMeasure() {
    if (!m_port) return false;
    // Each run gets a fresh decoder for the current version and counts per revolution, and a
    // first-sample deadline 0.15 s ahead.
    m_decoder = SerialStreamDecoder(m_state.HardwareVersion, m_state.Scale.CountsPerRev);
    m_firstSampleDeadline = m_clock.Now() + kBoardReplyTimeout;
    return true;
}

SampleStatus SerialBoardDevice::ReadFirstSample(RunSample& first) {
    if (!m_port) return SampleStatus::ReadFailed;
    const std::size_t need = board::FirstSampleSize(m_state.HardwareVersion);
    // Nothing is read until a whole first sample is waiting, so a partial one stays in the port
    // for the next call.
    if (m_port->BytesWaiting() >= need) {
        std::vector<std::uint8_t> bytes(need);
        m_port->Read(bytes);
        const auto s = board::DecodeFirstSample(bytes, m_state.HardwareVersion, m_state.Scale);
        // A failed decode and the (-1, -1) refusal both end the run.
        if (!s || s->EndMarker) return SampleStatus::EndMarker;
        // The decoder starts from the first sample's index and lift, and later stream words are
        // deltas from there.
        m_decoder.Start(s->Index, s->Lift);
        first = RunSample{s->Index, s->Lift, 0.0f, 0};
        return SampleStatus::Ok;
    }
    // Each time 0.15 s pass without a full first sample, 0xE2 asks for it again and the deadline
    // moves on.
    if (m_clock.Now() >= m_firstSampleDeadline) {
        Send(board::kFirstSampleAgain);
        m_firstSampleDeadline = m_clock.Now() + kBoardReplyTimeout;
    }
    return SampleStatus::Waiting;
}

SampleStatus SerialBoardDevice::ReadSamples(std::vector<RunSample>& out) {
    if (!m_port) return SampleStatus::ReadFailed;
    // Drains the port chunk by chunk; the decoder reporting the end marker stops reading at once.
    while (m_port->BytesWaiting() > 0) {
        const std::size_t n = m_port->Read(m_readBuffer);
        if (n == 0) break;
        if (!m_decoder.Feed(std::span<const std::uint8_t>(m_readBuffer.data(), n), out)) return SampleStatus::EndMarker;
    }
    // The run can also end in a chunk the decoder finished without returning false.
    return m_decoder.Ended() ? SampleStatus::EndMarker : SampleStatus::Ok;
}

void SerialBoardDevice::StopMeasure() {
    // Attention plus end-run, five 1 ms pauses, then attention plus to-idle.
    Attention(board::kEndRun);
    for (int i = 0; i < 5; ++i) m_clock.Sleep(1ms);
    Attention(board::kToIdle);
}

void SerialBoardDevice::Abort(AbortCause cause) {
    // An operator abort also sends the clear button and swallows its echo; every cause ends with
    // attention and to-idle.
    if (cause == AbortCause::Operator) {
        Send(board::kButtonClear);
        SwallowRemoteButtonPress();
    }
    Attention(board::kToIdle);
}

void SerialBoardDevice::Close() {
    if (!m_port) return;
    Attention(board::kToIdle);
    // The port closes only after a 300 ms pause following the to-idle command.
    m_clock.Sleep(kBoardClosePause);
    m_port->Close();
    m_port.reset();
}

}  // namespace ridgeline
