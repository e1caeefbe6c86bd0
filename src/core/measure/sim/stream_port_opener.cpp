/*
 * Opens the one configured port as a non-owning view of an existing stream, or reports a preset
 * failure or a missing port.
 */
#include "measure/sim/stream_port_opener.h"

namespace ridgeline {
namespace {

// Lends the stream without owning it; closing it does not close the lender.
class BorrowedStream : public ByteStream {
public:
    explicit BorrowedStream(ByteStream& s) : m_s(s) {}
    bool IsOpen() const override { return m_open && m_s.IsOpen(); }
    std::size_t BytesWaiting() override { return m_open ? m_s.BytesWaiting() : 0; }
    std::size_t Read(std::span<std::uint8_t> out) override { return m_open ? m_s.Read(out) : 0; }
    bool Write(std::span<const std::uint8_t> bytes) override { return m_open && m_s.Write(bytes); }
    void DiscardInput() override {
        if (m_open) m_s.DiscardInput();
    }
    // Closing stops only this wrapper; the lent stream stays open, and OpenPort can hand out new
    // views of it.
    void Close() override { m_open = false; }

private:
    ByteStream& m_s;
    bool m_open = true;
};

}  // namespace

std::unique_ptr<ByteStream> StreamPortOpener::OpenPort(int port, int baud, PortOpenError& error) {
    // The baud is recorded before any failure check, so LastBaud also reflects refused opens.
    m_lastBaud = baud;
    // A set Failure wins over the port match, so every port fails while it is set.
    if (Failure.Kind != PortOpenFailure::None) {
        error = Failure;
        return nullptr;
    }
    if (port != m_port) {
        error = {PortOpenFailure::NotAvailable, 2, "no such port"};
        return nullptr;
    }
    return std::make_unique<BorrowedStream>(m_stream);
}

}  // namespace ridgeline
