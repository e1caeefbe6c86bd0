/*
 * Builds and parses the box's 65-byte HID reports for both the host and the emulated box. Every
 * report starts from Command, which zero-fills the report and sets byte 1 to the command or reply
 * type. Multi-byte fields are written or read with ByteWriter and ByteReader from
 * util/byte_cursor.h, working on a vector copy that is then copied back. Decoders return nullopt
 * for a wrong type or when the reader reports failure. A sample reply carries its first sample in
 * full and each later one as a delta. EncodeSampleReply stops at the first step that does not fit,
 * and DecodeSampleReply rebuilds the samples by summing the deltas.
 */
#include "measure/device/usb_reports.h"

#include <algorithm>

#include "util/byte_cursor.h"

namespace ridgeline::usb {
namespace {

HidReport Command(std::uint8_t command) {
    HidReport r{};
    // Byte 0, the report ID, stays 0.
    r[1] = command;
    return r;
}

}  // namespace

HidReport StatusRequest(bool acknowledge) {
    HidReport r = Command(kCmdStatus);
    r[2] = acknowledge ? 1 : 0;
    return r;
}

HidReport SampleRequest(bool acknowledge) {
    HidReport r = Command(kCmdSamples);
    r[2] = acknowledge ? 1 : 0;
    return r;
}

HidReport ControlCommand(std::uint8_t code, std::uint8_t parameter) {
    HidReport r = Command(kCmdControl);
    r[2] = code;
    r[3] = parameter;
    return r;
}

HidReport TextCommand(std::string_view text) {
    HidReport r = Command(kCmdText);
    // With 65 bytes this allows 62 characters: text fills bytes 2..63 and the 0 goes in byte 64.
    const std::size_t n = std::min(text.size(), kHidReportSize - 3);
    for (std::size_t i = 0; i < n; ++i) r[2 + i] = static_cast<std::uint8_t>(text[i]);
    r[2 + n] = 0;
    return r;
}

HidReport ConfigureCommand(const BoxConfig& c) {
    HidReport r = Command(kCmdConfigure);
    r[2] = c.Mode;
    r[3] = c.Metric;
    r[4] = c.RotaryLocked;
    r[5] = c.EncoderType;
    r[6] = c.LinearResolution;
    return r;
}

HidReport LobeBlockCommand(std::uint16_t startIndex, std::span<const std::uint16_t> values) {
    HidReport r = Command(kCmdLobeBlock);
    // ByteWriter works on a vector, so the report is copied out, written from byte 2 and copied
    // back.
    std::vector<std::uint8_t> buf(r.begin(), r.end());
    ByteWriter out(buf, 2);
    out.U16(startIndex);
    // Values beyond kLobeBlockValues are ignored; if fewer are given, the remaining slots stay 0.
    for (std::size_t i = 0; i < values.size() && i < static_cast<std::size_t>(kLobeBlockValues); ++i) out.U16(values[i]);
    std::copy_n(buf.begin(), kHidReportSize, r.begin());
    return r;
}

std::optional<StatusReply> DecodeStatusReply(const HidReport& report) {
    if (report[1] != kReplyStatus) return std::nullopt;
    StatusReply s;
    // The five bytes go in BoxConfig's field order: mode, metric, rotary locked, encoder type,
    // linear resolution.
    s.Config = {report[2], report[3], report[4], report[5], report[6]};
    s.Button = report[12];
    // The rotary count is at bytes 15-16, followed by the linear count at 17-20.
    ByteReader in(report, 15);
    s.RotaryCount = in.I16();
    s.LinearCount = in.I32();
    if (in.Failed()) return std::nullopt;
    return s;
}

std::optional<SampleReply> DecodeSampleReply(const HidReport& report) {
    if (report[1] != kReplySamples) return std::nullopt;
    SampleReply s;
    s.Button = report[2];
    const int n = report[4];
    // 19 is the most that fits: 11 bytes for the first sample plus 18 three-byte deltas end
    // exactly at byte 64.
    if (n > kMaxSamplesPerReply) return std::nullopt;
    // An empty reply still carries its button code.
    if (n == 0) return s;
    ByteReader in(report, 5);
    BoxSample cur{in.I16(), in.I32()};
    s.Samples.reserve(static_cast<std::size_t>(n));
    s.Samples.push_back(cur);
    for (int i = 1; i < n; ++i) {
        // The delta byte is sign-extended, so 0xFF moves the angle back by one.
        const auto angleDelta = static_cast<std::int8_t>(in.U8());
        const std::int16_t liftDelta = in.I16();
        cur.Angle += angleDelta;
        // Wrapping add: a hostile reply must not overflow a signed value.
        cur.Lift = static_cast<std::int32_t>(static_cast<std::uint32_t>(cur.Lift) + static_cast<std::uint32_t>(liftDelta));
        s.Samples.push_back(cur);
    }
    // Reader failure is checked once, after all reads.
    if (in.Failed()) return std::nullopt;
    return s;
}

bool IsLobeBlockAccepted(const HidReport& report) { return report[1] == kReplyLobeBlock && report[2] == 1; }

std::optional<double> StatusAngleDivisor(std::uint8_t encoderType) {
    switch (encoderType) {
        // These are counts per degree, used as divisors: type 0 gives 4 and type 3 gives 40.
        case 0: return 4.0;
        case 1:
        case 2: return 10.0;
        case 3: return 40.0;
        default: return std::nullopt;
    }
}

HidReport EncodeStatusReply(const StatusReply& s) {
    HidReport r = Command(kReplyStatus);
    r[2] = s.Config.Mode;
    r[3] = s.Config.Metric;
    r[4] = s.Config.RotaryLocked;
    r[5] = s.Config.EncoderType;
    r[6] = s.Config.LinearResolution;
    r[12] = s.Button;
    // Byte layout matches DecodeStatusReply, so the two round-trip.
    std::vector<std::uint8_t> buf(r.begin(), r.end());
    ByteWriter out(buf, 15);
    out.I16(s.RotaryCount);
    out.I32(s.LinearCount);
    std::copy_n(buf.begin(), kHidReportSize, r.begin());
    return r;
}

std::size_t EncodeSampleReply(std::uint8_t button, std::span<const BoxSample> samples, HidReport& report) {
    report = Command(kReplySamples);
    report[2] = button;
    // With no samples, byte 4 keeps the 0 set by Command.
    if (samples.empty()) return 0;
    std::vector<std::uint8_t> buf(report.begin(), report.end());
    ByteWriter out(buf, 5);
    // The first angle is narrowed to Int16 for bytes 5-6.
    out.I16(static_cast<std::int16_t>(samples[0].Angle));
    out.I32(samples[0].Lift);
    std::size_t n = 1;
    while (n < samples.size() && n < static_cast<std::size_t>(kMaxSamplesPerReply)) {
        // Differences are taken in 64 bits so that subtracting extreme Int32 values cannot
        // overflow.
        const std::int64_t da = std::int64_t(samples[n].Angle) - samples[n - 1].Angle;
        const std::int64_t dl = std::int64_t(samples[n].Lift) - samples[n - 1].Lift;
        // For example, angles 10 then 200 give a step of 190, which exceeds 127. Packing stops
        // before that sample, and the return value tells the caller where the next reply begins.
        if (da < -128 || da > 127 || dl < INT16_MIN || dl > INT16_MAX) break;
        out.U8(static_cast<std::uint8_t>(static_cast<std::int8_t>(da)));
        out.I16(static_cast<std::int16_t>(dl));
        ++n;
    }
    std::copy_n(buf.begin(), kHidReportSize, report.begin());
    // The count is written after the copy back, which would otherwise overwrite byte 4 with the
    // stale 0.
    report[4] = static_cast<std::uint8_t>(n);
    return n;
}

HidReport LobeBlockReply(bool accepted) {
    HidReport r = Command(kReplyLobeBlock);
    r[2] = accepted ? 1 : 0;
    return r;
}

}  // namespace ridgeline::usb
