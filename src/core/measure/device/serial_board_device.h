#pragma once
// The serial sensor board front end. The board counts both encoders, has a remote with buttons
// and a two-line display, and streams 16-bit delta words while a run is in progress. Every reply
// is awaited for at most 0.15 s; a missing reply makes that reading "------".
//
// Odd behaviours of the board that the exchanges below follow:
//  - commands that mirror a remote button (0x81..0x85) are echoed, so the host waits 0.15 s after
//    them and discards its input;
//  - the first sample after the measure command may be lost to that discard, so the host asks
//    for it again with 0xE2 every 0.15 s until it arrives;
//  - while streaming the board listens only after five 0xE3 bytes (attention);
//  - two 0xFFFF words are ordinary data, the third in a row ends the run.

#include <memory>
#include <optional>

#include "measure/device/byte_stream.h"
#include "measure/device/clock.h"
#include "measure/device/measuring_device.h"
#include "measure/device/serial_stream_decoder.h"

namespace ridgeline {

class UserInterface;

inline constexpr int kBoardBaud = 19200;
inline constexpr auto kBoardReplyTimeout = std::chrono::milliseconds(150);
inline constexpr auto kBoardClosePause = std::chrono::milliseconds(300);
// The port's receive buffer: about two seconds of the sample stream.
inline constexpr std::size_t kBoardReceiveBuffer = 4096;

class SerialBoardDevice : public MeasuringDevice {
public:
    SerialBoardDevice(SerialPortOpener& opener, int port, const EncoderSettings& settings, UserInterface& ui,
                      Clock& clock);
    ~SerialBoardDevice() override;

    FrontEnd Kind() const override { return FrontEnd::SerialBoard; }
    bool Open() override;
    bool IsReady() const override { return m_port && m_port->IsOpen(); }
    void AdjustSettingsForHardwareVersion(const DeviceSetupInfo& info) override;
    void InitRemote(const DeviceSetupInfo& info) override;
    IdleReading IdleUpdate() override;
    CommandResult ZeroRotary(bool fromRemote) override;
    CommandResult ZeroLinear(bool fromRemote) override;
    CommandResult PistonStopStep(int step, bool fromRemote, const DeviceSetupInfo& info) override;
    void Clear(bool fromRemote) override;
    void SendMeasureCommand(bool fromRemote) override;
    void SendDeclineCommand(bool fromRemote) override;
    void ShowMeasuring(std::string_view lobeIdentity) override;
    bool StartMeasure() override;
    SampleStatus ReadFirstSample(RunSample& first) override;
    SampleStatus ReadSamples(std::vector<RunSample>& out) override;
    void StopMeasure() override;
    void Abort(AbortCause cause) override;
    void DiscardInput() override;
    void Close() override;
    const DeviceState& State() const override { return m_state; }
    const EncoderSettings& Settings() const override { return m_settings; }
    void SetRotaryLocked(bool locked) override { m_state.RotaryLocked = locked; }
    void ChangeSettings(const EncoderSettings& settings) override { m_settings = settings; }

    bool DualRevSupported() const { return m_dualRevSupported; }
    // The port the device talks through (null when not open).
    ByteStream* Port() { return m_port.get(); }

private:
    void Send(std::span<const std::uint8_t> bytes);
    void Send(std::uint8_t b);
    void SendCommand(std::uint8_t b);  // followed by a 1 ms pause
    void Attention(std::uint8_t command);
    void SwallowRemoteButtonPress();
    void ButtonCommand(std::uint8_t b, bool fromRemote);
    bool WaitForBytes(std::size_t n);
    std::optional<std::vector<std::uint8_t>> ReadReply(std::size_t n);

    SerialPortOpener& m_opener;
    int m_portNumber;
    std::unique_ptr<ByteStream> m_port;
    EncoderSettings m_settings;
    UserInterface& m_ui;
    Clock& m_clock;
    DeviceState m_state;
    bool m_dualRevSupported = false;
    SerialStreamDecoder m_decoder{1, 3600};
    Clock::Duration m_firstSampleDeadline{};
    std::vector<std::uint8_t> m_readBuffer;
};

}  // namespace ridgeline
