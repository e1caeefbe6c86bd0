#pragma once
// A pseudo-terminal pair: the slave is a real terminal device that the termios serial port opens
// by its path, the master is the simulated board's end. The slave is held open here in raw mode,
// so nothing is echoed or translated before the front end opens it, and the master keeps working
// when the front end closes and reopens its port.

#include <string>

#include "measure/device/fd_byte_stream.h"

namespace ridgeline {

class PseudoTerminal {
public:
    PseudoTerminal();  // throws RidgelineError when the system has no pseudo-terminals to give
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    ByteStream& Master() { return m_master; }
    const std::string& SlavePath() const { return m_slavePath; }

private:
    FdByteStream m_master;
    std::string m_slavePath;
    int m_slaveFd = -1;
};

}  // namespace ridgeline
