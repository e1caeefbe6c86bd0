/*
 * Turns board bytes into host values and back. It reads the version reply, picks the resolution
 * command byte, and packs and unpacks stream words per board version. It also converts rotary
 * counts to degrees and decodes the first sample of a run. Version 2 is the dividing line for word
 * layout, lift width and first-sample size.
 */
#include "measure/device/serial_board_protocol.h"

#include "util/byte_cursor.h"

namespace ridgeline::board {

BoardVersion ParseBoardVersion(std::optional<std::string_view> reply) {
    BoardVersion v;
    if (!reply || reply->size() < 3) return v;
    const std::string_view r = *reply;
    // "F" and "G" replies are version 4, and their third character is the revision letter; "Fc" or
    // later, or any "G", supports DualRev.
    if (r[0] == 'F' || r[0] == 'G') {
        v.Version = 4;
        v.RevisionLetter = r[2];
        v.DualRevSupported = r[0] == 'G' || r[2] >= 'c';
        return v;
    }
    const std::string_view two = r.substr(0, 2);
    if (two == "E2") v.Version = 0;
    else if (two == "E3" || two == "E4") v.Version = 1;
    else if (two == "E8") v.Version = 2;
    else if (two == "E9") v.Version = 3;
    else v.Version = 1;
    return v;
}

std::uint8_t ResolutionByte(int rotaryEncoder, int boardVersion) {
    switch (rotaryEncoder) {
        // Codes 1 and 3 share 0xCD below version 4; any code outside 1..4 gives the standard byte.
        case 1: return kResOptional;
        case 2: return kResEconomy;
        case 3: return boardVersion >= 4 ? kResOptionalV4 : kResOptional;
        case 4: return kResStandardFast;
        default: return kResStandard;
    }
}

std::int32_t SignExtend(std::uint32_t value, int bits) {
    const std::uint32_t mask = (1u << bits) - 1;
    value &= mask;
    const std::uint32_t sign = 1u << (bits - 1);
    // Example with bits 4 and value 0xF: mask 0xF, sign 8, (0xF ^ 8) - 8 = 7 - 8 = -1.
    return static_cast<std::int32_t>(value ^ sign) - static_cast<std::int32_t>(sign);
}

StreamWord DecodeStreamWord(std::uint16_t word, int boardVersion) {
    // Example from version 2: 0x1FFF gives rotary SignExtend(1, 4) = 1 and lift SignExtend(0xFFF,
    // 12) = -1; the masking inside SignExtend drops the rotary bits from the lift.
    if (boardVersion >= 2) return {SignExtend(word >> 12, 4), SignExtend(word, 12)};
    return {SignExtend(word, 5), SignExtend(word >> 5, 11)};
}

std::uint16_t EncodeStreamWord(StreamWord w, int boardVersion) {
    const auto r = static_cast<std::uint32_t>(w.RotaryDelta);
    const auto l = static_cast<std::uint32_t>(w.LiftDelta);
    if (boardVersion >= 2) return static_cast<std::uint16_t>(((r & 0xF) << 12) | (l & 0xFFF));
    return static_cast<std::uint16_t>(((l & 0x7FF) << 5) | (r & 0x1F));
}

// The ranges follow the field widths: 4 and 12 bits give -8..7 and -2048..2047; 5 and 11 bits give
// -16..15 and -1024..1023.
StreamWord MaxStreamDelta(int boardVersion) { return boardVersion >= 2 ? StreamWord{7, 2047} : StreamWord{15, 1023}; }
StreamWord MinStreamDelta(int boardVersion) {
    return boardVersion >= 2 ? StreamWord{-8, -2048} : StreamWord{-16, -1024};
}

double BoardRotaryDegrees(std::int32_t count, const EncoderScale& scale) {
    double deg = scale.Degrees(count);
    const double range = scale.RangeDegrees();
    // The range is subtracted only once, so a count at twice the range still comes out at the
    // range.
    if (deg >= range) deg -= range;
    return deg;
}

std::optional<FirstSample> DecodeFirstSample(std::span<const std::uint8_t> bytes, int boardVersion,
                                             const EncoderScale& scale) {
    if (bytes.size() < FirstSampleSize(boardVersion)) return std::nullopt;
    ByteReader in(bytes);
    const std::int32_t rotary = in.I16();
    std::int32_t lift = 0;
    if (boardVersion >= 2) {
        const std::uint32_t lo = in.U16();
        const std::uint32_t hi = in.U8();
        // From version 2 the lift is 24 bits, a 16-bit low part and an 8-bit high part,
        // sign-extended.
        lift = SignExtend(lo | (hi << 16), 24);
    } else {
        lift = in.I16();
    }
    FirstSample s;
    // The check runs on the raw values, so the refusal is seen before any conversion to an index.
    if (rotary == -1 && lift == -1) {
        s.EndMarker = true;
        return s;
    }
    std::int32_t index = rotary;
    // From version 2 the count goes through degrees and back to an index on the scale; below
    // version 2 the value is already the index.
    if (boardVersion >= 2) index = scale.IndexOf(BoardRotaryDegrees(rotary, scale));
    // The running index lives in 0..CountsPerRev-1; a value outside (a count beyond two ranges or a
    // negative one) is brought into range rather than indexing outside the revolution.
    s.Index = scale.Wrap(index);
    s.Lift = lift;
    return s;
}

}  // namespace ridgeline::board
