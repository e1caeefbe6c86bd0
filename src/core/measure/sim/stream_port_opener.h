#pragma once
// A SerialPortOpener that hands out an existing stream for one port number (the simulated board's
// end of a pipe) and reports a chosen failure otherwise.

#include "measure/device/byte_stream.h"

namespace ridgeline {

class StreamPortOpener : public SerialPortOpener {
public:
    StreamPortOpener(ByteStream& stream, int port) : m_stream(stream), m_port(port) {}

    std::unique_ptr<ByteStream> OpenPort(int port, int baud, PortOpenError& error) override;

    // The failure for every port when set.
    PortOpenError Failure;
    int LastBaud() const { return m_lastBaud; }

private:
    ByteStream& m_stream;
    int m_port;
    int m_lastBaud = 0;
};

}  // namespace ridgeline
