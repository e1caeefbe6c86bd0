#pragma once
// A ByteStream over a POSIX file descriptor opened non-blocking: a serial device or the master
// side of a pseudo-terminal. Input is pulled into a buffer whenever the caller asks what is
// waiting, so BytesWaiting and Read agree.

#include <vector>

#include "measure/device/byte_stream.h"

namespace ridgeline {

class FdByteStream : public ByteStream {
public:
    FdByteStream() = default;
    // Takes ownership of `fd` (already non-blocking).
    explicit FdByteStream(int fd) : m_fd(fd) {}
    ~FdByteStream() override;
    FdByteStream(const FdByteStream&) = delete;
    FdByteStream& operator=(const FdByteStream&) = delete;

    bool IsOpen() const override { return m_fd >= 0; }
    std::size_t BytesWaiting() override;
    std::size_t Read(std::span<std::uint8_t> out) override;
    bool Write(std::span<const std::uint8_t> bytes) override;
    void DiscardInput() override;
    void Close() override;
    int Fd() const { return m_fd; }
    // Takes ownership of `fd` (already non-blocking), closing any descriptor held before.
    void Adopt(int fd);

private:
    void Pull();

    int m_fd = -1;
    std::vector<std::uint8_t> m_in;
    std::size_t m_inPos = 0;
};

}  // namespace ridgeline
