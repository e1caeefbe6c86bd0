#pragma once
// A serial byte stream as the sensor board and the loopback test use it: binary-safe (every byte
// value passes unchanged), non-blocking reads of what has arrived, and a discard of waiting input.
// The desktop program implements it with QSerialPort; the core has a POSIX termios one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ridgeline {

class ByteStream {
public:
    virtual ~ByteStream() = default;
    virtual bool IsOpen() const = 0;
    // Bytes received and not yet read.
    virtual std::size_t BytesWaiting() = 0;
    // Reads up to out.size() of the waiting bytes without waiting for more; returns the count.
    virtual std::size_t Read(std::span<std::uint8_t> out) = 0;
    // Sends all bytes; false when the stream is closed or the write failed.
    virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
    // Drops every byte received so far.
    virtual void DiscardInput() = 0;
    virtual void Close() = 0;

    bool WriteByte(std::uint8_t b) { return Write(std::span<const std::uint8_t>(&b, 1)); }
};

// Why a port did not open.
enum class PortOpenFailure {
    None,
    NotAvailable,  // the port does not exist or cannot be used
    InUse,         // another program holds it
    Other,         // anything else: number and description say what
};

struct PortOpenError {
    PortOpenFailure Kind = PortOpenFailure::None;
    int Number = 0;
    std::string Description;
};

// Opens serial port n ("COM n") at the given baud rate with 8 data bits, no parity, one stop bit
// and raw binary input.
class SerialPortOpener {
public:
    virtual ~SerialPortOpener() = default;
    // The open stream, or null with `error` filled in.
    virtual std::unique_ptr<ByteStream> OpenPort(int port, int baud, PortOpenError& error) = 0;
};

}  // namespace ridgeline
