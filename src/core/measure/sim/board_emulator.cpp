/*
 * Emulates the serial sensor board against a simulated stand. Pump drains the port byte by byte:
 * printable bytes build up display text and other bytes run commands, while during streaming only
 * an attention sequence followed by an end or idle byte is obeyed. Rotary counts come from the
 * stand's encoder angle, offset by the board's own zero and scaled by the resolution factor; lifts
 * come from the follower position relative to the linear zero. A measure command or button arms
 * the board. After the first-sample delay, or on request, it sends one full sample and then
 * streams delta words paced by a token bucket.
 */
#include "measure/sim/board_emulator.h"

#include <algorithm>
#include <cmath>

#include "measure/device/encoder_scale.h"
#include "measure/device/piston_stop.h"
#include "measure/device/serial_board_protocol.h"

namespace ridgeline {

using namespace board;

BoardEmulator::BoardEmulator(SimulatedStand& stand, ByteStream& port, const Clock& clock, BoardEmulatorOptions options)
    : m_stand(stand), m_port(port), m_clock(clock), m_options(std::move(options)) {
    // A reply shorter than three characters is parsed as no reply at all.
    const auto v = ParseBoardVersion(m_options.VersionReply.size() >= 3
                                         ? std::optional<std::string_view>(m_options.VersionReply)
                                         : std::nullopt);
    m_version = v.Version;
}

int BoardEmulator::CountsPerRev() const { return CountsPerRevFor(m_f, m_dualRev); }

std::int64_t BoardEmulator::CountAt(double encoderDegrees) const {
    // A count is F × 10 per encoder degree from the rotary zero, rounded half up: with F of 1,
    // 12.34° past zero is count 123.
    return static_cast<std::int64_t>(std::floor((encoderDegrees - m_rotaryZeroDeg) * m_f * 10.0 + 0.5));
}

// This is the inverse of CountAt without rounding: count 123 at F of 1 lies 12.3° past the zero.
double BoardEmulator::DegreesOfCount(std::int64_t count) const { return m_rotaryZeroDeg + count / (m_f * 10.0); }

std::int32_t BoardEmulator::LiftCountAt(double encoderDegrees) {
    // Lift is in 25400 units per inch, or ten times finer in fine mode: 0.1 inch is 2540 or 25400
    // counts.
    const double unitsPerInch = m_fineLinear ? 254000.0 : 25400.0;
    return static_cast<std::int32_t>(std::nearbyint((m_stand.LinearPosition(encoderDegrees) - m_linearZero) * unitsPerInch));
}

std::int32_t BoardEmulator::IndexOfCount(std::int64_t count) const {
    const std::int64_t cpr = CountsPerRev();
    // Negative counts are shifted into 0..cpr−1: −5 with 3600 counts per revolution becomes 3595.
    std::int64_t c = count % cpr;
    if (c < 0) c += cpr;
    return static_cast<std::int32_t>(c);
}

std::int32_t BoardEmulator::RotaryIndex() { return IndexOfCount(CountAt(m_stand.SampledEncoderDegrees())); }

std::int32_t BoardEmulator::LiftCount() { return LiftCountAt(m_stand.SampledEncoderDegrees()); }

std::string BoardEmulator::DisplayLine(int line) const { return m_display.substr(line == 2 ? 16 : 0, 16); }

void BoardEmulator::Send(std::span<const std::uint8_t> bytes) {
    // Silent suppresses all output, but input is still recorded and processed.
    if (!m_options.Silent) m_port.Write(bytes);
}

void BoardEmulator::Pump() {
    std::uint8_t buf[512];
    for (;;) {
        const std::size_t n = m_port.Read(buf);
        if (n == 0) break;
        for (std::size_t i = 0; i < n; ++i) {
            m_received.push_back(buf[i]);
            Handle(buf[i]);
        }
    }
    // The delay is checked only here, so the first sample goes out on the first Pump after the
    // delay, not at the moment it expires.
    if (m_state == State::Armed && m_clock.Now() - m_armedAt >= m_options.FirstSampleDelay) SendFirstSample();
    if (m_state == State::Streaming) EmitWords();
}

void BoardEmulator::Handle(std::uint8_t b) {
    if (m_state == State::Streaming) return HandleWhileStreaming(b);
    // Outside streaming, printable ASCII collects as pending display text and every other byte is
    // a command.
    if (b == kAttentionByte) return;  // attention only matters while streaming
    if (b >= 0x20 && b < 0x7F) {
        m_pendingText.push_back(static_cast<char>(b));
        return;
    }
    Command(b);
}

void BoardEmulator::HandleWhileStreaming(std::uint8_t b) {
    // The board reads nothing from the line while streaming except a command after attention.
    if (b == kAttentionByte) {
        ++m_attention;
        return;
    }
    // A command is obeyed only if at least as many attention bytes as kAttention holds came just
    // before it; any other byte resets the count.
    const bool attended = m_attention >= static_cast<int>(kAttention.size());
    m_attention = 0;
    if (!attended) return;
    if (b == kEndRun || b == kToIdle) StopStreaming();
}

void BoardEmulator::Command(std::uint8_t b) {
    switch (b) {
        case kBeginCommand: m_pendingText.clear(); break;
        case kEndCommand:
            if (!m_pendingText.empty()) {
                // The display is fixed at 32 characters, cutting longer text and padding shorter
                // text with spaces; empty pending text leaves the display unchanged.
                m_display = m_pendingText.substr(0, 32);
                m_display.resize(32, ' ');
            }
            m_pendingText.clear();
            break;
        case kVersionQuery:
            // Only the first three characters of the reply are sent.
            if (m_options.VersionReply.size() >= 3)
                Send(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(m_options.VersionReply.data()), 3));
            break;
        case kStatus: Send(static_cast<std::uint8_t>(m_locked ? 0x80 : 0x00)); break;
        case kRotaryReading: {
            const auto c = static_cast<std::uint16_t>(RotaryIndex());
            // The rotary index goes out in two bytes, low byte first.
            const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>(c >> 8)};
            Send(bytes);
            break;
        }
        case kLiftReading: {
            const auto l = static_cast<std::uint32_t>(LiftCount());
            const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(l), static_cast<std::uint8_t>(l >> 8),
                                           static_cast<std::uint8_t>(l >> 16)};
            // Lift is built as three little-endian bytes, but only as many as LiftReadingSize
            // gives for this version are sent.
            Send(std::span<const std::uint8_t>(bytes, LiftReadingSize(m_version)));
            break;
        }
        case kToIdle:
            // Idle cancels an armed measure but not a running stream, and always drops a pending
            // piston stop.
            if (m_state == State::Armed) m_state = State::Idle;
            m_pistonStep = 0;
            break;
        case kEndRun: StopStreaming(); break;
        // Button commands from the host are echoed back before they act. Rotary zero and piston
        // stop are refused while the rotary is locked, but the echo is still sent.
        case kButtonRotaryZero:
            Send(b);
            if (!m_locked) ZeroRotary();
            break;
        case kButtonLinearZero:
            Send(b);
            // The linear zero is taken from the follower position now and is never locked.
            m_linearZero = m_stand.LinearPosition(m_stand.SampledEncoderDegrees());
            break;
        case kButtonPistonStop:
            Send(b);
            if (!m_locked) m_pistonStep = 1;
            break;
        case kButtonMeasure:
            Send(b);
            m_state = State::Armed;
            m_armedAt = m_clock.Now();
            break;
        case kButtonClear:
            Send(b);
            m_locked = false;
            m_pistonStep = 0;
            m_state = State::Idle;
            break;
        // The host may ask for the first sample before the delay runs out; this has no effect
        // unless the board is armed.
        case kFirstSampleAgain:
            if (m_state == State::Armed) SendFirstSample();
            break;
        // The mode commands set the dual-revolution and engine flags together, so at most one of
        // them is ever true.
        case kModeDualRev: m_dualRev = true; m_engine = false; break;
        case kModeStand: m_dualRev = false; m_engine = false; break;
        case kModeEngine: m_dualRev = false; m_engine = true; break;
        case kUnitsInch: m_metric = false; break;
        case kUnitsMm1:
        case kUnitsMm2: m_metric = true; break;
        case kResStandard:
        case kResStandardFast: m_f = 1; break;
        case kResEconomy: m_f = 0.4; break;
        case kResOptionalV4: m_f = 4; break;
        // The factor for this resolution is looked up for the board's version.
        case kResOptional: m_f = BoardResolutionFactor(m_version, 1); break;  // the optional encoder of this generation
        case kLinearMicron: m_fineLinear = false; break;
        case kLinearTenthMicron: m_fineLinear = true; break;
        default: break;
    }
}

void BoardEmulator::ZeroRotary() {
    // The zero is the angle sampled now, and it stays locked against re-zeroing until Clear.
    m_rotaryZeroDeg = m_stand.SampledEncoderDegrees();
    m_locked = true;
}

void BoardEmulator::PistonStopPress() {
    const std::int64_t here = RotaryIndex();
    // The first press records the stop's index and waits; the second press shifts the zero by what
    // PistonStopZeroShift derives from both indices, then locks it.
    if (m_pistonStep == 1) {
        m_pistonA = here;
        m_pistonStep = 2;
        return;
    }
    // Only boards told they sit on an engine's camshaft add the quarter revolution.
    const std::int64_t shift = PistonStopZeroShift(m_pistonA, here, CountsPerRev(), m_engine && !m_dualRev);
    // The shift is in counts, so it is converted back to degrees with the same F × 10 that CountAt
    // uses.
    m_rotaryZeroDeg += shift / (m_f * 10.0);
    m_locked = true;
    m_pistonStep = 0;
}

void BoardEmulator::PressButton(RemoteButton button) {
    // While streaming, only Clear has an effect: it writes the end-marker word kEndMarkerRun times
    // and stops the stream. Other buttons are ignored.
    if (m_state == State::Streaming) {
        // Stopping a run from the remote: the board ends its stream with the end marker.
        if (button == RemoteButton::Clear) {
            for (int i = 0; i < kEndMarkerRun; ++i) EmitWord(kEndMarkerWord);
            StopStreaming();
        }
        return;
    }
    // Unlike the host commands, remote buttons act first and then send their code; a remote piston
    // stop refused because of the lock sends nothing.
    switch (button) {
        case RemoteButton::RotaryZero:
            if (!m_locked) ZeroRotary();
            Send(kButtonRotaryZero);
            break;
        case RemoteButton::LinearZero:
            m_linearZero = m_stand.LinearPosition(m_stand.SampledEncoderDegrees());
            Send(kButtonLinearZero);
            break;
        case RemoteButton::PistonStop:
            if (m_pistonStep == 0) {
                if (m_locked) return;
                m_pistonStep = 1;
            } else {
                PistonStopPress();
            }
            Send(kButtonPistonStop);
            break;
        case RemoteButton::Measure:
            m_state = State::Armed;
            m_armedAt = m_clock.Now();
            Send(kButtonMeasure);
            break;
        case RemoteButton::Clear:
            m_locked = false;
            m_pistonStep = 0;
            Send(kButtonClear);
            break;
    }
}

void BoardEmulator::SendFirstSample() {
    // The board latches the lift at the count it reports, as it does for every streamed sample.
    // (The shaft keeps turning while this runs: the count is looked at once.)
    const std::int64_t count = CountAt(m_stand.SampledEncoderDegrees());
    const std::int32_t lift = LiftCountAt(DegreesOfCount(count));
    std::vector<std::uint8_t> bytes;
    std::int32_t rotaryOut = IndexOfCount(count);
    std::int32_t liftOut = lift;
    // The −1 fault changes only what is sent; the stream still continues from the true count and
    // lift.
    if (m_options.FirstSampleMinusOne) rotaryOut = liftOut = -1;
    bytes.push_back(static_cast<std::uint8_t>(rotaryOut));
    bytes.push_back(static_cast<std::uint8_t>(rotaryOut >> 8));
    bytes.push_back(static_cast<std::uint8_t>(liftOut));
    bytes.push_back(static_cast<std::uint8_t>(liftOut >> 8));
    // Both values go out low byte first, and boards of version 2 or later add a third lift byte.
    if (m_version >= 2) bytes.push_back(static_cast<std::uint8_t>(liftOut >> 16));
    Send(bytes);
    m_state = State::Streaming;
    // The streaming state is reset here; later delta words are measured from the count and lift
    // stored at this point.
    m_attention = 0;
    m_lastEmit = m_clock.Now();
    m_credit = 0;
    m_emitCount = count;
    m_emitLift = lift;
}

void BoardEmulator::EmitWord(std::uint16_t w) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(w >> 8)};
    Send(bytes);
    ++m_wordsSent;
}

// Injected words go straight through EmitWord and count as sent, without spending credit or moving
// the tracked count and lift.
void BoardEmulator::InjectWords(const std::vector<std::uint16_t>& words) {
    for (std::uint16_t w : words) EmitWord(w);
}

void BoardEmulator::EmitWords() {
    // The line's capacity as a token bucket: a word costs one token, tokens come at WordsPerSecond
    // and a few dozen can be saved up (the board's small output buffer).
    constexpr double kBurstWords = 64;
    const auto now = m_clock.Now();
    if (m_options.WordsPerSecond > 0) {
        // Credit grows by elapsed seconds times WordsPerSecond, capped at the burst size; at 960
        // words a second, 10 ms earns 9.6 words.
        m_credit = std::min(kBurstWords, m_credit + std::chrono::duration<double>(now - m_lastEmit).count() *
                                                        m_options.WordsPerSecond);
    } else {
        m_credit = 1e18;
    }
    m_lastEmit = now;
    const StreamWord hi = MaxStreamDelta(m_version);
    const StreamWord lo = MinStreamDelta(m_version);
    // Words chase the stand's current EncoderDegrees, while the polled readings use
    // SampledEncoderDegrees.
    const std::int64_t target = CountAt(m_stand.EncoderDegrees());
    while (m_credit >= 1 && m_emitCount != target) {
        // One word per count while the line keeps up; larger steps (gaps) when it does not.
        const std::int64_t remaining = target - m_emitCount;
        const auto words = static_cast<std::int64_t>(m_credit);
        // The step spreads what remains over the words that can be afforded, rounding away from
        // zero: 25 counts with 10 words of credit gives a step of 3. The step is then limited to
        // what one word can encode.
        std::int64_t step = remaining > 0 ? (remaining + words - 1) / words : -((-remaining + words - 1) / words);
        step = std::clamp<std::int64_t>(step, lo.RotaryDelta, hi.RotaryDelta);
        std::int64_t next = m_emitCount + step;
        // Positions inside a gap window are never sampled: the step reaches over them as far as a
        // word can carry.
        const std::int64_t dir = step > 0 ? 1 : -1;
        // While next is inside a gap, it moves one count at a time toward the target until it
        // leaves the gap or the step would no longer fit in a word.
        while (next != target && m_stand.InGap(DegreesOfCount(next))) {
            const std::int64_t s2 = next + dir - m_emitCount;
            if (s2 < lo.RotaryDelta || s2 > hi.RotaryDelta) break;
            next += dir;
        }
        // The shaft is still inside the window: nothing to sample until it has passed. Once it
        // has, a window wider than a word reaches is crossed in whole words.
        if (m_stand.InGap(DegreesOfCount(next)) && m_stand.InGap(DegreesOfCount(target))) break;
        const std::int32_t lift = LiftCountAt(DegreesOfCount(next));
        // The lift delta is clipped to the word's range, and m_emitLift tracks the clipped value,
        // so any shortfall is made up by later words.
        const auto dl = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(std::int64_t(lift) - m_emitLift, lo.LiftDelta, hi.LiftDelta));
        // Each word carries the count and lift change since the previous word, encoded for the
        // board's version.
        EmitWord(EncodeStreamWord({static_cast<std::int32_t>(next - m_emitCount), dl}, m_version));
        m_emitCount = next;
        m_emitLift += dl;
        m_credit -= 1;
    }
}

}  // namespace ridgeline
