#pragma once
// The serial sensor board's side of the protocol, driven by the simulated stand. It answers the
// version, status and position queries, keeps its own zeros and rotary lock, finds TDC from two
// piston-stop presses of its remote, shows text on a two-line display and, once measuring, sends
// a first sample and then a stream of 16-bit delta words, one for every change of the rotary
// count, at most WordsPerSecond of them (the line's 19200 baud carries about 960 words a second;
// a shaft turned faster than that produces words with larger steps: gaps).
//
// Call Pump() whenever the other side may have written or time has passed.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "measure/device/byte_stream.h"
#include "measure/device/clock.h"
#include "measure/sim/simulated_stand.h"

namespace ridgeline {

struct BoardEmulatorOptions {
    std::string VersionReply = "G1d";  // 3 characters; empty: the board does not answer the query
    double WordsPerSecond = 960;       // 0: no limit
    // After the measure command the board waits this long for the shaft to settle before sending
    // its first sample, unless the host asks for it (0xE2) first.
    Clock::Duration FirstSampleDelay = std::chrono::milliseconds(500);
    bool FirstSampleMinusOne = false;  // fault: the first sample reads -1/-1
    bool Silent = false;               // fault: the board answers nothing at all
};

enum class RemoteButton { RotaryZero, LinearZero, PistonStop, Measure, Clear };

class BoardEmulator {
public:
    BoardEmulator(SimulatedStand& stand, ByteStream& port, const Clock& clock, BoardEmulatorOptions options = {});

    void Pump();
    // A button of the remote.
    void PressButton(RemoteButton button);
    // Fault: raw words put into the running stream as they are.
    void InjectWords(const std::vector<std::uint16_t>& words);

    // What the board was told and what it shows.
    const std::vector<std::uint8_t>& Received() const { return m_received; }
    void ClearReceived() { m_received.clear(); }
    std::string DisplayLine(int line) const;  // 1 or 2, 16 characters
    bool RotaryLocked() const { return m_locked; }
    bool Streaming() const { return m_state == State::Streaming; }
    bool Armed() const { return m_state == State::Armed; }
    double F() const { return m_f; }
    bool DualRev() const { return m_dualRev; }
    bool EngineMode() const { return m_engine; }
    bool Metric() const { return m_metric; }
    bool FineLinear() const { return m_fineLinear; }
    int Version() const { return m_version; }
    std::int64_t WordsSent() const { return m_wordsSent; }
    int CountsPerRev() const;
    // The board's rotary index and lift count now.
    std::int32_t RotaryIndex();
    std::int32_t LiftCount();
    BoardEmulatorOptions& Options() { return m_options; }

private:
    enum class State { Idle, Armed, Streaming };

    void Handle(std::uint8_t b);
    void HandleWhileStreaming(std::uint8_t b);
    void Command(std::uint8_t b);
    void Send(std::span<const std::uint8_t> bytes);
    void Send(std::uint8_t b) { Send(std::span<const std::uint8_t>(&b, 1)); }
    void SendFirstSample();
    void EmitWords();
    void EmitWord(std::uint16_t w);
    void StopStreaming() { m_state = State::Idle; }
    void ZeroRotary();
    void PistonStopPress();
    std::int64_t CountAt(double encoderDegrees) const;
    double DegreesOfCount(std::int64_t count) const;
    std::int32_t IndexOfCount(std::int64_t count) const;  // the count within one revolution
    std::int32_t LiftCountAt(double encoderDegrees);

    SimulatedStand& m_stand;
    ByteStream& m_port;
    const Clock& m_clock;
    BoardEmulatorOptions m_options;
    int m_version = 4;
    std::vector<std::uint8_t> m_received;

    State m_state = State::Idle;
    int m_attention = 0;
    Clock::Duration m_armedAt{};
    Clock::Duration m_lastEmit{};
    double m_credit = 0;
    std::int64_t m_wordsSent = 0;
    std::int64_t m_emitCount = 0;
    std::int32_t m_emitLift = 0;

    double m_f = 1;
    bool m_dualRev = false;
    bool m_engine = false;
    bool m_metric = false;
    bool m_fineLinear = false;
    double m_rotaryZeroDeg = 0;  // encoder degrees at the board's rotary zero
    double m_linearZero = 0;     // follower position at the linear zero, inches
    bool m_locked = false;
    int m_pistonStep = 0;        // 0 none, 1 waiting for the first stop, 2 for the second
    std::int64_t m_pistonA = 0;

    std::string m_pendingText;
    std::string m_display = std::string(32, ' ');
};

}  // namespace ridgeline
