#pragma once
// The USB interface box's reports. Every report is 65 bytes: byte 0 the report ID (0), byte 1 the
// command (host to box) or the reply type (box to host), then parameters; unused bytes are 0.
//
// Host to box:
//   1 status request   byte 2: 1 acknowledges the button code of the previous reply
//   2 control          byte 2: 4 abort, 5 stop measuring, 6 rotary zero, 7 linear zero,
//                      8 piston stop, 9 clear; 3 then 0 (byte 3) after a confirmed configuration
//   3 show text        bytes 2..: single-byte characters, then a 0 byte
//   4 configure        byte 2 mode (0 stand/rotary on camshaft, 1 rotary on crankshaft, 2 engine),
//                      3 metric, 4 rotary-locked echo, 5 encoder type, 6 linear resolution (1 = 0.1 um)
//   6 sample request   byte 2: acknowledge as for 1
//   7 standard lobe    bytes 2-3 start index (UInt16, 0..359), then 30 lift values (UInt16,
//                      micrometres: inches x 25400)
// Box to host:
//   1 status           bytes 2-6 as configured (byte 4: rotary locked = 1), 12 button code,
//                      15-16 rotary count (Int16), 17-20 linear count (Int32)
//   3 samples          byte 2 button code, 4 sample count n (at most 19), 5-6 first angle index (Int16),
//                      7-10 first lift count (Int32), then from byte 11 per further sample an angle
//                      delta (signed byte) and a lift delta (Int16), each added to the previous sample
//   7 block stored     byte 2 = 1

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "measure/device/hid_channel.h"

namespace ridgeline::usb {

inline constexpr std::uint8_t kCmdStatus = 1;
inline constexpr std::uint8_t kCmdControl = 2;
inline constexpr std::uint8_t kCmdText = 3;
inline constexpr std::uint8_t kCmdConfigure = 4;
inline constexpr std::uint8_t kCmdSamples = 6;
inline constexpr std::uint8_t kCmdLobeBlock = 7;

inline constexpr std::uint8_t kReplyStatus = 1;
inline constexpr std::uint8_t kReplySamples = 3;
inline constexpr std::uint8_t kReplyLobeBlock = 7;

inline constexpr std::uint8_t kCtlConfigured = 3;
inline constexpr std::uint8_t kCtlAbort = 4;
inline constexpr std::uint8_t kCtlStopMeasuring = 5;
inline constexpr std::uint8_t kCtlRotaryZero = 6;
inline constexpr std::uint8_t kCtlLinearZero = 7;
inline constexpr std::uint8_t kCtlPistonStop = 8;
inline constexpr std::uint8_t kCtlClear = 9;

// Button codes in replies.
inline constexpr std::uint8_t kBtnMeasure = 1;
inline constexpr std::uint8_t kBtnPistonStopFirst = 5;
inline constexpr std::uint8_t kBtnPistonStopLast = 7;
inline constexpr std::uint8_t kBtnPStopDone = 8;
inline constexpr std::uint8_t kBtnAbortRun = 11;
inline constexpr std::uint8_t kBtnAlreadyZeroed = 12;

inline constexpr int kMaxSamplesPerReply = 19;
inline constexpr int kLobeBlockValues = 30;
inline constexpr int kLobeBlocks = 12;

// Configuration fields, the same in the configure command and in bytes 2-6 of a status reply.
struct BoxConfig {
    std::uint8_t Mode = 0;
    std::uint8_t Metric = 0;
    std::uint8_t RotaryLocked = 0;
    std::uint8_t EncoderType = 1;
    std::uint8_t LinearResolution = 0;
    bool operator==(const BoxConfig&) const = default;
};

struct StatusReply {
    BoxConfig Config;
    std::uint8_t Button = 0;
    std::int16_t RotaryCount = 0;
    std::int32_t LinearCount = 0;
};

struct BoxSample {
    std::int32_t Angle = 0;
    std::int32_t Lift = 0;
    bool operator==(const BoxSample&) const = default;
};

struct SampleReply {
    std::uint8_t Button = 0;
    std::vector<BoxSample> Samples;
};

// Host side: building requests.
HidReport StatusRequest(bool acknowledge);
HidReport SampleRequest(bool acknowledge);
HidReport ControlCommand(std::uint8_t code, std::uint8_t parameter = 0);
// The text is cut to what fits before the closing 0 byte (62 characters).
HidReport TextCommand(std::string_view text);
HidReport ConfigureCommand(const BoxConfig& config);
HidReport LobeBlockCommand(std::uint16_t startIndex, std::span<const std::uint16_t> values);

// Host side: reading replies. nullopt when the report is not of that type or is malformed
// (a sample count above 19).
std::optional<StatusReply> DecodeStatusReply(const HidReport& report);
std::optional<SampleReply> DecodeSampleReply(const HidReport& report);
// True for a type-7 reply with byte 2 = 1.
bool IsLobeBlockAccepted(const HidReport& report);

// Counts per degree of a status reply's rotary count by the encoder type: 0 -> 4, 1 and 2 -> 10,
// 3 -> 40; nullopt for types of 4 or more (the reply is not used).
std::optional<double> StatusAngleDivisor(std::uint8_t encoderType);

// Box side (the emulator): building replies.
HidReport EncodeStatusReply(const StatusReply& reply);
// Packs as many of `samples` as fit (at most 19, each step within a signed byte and an Int16);
// returns how many were packed.
std::size_t EncodeSampleReply(std::uint8_t button, std::span<const BoxSample> samples, HidReport& report);
HidReport LobeBlockReply(bool accepted);

}  // namespace ridgeline::usb
