#pragma once
// The USB interface box's side of the protocol, driven by the simulated stand. It answers status
// and sample requests, repeats a button code in its replies until a request acknowledges it,
// keeps its own zeros and rotary lock, finds TDC from two presses of its piston-stop button,
// stores the standard lobe, and while measuring samples the encoders at every change of the
// rotary count, handing out at most 19 samples per reply.

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "measure/device/clock.h"
#include "measure/device/hid_channel.h"
#include "measure/device/usb_reports.h"
#include "measure/sim/simulated_stand.h"

namespace ridgeline {

struct BoxEmulatorOptions {
    std::uint8_t EncoderType = 1;  // the box's own encoder: 0 economy, 1/2 standard, 3 optional
    std::size_t QueueLimit = 8192; // samples the box holds before it drops new ones
    bool RejectLobeBlocks = false; // fault: every standard-lobe block is refused
    bool IgnoreConfiguration = false;  // fault: the configure command is not applied
};

enum class BoxButton { Measure, PistonStop, StopRun, RotaryZero };

class BoxEmulator {
public:
    BoxEmulator(SimulatedStand& stand, const Clock& clock, BoxEmulatorOptions options = {});

    // One output report from the host; replies (if any) are appended to `replies`.
    void HandleReport(const HidReport& report, std::deque<HidReport>& replies);
    // Samples the encoders up to now while measuring.
    void Pump();
    void PressButton(BoxButton button);
    // A raw button code in the next replies.
    void PressCode(std::uint8_t code);

    const usb::BoxConfig& Config() const { return m_config; }
    bool Configured() const { return m_configured; }
    bool Sampling() const { return m_sampling; }
    const std::string& Display() const { return m_display; }
    const std::array<std::uint16_t, 360>& StandardLobe() const { return m_lobe; }
    std::uint8_t PendingButton() const { return m_button; }
    std::int32_t RotaryIndex();
    std::int32_t LinearCount();
    int CountsPerRev() const;
    double F() const;
    BoxEmulatorOptions& Options() { return m_options; }
    int ControlCount(std::uint8_t code) const;

private:
    void Acknowledge(bool ack);
    HidReport StatusReplyNow();
    HidReport SampleReplyNow();
    void Control(std::uint8_t code);
    void PistonStopPress();
    std::int64_t CountAt(double encoderDegrees) const;
    double DegreesOfCount(std::int64_t count) const;
    std::int32_t LiftAt(double encoderDegrees);
    std::int32_t Wrap(std::int64_t count) const;
    void StartSampling();

    SimulatedStand& m_stand;
    const Clock& m_clock;
    BoxEmulatorOptions m_options;
    usb::BoxConfig m_config;
    bool m_configured = false;
    std::uint8_t m_button = 0;
    bool m_buttonReported = false;
    double m_rotaryZeroDeg = 0;
    double m_linearZero = 0;
    int m_pistonStep = 0;
    std::int64_t m_pistonA = 0;
    bool m_sampling = false;
    std::int64_t m_lastCount = 0;
    std::deque<usb::BoxSample> m_queue;
    std::string m_display;
    std::array<std::uint16_t, 360> m_lobe{};
    std::array<int, 16> m_controls{};
};

// The HID channel to the emulated box. The box can be unplugged (writes and reads fail, opening
// finds nothing) and plugged in again, or can stop answering (reads time out after the wait,
// which passes on the clock).
class EmulatedHidChannel : public HidChannel {
public:
    EmulatedHidChannel(BoxEmulator& box, Clock& clock, std::uint16_t vendorId, std::uint16_t productId)
        : m_box(box), m_clock(clock), m_vendorId(vendorId), m_productId(productId) {}

    bool Open(std::uint16_t vendorId, std::uint16_t productId) override;
    bool IsOpen() const override { return m_open; }
    bool Write(const HidReport& report) override;
    HidReadResult Read(HidReport& report, int timeoutMs) override;
    void Close() override;

    void Unplug() { m_plugged = false; }
    void PlugIn() { m_plugged = true; }
    void SetAnswering(bool answering) { m_answering = answering; }
    int OpenCount() const { return m_openCount; }
    // Every output report the host sent, in order.
    const std::vector<HidReport>& Sent() const { return m_sent; }
    void ClearSent() { m_sent.clear(); }

private:
    BoxEmulator& m_box;
    Clock& m_clock;
    std::uint16_t m_vendorId;
    std::uint16_t m_productId;
    bool m_open = false;
    bool m_plugged = true;
    bool m_answering = true;
    int m_openCount = 0;
    std::deque<HidReport> m_replies;
    std::vector<HidReport> m_sent;
};

}  // namespace ridgeline
