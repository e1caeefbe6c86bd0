/*
 * Opens a non-blocking pseudo-terminal master and hands it to the byte stream. It then grants and
 * unlocks the slave, opens it by its path and sets it to raw mode. The slave descriptor stays
 * owned here and is closed on destruction.
 */
#include "measure/sim/pseudo_terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "util/error_trace.h"

namespace ridgeline {

PseudoTerminal::PseudoTerminal() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0) throw RidgelineError(errno, std::strerror(errno));
    m_master.Adopt(master);
    // Both grantpt and unlockpt must succeed before the slave's name is fetched and the slave is
    // opened.
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) throw RidgelineError(errno, std::strerror(errno));
    const char* name = ::ptsname(master);
    if (!name) throw RidgelineError(errno, std::strerror(errno));
    m_slavePath = name;
    m_slaveFd = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slaveFd < 0) throw RidgelineError(errno, std::strerror(errno));
    termios t{};
    // Raw mode is applied only when the attributes can be read, and a failing tcsetattr is not
    // reported.
    if (::tcgetattr(m_slaveFd, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_slaveFd, TCSANOW, &t);
    }
}

PseudoTerminal::~PseudoTerminal() {
    if (m_slaveFd >= 0) ::close(m_slaveFd);
}

}  // namespace ridgeline
