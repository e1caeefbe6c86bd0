/*
 * Wraps a non-blocking descriptor as a byte stream, with input held in a local buffer. Pull drains
 * every byte the descriptor has ready into m_in; Read and BytesWaiting consume from the m_inPos
 * offset. Writes retry until every byte is out, waiting on poll when the descriptor is full.
 */
#include "measure/device/fd_byte_stream.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace ridgeline {
namespace {

// A write that cannot go out within this time (the other side stopped reading) fails.
constexpr int kWriteStallMs = 1000;

}  // namespace

FdByteStream::~FdByteStream() { Close(); }

// The old descriptor and its buffered input go first, so no stale bytes mix with the new source.
void FdByteStream::Adopt(int fd) {
    Close();
    m_fd = fd;
}

void FdByteStream::Pull() {
    if (m_fd < 0) return;
    // The buffer is emptied only once every byte has been read, so unread bytes keep their
    // position.
    if (m_inPos > 0 && m_inPos == m_in.size()) {
        m_in.clear();
        m_inPos = 0;
    }
    std::uint8_t buf[4096];
    // Reads repeat until the descriptor has nothing ready, and an interrupted read is retried.
    for (;;) {
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n > 0) {
            m_in.insert(m_in.end(), buf, buf + n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // 0, EAGAIN, or an error (a hung-up pseudo-terminal reports EIO): nothing more now
    }
}

std::size_t FdByteStream::BytesWaiting() {
    Pull();
    return m_in.size() - m_inPos;
}

std::size_t FdByteStream::Read(std::span<std::uint8_t> out) {
    Pull();
    // This is never more than fits in `out`, and 0 when nothing waits.
    const std::size_t n = std::min(out.size(), m_in.size() - m_inPos);
    if (n > 0) std::memcpy(out.data(), m_in.data() + m_inPos, n);
    m_inPos += n;
    return n;
}

bool FdByteStream::Write(std::span<const std::uint8_t> bytes) {
    if (m_fd < 0) return false;
    std::size_t done = 0;
    // A partial write continues from `done` until all bytes are sent; a failure returns false even
    // if part went out.
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{m_fd, POLLOUT, 0};
            // A timeout (0) or a poll error (negative) within kWriteStallMs counts as a stalled
            // reader.
            if (::poll(&p, 1, kWriteStallMs) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

void FdByteStream::DiscardInput() {
    if (m_fd < 0) return;
    ::tcflush(m_fd, TCIFLUSH);  // fails harmlessly on a descriptor that is not a terminal
    Pull();
    m_in.clear();
    m_inPos = 0;
}

void FdByteStream::Close() {
    if (m_fd >= 0) ::close(m_fd);
    // Setting -1 makes IsOpen false and turns later calls into no-ops.
    m_fd = -1;
    m_in.clear();
    m_inPos = 0;
}

}  // namespace ridgeline
