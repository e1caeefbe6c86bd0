/*
 * The two ends are cross-linked here: a write appends to the peer's input queue, and a read drains
 * its own queue from the front.
 */
#include "measure/sim/memory_byte_pipe.h"

namespace ridgeline {

MemoryBytePipe::MemoryBytePipe() {
    m_host.m_peer = &m_board;
    m_board.m_peer = &m_host;
}

std::size_t MemoryBytePipe::End::Read(std::span<std::uint8_t> out) {
    std::size_t n = 0;
    while (n < out.size() && !m_in.empty()) {
        out[n++] = m_in.front();
        m_in.pop_front();
    }
    return n;
}

bool MemoryBytePipe::End::Write(std::span<const std::uint8_t> bytes) {
    // Writing fails once either end is closed, but bytes already queued can still be read.
    if (!m_open || !m_peer->m_open) return false;
    m_peer->m_in.insert(m_peer->m_in.end(), bytes.begin(), bytes.end());
    return true;
}

}  // namespace ridgeline
