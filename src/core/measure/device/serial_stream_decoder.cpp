/*
 * Turns a byte stream into one RunSample per little-endian 16-bit word, each carrying the running
 * rotary index and running lift. Start seeds those running values. Feed pairs bytes into words,
 * keeping a lone low byte in m_pendingLow from one call to the next. Apply decodes each word,
 * advances the running values and counts consecutive kEndMarkerWord words. When that count reaches
 * kEndMarkerRun, the decoder ends.
 */
#include "measure/device/serial_stream_decoder.h"

#include "measure/device/serial_board_protocol.h"

namespace ridgeline {

SerialStreamDecoder::SerialStreamDecoder(int boardVersion, std::int32_t countsPerRev)
    : m_version(boardVersion), m_countsPerRev(countsPerRev > 0 ? countsPerRev : 1) {}

void SerialStreamDecoder::Start(std::int32_t index, std::int32_t lift) {
    m_index = index;
    m_lift = lift;
    m_endRun = 0;
    m_ended = false;
    // A low byte left over from an earlier run is dropped, so it can never pair with the first
    // byte of a new run.
    m_pendingLow.reset();
}

bool SerialStreamDecoder::Feed(std::span<const std::uint8_t> bytes, std::vector<RunSample>& out) {
    for (std::uint8_t b : bytes) {
        // Once ended, the remaining bytes, including any odd trailing byte, are not read.
        if (m_ended) break;
        if (!m_pendingLow) {
            m_pendingLow = b;
            continue;
        }
        // The first byte of a pair is the low half. For example, 0x34 followed by 0x12 gives
        // 0x1234.
        const auto word = static_cast<std::uint16_t>(*m_pendingLow | (b << 8));
        m_pendingLow.reset();
        Apply(word, out);
    }
    return !m_ended;
}

void SerialStreamDecoder::Apply(std::uint16_t word, std::vector<RunSample>& out) {
    if (word == board::kEndMarkerWord) {
        // Marker words before the run length is reached fall through and are decoded as ordinary
        // words; the final one produces no sample.
        if (++m_endRun >= board::kEndMarkerRun) {
            m_ended = true;
            return;
        }
    } else {
        m_endRun = 0;
    }
    const board::StreamWord d = board::DecodeStreamWord(word, m_version);
    std::int32_t index = (m_index + d.RotaryDelta) % m_countsPerRev;
    // The % result takes the sign of the dividend. For example, index 2 with delta -5 and 360
    // counts gives -3, which becomes 357.
    if (index < 0) index += m_countsPerRev;
    m_index = index;
    // Lift counts of a real run stay far inside 32 bits; a hostile stream must not overflow.
    const std::int64_t lift = static_cast<std::int64_t>(m_lift) + d.LiftDelta;
    m_lift = lift > INT32_MAX ? INT32_MAX : lift < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(lift);
    out.push_back(RunSample{m_index, m_lift, 0.0f, d.RotaryDelta});
}

}  // namespace ridgeline
