#pragma once
// The serial sensor board's protocol, host side: command bytes, the version reply, the first
// sample and the words of the sample stream.
//
// Bytes below 0x80 in a display sequence are characters for the remote's two-line display, bytes
// 0x80 and above are commands, 0x0A ends a command sequence. While the board streams it listens
// only after "attention" (five 0xE3). Commands that mirror the remote's buttons (0x81..0x85) are
// echoed back by the board, so the host waits 0.15 s after them and throws the echo away.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "measure/device/encoder_scale.h"

namespace ridgeline::board {

inline constexpr std::uint8_t kRotaryReading = 0x01;
inline constexpr std::uint8_t kLiftReading = 0x02;
inline constexpr std::uint8_t kBeginCommand = 0x05;
inline constexpr std::uint8_t kToIdle = 0x07;
inline constexpr std::uint8_t kEndCommand = 0x0A;
inline constexpr std::uint8_t kEndRun = 0x0F;
inline constexpr std::uint8_t kStatus = 0x15;
inline constexpr std::uint8_t kButtonRotaryZero = 0x81;
inline constexpr std::uint8_t kButtonLinearZero = 0x82;
inline constexpr std::uint8_t kButtonPistonStop = 0x83;
inline constexpr std::uint8_t kButtonMeasure = 0x84;
inline constexpr std::uint8_t kButtonClear = 0x85;
inline constexpr std::uint8_t kUnitsInch = 0xAF;
inline constexpr std::uint8_t kUnitsMm1 = 0xAA;
inline constexpr std::uint8_t kUnitsMm2 = 0xB9;
inline constexpr std::uint8_t kVersionQuery = 0xC3;
inline constexpr std::uint8_t kResStandard = 0xC8;      // code 0
inline constexpr std::uint8_t kResStandardFast = 0xCB;  // code 4
inline constexpr std::uint8_t kResEconomy = 0xCC;       // code 2
inline constexpr std::uint8_t kResOptional = 0xCD;      // code 1; code 3 below version 4
inline constexpr std::uint8_t kResOptionalV4 = 0xCE;    // code 3 from version 4
inline constexpr std::uint8_t kLinearMicron = 0xD2;
inline constexpr std::uint8_t kLinearTenthMicron = 0xD7;
inline constexpr std::uint8_t kFirstSampleAgain = 0xE2;
inline constexpr std::uint8_t kAttentionByte = 0xE3;
inline constexpr std::uint8_t kModeDualRev = 0xE8;
inline constexpr std::uint8_t kModeStand = 0xE9;
inline constexpr std::uint8_t kModeEngine = 0xEA;
inline constexpr std::array<std::uint8_t, 5> kAttention = {0xE3, 0xE3, 0xE3, 0xE3, 0xE3};
inline constexpr std::uint16_t kEndMarkerWord = 0xFFFF;
// The third 0xFFFF in a row ends a run; the first two count as ordinary words.
inline constexpr int kEndMarkerRun = 3;

struct BoardVersion {
    int Version = 1;          // 0..4
    char RevisionLetter = 0;  // version 4 ("F"/"G") only
    bool DualRevSupported = false;
};

// The 3-character reply to the version query; no reply (nullopt or fewer than 3 characters) is
// version 1. "F"/"G" -> 4 with the third character as revision letter; "E2" 0, "E3"/"E4" 1,
// "E8" 2, "E9" 3, anything else 1. DualRev is supported by "G" and by "F" from revision "c".
BoardVersion ParseBoardVersion(std::optional<std::string_view> reply);

// The resolution byte InitRemote sends for a RotaryEncoder code.
std::uint8_t ResolutionByte(int rotaryEncoder, int boardVersion);

// Bytes of the first sample: 4 below version 2, 5 from version 2.
inline std::size_t FirstSampleSize(int boardVersion) { return boardVersion >= 2 ? 5 : 4; }
// Bytes of a lift reading in the idle exchange: 3 from version 2, 2 below.
inline std::size_t LiftReadingSize(int boardVersion) { return boardVersion >= 2 ? 3 : 2; }

// Sign extension of the low `bits` bits.
std::int32_t SignExtend(std::uint32_t value, int bits);

struct StreamWord {
    std::int32_t RotaryDelta = 0;
    std::int32_t LiftDelta = 0;
};
// From version 2: bits 0-11 lift delta (signed 12-bit), bits 12-15 rotary delta (signed 4-bit).
// Below version 2: bits 0-4 rotary delta (signed 5-bit), bits 5-15 lift delta (signed 11-bit).
StreamWord DecodeStreamWord(std::uint16_t word, int boardVersion);
// The inverse, for the board emulator; deltas must fit their fields.
std::uint16_t EncodeStreamWord(StreamWord w, int boardVersion);
// Largest rotary and lift steps one word can carry.
StreamWord MaxStreamDelta(int boardVersion);
StreamWord MinStreamDelta(int boardVersion);

// Degrees of a rotary count as the board reports it: count x 0.1 / F, less 360 (720 with DualRev)
// once when it reaches that.
double BoardRotaryDegrees(std::int32_t count, const EncoderScale& scale);

struct FirstSample {
    bool EndMarker = false;  // rotary and lift both -1: the board refuses the run
    std::int32_t Index = 0;  // 0..CountsPerRev-1
    std::int32_t Lift = 0;
};
// Decodes the first sample (FirstSampleSize bytes). From version 2 the rotary value is a count,
// turned into degrees and back into an index; below it is the index itself.
std::optional<FirstSample> DecodeFirstSample(std::span<const std::uint8_t> bytes, int boardVersion,
                                             const EncoderScale& scale);

}  // namespace ridgeline::board
