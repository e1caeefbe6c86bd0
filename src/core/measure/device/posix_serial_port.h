#pragma once
// A serial port through POSIX termios: raw mode (no echo, no line editing, no character
// translation, so bytes 0x80 and above and control bytes pass unchanged), 8 data bits, no parity,
// one stop bit, no flow control, non-blocking reads. The port is held exclusively (TIOCEXCL and
// an advisory lock), so a second program opening it is told it is in use.

#include <map>
#include <string>

#include "measure/device/fd_byte_stream.h"

namespace ridgeline {

class PosixSerialPort : public FdByteStream {
public:
    // Opens `path` at `baud` (9600 or 19200; other standard rates work too).
    bool Open(const std::string& path, int baud, PortOpenError& error);
};

// Port n ("COM n") is /dev/ttyS(n-1) unless a path was set for it (a USB adapter, a
// pseudo-terminal of the simulated board).
class PosixSerialPortOpener : public SerialPortOpener {
public:
    std::unique_ptr<ByteStream> OpenPort(int port, int baud, PortOpenError& error) override;
    void SetPortPath(int port, std::string path) { m_paths[port] = std::move(path); }
    std::string PathOf(int port) const;

private:
    std::map<int, std::string> m_paths;
};

}  // namespace ridgeline
