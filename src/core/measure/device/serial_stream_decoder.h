#pragma once
// Turns the serial board's sample stream (little-endian 16-bit words of rotary and lift deltas)
// into samples. The running index is kept in 0..CountsPerRev-1 and the running lift in counts.
// A lone byte at the end of a chunk is kept for the next one, so the stream may arrive in pieces of
// any size. The third 0xFFFF word in a row is the end marker: the decoder stops there and ignores
// everything after it; the first two 0xFFFF words count as ordinary words (an odd rule of the
// board, kept because a real stream depends on it).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "measure/device/measuring_device.h"

namespace ridgeline {

class SerialStreamDecoder {
public:
    SerialStreamDecoder(int boardVersion, std::int32_t countsPerRev);

    // Sets the running values from the first sample and clears the end-marker count.
    void Start(std::int32_t index, std::int32_t lift);
    // Decodes every complete word in `bytes`, appending one sample per word. Returns false once the
    // end marker has been met (in this call or before).
    bool Feed(std::span<const std::uint8_t> bytes, std::vector<RunSample>& out);

    bool Ended() const { return m_ended; }
    std::int32_t Index() const { return m_index; }
    std::int32_t Lift() const { return m_lift; }

private:
    void Apply(std::uint16_t word, std::vector<RunSample>& out);

    int m_version;
    std::int32_t m_countsPerRev;
    std::int32_t m_index = 0;
    std::int32_t m_lift = 0;
    int m_endRun = 0;
    bool m_ended = false;
    std::optional<std::uint8_t> m_pendingLow;
};

}  // namespace ridgeline
