#pragma once
// Two byte streams joined back to back in memory: what one end writes, the other reads. For tests
// and for running the board emulator in the same thread as the front end.

#include <deque>
#include <functional>

#include "measure/device/byte_stream.h"

namespace ridgeline {

class MemoryBytePipe {
public:
    MemoryBytePipe();
    ByteStream& Host() { return m_host; }
    ByteStream& Board() { return m_board; }

private:
    class End : public ByteStream {
    public:
        bool IsOpen() const override { return m_open; }
        std::size_t BytesWaiting() override { return m_in.size(); }
        std::size_t Read(std::span<std::uint8_t> out) override;
        bool Write(std::span<const std::uint8_t> bytes) override;
        void DiscardInput() override { m_in.clear(); }
        void Close() override { m_open = false; }

        End* m_peer = nullptr;
        std::deque<std::uint8_t> m_in;
        bool m_open = true;
    };
    End m_host;
    End m_board;
};

// A stream that lets a simulated peer catch up before every look at the input and after every
// write: the emulator answers at once and streams what is due by the clock, all in one thread.
class PumpingByteStream : public ByteStream {
public:
    PumpingByteStream(ByteStream& inner, std::function<void()> pump) : m_inner(inner), m_pump(std::move(pump)) {}
    bool IsOpen() const override { return m_inner.IsOpen(); }
    std::size_t BytesWaiting() override {
        m_pump();
        return m_inner.BytesWaiting();
    }
    std::size_t Read(std::span<std::uint8_t> out) override {
        m_pump();
        return m_inner.Read(out);
    }
    bool Write(std::span<const std::uint8_t> bytes) override {
        const bool ok = m_inner.Write(bytes);
        m_pump();
        return ok;
    }
    void DiscardInput() override {
        m_pump();
        m_inner.DiscardInput();
    }
    void Close() override { m_inner.Close(); }

private:
    ByteStream& m_inner;
    std::function<void()> m_pump;
};

}  // namespace ridgeline
