/*
 * Emulates the USB box against the simulated stand and exposes it through an in-memory HID
 * channel. Each report written to the channel goes to HandleReport, which may update
 * configuration, zeros, display or lobe table and may queue a reply that Read returns in order.
 * Sampling starts with the first sample request and queues one sample for each count the stand's
 * angle passes, skipping counts in a gap or beyond the queue limit. A button code stays in every
 * reply until the host acknowledges a reply that carried it.
 */
#include "measure/sim/box_emulator.h"

#include <algorithm>
#include <cmath>

#include "measure/device/encoder_scale.h"
#include "measure/device/piston_stop.h"
#include "util/byte_cursor.h"

namespace ridgeline {

using namespace usb;

BoxEmulator::BoxEmulator(SimulatedStand& stand, const Clock& clock, BoxEmulatorOptions options)
    : m_stand(stand), m_clock(clock), m_options(options) {
    m_config.EncoderType = options.EncoderType;
}

// The factor comes from the configured encoder type, so a configure report can change the counts
// per degree and per revolution.
double BoxEmulator::F() const { return BoxResolutionFactor(m_config.EncoderType, 1); }

// Mode 1 is passed as the dual-revolution flag.
int BoxEmulator::CountsPerRev() const { return CountsPerRevFor(F(), m_config.Mode == 1); }

std::int64_t BoxEmulator::CountAt(double encoderDegrees) const {
    return static_cast<std::int64_t>(std::floor((encoderDegrees - m_rotaryZeroDeg) * F() * 10.0 + 0.5));
}

double BoxEmulator::DegreesOfCount(std::int64_t count) const { return m_rotaryZeroDeg + count / (F() * 10.0); }

std::int32_t BoxEmulator::Wrap(std::int64_t count) const {
    const std::int64_t cpr = CountsPerRev();
    std::int64_t c = count % cpr;
    if (c < 0) c += cpr;
    return static_cast<std::int32_t>(c);
}

std::int32_t BoxEmulator::LiftAt(double encoderDegrees) {
    // LinearResolution 1 selects units ten times finer than the default.
    const double unitsPerInch = m_config.LinearResolution == 1 ? 254000.0 : 25400.0;
    return static_cast<std::int32_t>(std::nearbyint((m_stand.LinearPosition(encoderDegrees) - m_linearZero) * unitsPerInch));
}

std::int32_t BoxEmulator::RotaryIndex() { return Wrap(CountAt(m_stand.SampledEncoderDegrees())); }

std::int32_t BoxEmulator::LinearCount() { return LiftAt(m_stand.SampledEncoderDegrees()); }

// Codes outside the counter table read as 0.
int BoxEmulator::ControlCount(std::uint8_t code) const { return code < m_controls.size() ? m_controls[code] : 0; }

void BoxEmulator::Acknowledge(bool ack) {
    // The acknowledgement is for the code of the previous reply; a press not reported yet stays.
    if (ack && m_buttonReported) {
        m_button = 0;
        m_buttonReported = false;
    }
}

HidReport BoxEmulator::StatusReplyNow() {
    StatusReply s;
    s.Config = m_config;
    s.Button = m_button;
    s.RotaryCount = static_cast<std::int16_t>(RotaryIndex());
    s.LinearCount = LinearCount();
    // A nonzero button carried in a reply becomes eligible for clearing by the next
    // acknowledgement.
    if (m_button != 0) m_buttonReported = true;
    return EncodeStatusReply(s);
}

void BoxEmulator::StartSampling() {
    m_sampling = true;
    m_queue.clear();
    // The starting count is queued at once, so the first sample reply carries the position where
    // sampling began.
    m_lastCount = CountAt(m_stand.SampledEncoderDegrees());
    m_queue.push_back({Wrap(m_lastCount), LiftAt(DegreesOfCount(m_lastCount))});
}

void BoxEmulator::Pump() {
    if (!m_sampling) return;
    const std::int64_t target = CountAt(m_stand.EncoderDegrees());
    while (m_lastCount != target) {
        // Counts are visited one at a time, so a fast shaft yields many samples per Pump, and a
        // count dropped for a gap or a full queue is never revisited.
        m_lastCount += target > m_lastCount ? 1 : -1;
        const double deg = DegreesOfCount(m_lastCount);
        if (m_stand.InGap(deg)) continue;
        if (m_queue.size() >= m_options.QueueLimit) continue;  // overflow: the sample is lost
        m_queue.push_back({Wrap(m_lastCount), LiftAt(deg)});
    }
}

HidReport BoxEmulator::SampleReplyNow() {
    if (!m_sampling) StartSampling();
    Pump();
    // Indices stay in 0..CountsPerRev-1: the step across the wrap does not fit a delta byte, so a
    // reply ends there and the next one starts with the wrapped index.
    const std::size_t take = std::min(m_queue.size(), static_cast<std::size_t>(kMaxSamplesPerReply));
    // At most kMaxSamplesPerReply samples are offered. EncodeSampleReply returns how many it
    // packed, and only those leave the queue: if 8 of 20 are packed, 12 stay queued.
    std::vector<BoxSample> batch(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(take));
    HidReport r{};
    const std::size_t n = EncodeSampleReply(m_button, batch, r);
    if (m_button != 0) m_buttonReported = true;
    m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(n));
    return r;
}

void BoxEmulator::PistonStopPress() {
    const std::int64_t here = RotaryIndex();
    if (m_pistonStep == 1) {
        m_pistonA = here;
        m_pistonStep = 2;
        // The first press reports code 6 and waits; the second press reports 7 after the zero is
        // shifted and locked.
        PressCode(6);
        return;
    }
    // Mode 2 is passed as PistonStopZeroShift's last flag.
    const std::int64_t shift = PistonStopZeroShift(m_pistonA, here, CountsPerRev(), m_config.Mode == 2);
    m_rotaryZeroDeg += shift / (F() * 10.0);
    m_config.RotaryLocked = 1;
    m_pistonStep = 0;
    PressCode(7);
}

void BoxEmulator::Control(std::uint8_t code) {
    // Every code within the table is counted, including codes that have no other effect here.
    if (code < m_controls.size()) ++m_controls[code];
    switch (code) {
        case kCtlConfigured: m_configured = true; break;
        // Abort and stop both end sampling and drop queued samples, so the next sample request
        // starts afresh.
        case kCtlAbort:
        case kCtlStopMeasuring:
            m_sampling = false;
            m_queue.clear();
            break;
        case kCtlRotaryZero:
            if (m_config.RotaryLocked == 0) {
                m_rotaryZeroDeg = m_stand.SampledEncoderDegrees();
                m_config.RotaryLocked = 1;
            }
            break;
        case kCtlLinearZero: m_linearZero = m_stand.LinearPosition(m_stand.SampledEncoderDegrees()); break;
        case kCtlPistonStop:
            if (m_config.RotaryLocked == 0) m_pistonStep = 1;
            break;
        case kCtlClear:
            m_config.RotaryLocked = 0;
            m_pistonStep = 0;
            break;
        default: break;
    }
}

void BoxEmulator::HandleReport(const HidReport& report, std::deque<HidReport>& replies) {
    // The command is in report[1] and its arguments start at report[2].
    switch (report[1]) {
        case kCmdStatus:
            // A status or sample request carries, in report[2], the acknowledgement of the
            // previous reply, and always gets a reply.
            Acknowledge(report[2] == 1);
            replies.push_back(StatusReplyNow());
            break;
        case kCmdSamples:
            Acknowledge(report[2] == 1);
            replies.push_back(SampleReplyNow());
            break;
        case kCmdControl: Control(report[2]); break;
        case kCmdText: {
            m_display.clear();
            // The text runs to the first zero byte or to the end of the report.
            for (std::size_t i = 2; i < report.size() && report[i] != 0; ++i) m_display.push_back(static_cast<char>(report[i]));
            break;
        }
        case kCmdConfigure:
            // The configuration is replaced from report bytes 2 to 6.
            if (!m_options.IgnoreConfiguration) m_config = {report[2], report[3], report[4], report[5], report[6]};
            break;
        case kCmdLobeBlock: {
            ByteReader in(report, 2);
            const std::uint16_t start = in.U16();
            // A block is stored only if start plus kLobeBlockValues stays within 360 entries; the
            // reply reports whether it was taken.
            const bool ok = !m_options.RejectLobeBlocks && start + kLobeBlockValues <= 360;
            if (ok)
                for (int k = 0; k < kLobeBlockValues; ++k) m_lobe[start + static_cast<std::size_t>(k)] = in.U16();
            replies.push_back(LobeBlockReply(ok));
            break;
        }
        default: break;
    }
}

void BoxEmulator::PressCode(std::uint8_t code) {
    // A new press overwrites any unacknowledged code and must appear in a reply before an
    // acknowledgement can clear it.
    m_button = code;
    m_buttonReported = false;
}

void BoxEmulator::PressButton(BoxButton button) {
    switch (button) {
        case BoxButton::Measure: PressCode(kBtnMeasure); break;
        case BoxButton::StopRun:
            m_sampling = false;
            m_queue.clear();
            PressCode(kBtnAbortRun);
            break;
        case BoxButton::RotaryZero:
            // A refused zero reports kBtnAlreadyZeroed; a successful one sets no code.
            if (m_config.RotaryLocked != 0) {
                PressCode(kBtnAlreadyZeroed);
            } else {
                m_rotaryZeroDeg = m_stand.SampledEncoderDegrees();
                m_config.RotaryLocked = 1;
            }
            break;
        case BoxButton::PistonStop:
            if (m_pistonStep == 0) {
                if (m_config.RotaryLocked != 0) {
                    PressCode(kBtnAlreadyZeroed);
                    return;
                }
                m_pistonStep = 1;
                PressCode(kBtnPistonStopFirst);
            } else {
                PistonStopPress();
            }
            break;
    }
}

bool EmulatedHidChannel::Open(std::uint16_t vendorId, std::uint16_t productId) {
    // Opening succeeds only while plugged in and with the expected ids; a failed open also closes
    // a channel that was open.
    m_open = m_plugged && vendorId == m_vendorId && productId == m_productId;
    if (m_open) ++m_openCount;
    return m_open;
}

bool EmulatedHidChannel::Write(const HidReport& report) {
    if (!m_open || !m_plugged) return false;
    m_sent.push_back(report);
    // When the channel is not answering, reports are still recorded but the box never sees them.
    if (m_answering) m_box.HandleReport(report, m_replies);
    return true;
}

HidReadResult EmulatedHidChannel::Read(HidReport& report, int timeoutMs) {
    if (!m_open || !m_plugged) return HidReadResult::Error;
    if (m_replies.empty()) {
        // An empty reply queue spends the full timeout on the clock before reporting Timeout.
        m_clock.Sleep(std::chrono::milliseconds(timeoutMs));
        return HidReadResult::Timeout;
    }
    report = m_replies.front();
    m_replies.pop_front();
    return HidReadResult::Ok;
}

void EmulatedHidChannel::Close() {
    m_open = false;
    // Closing discards replies that were not yet read.
    m_replies.clear();
}

}  // namespace ridgeline
