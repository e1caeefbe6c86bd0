/*
 * Opens serial devices through POSIX calls and sets their lines. The opener maps a port number to
 * a device path and builds a PosixSerialPort. Open checks the baud rate, opens the path without
 * blocking, and takes an exclusive lock. It then sets raw 8N1 termios with no flow control and
 * hands the descriptor to the base stream. Each failure fills PortOpenError with a kind, an errno
 * and its text.
 */
#include "measure/device/posix_serial_port.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace ridgeline {
namespace {

speed_t SpeedOf(int baud) {
    switch (baud) {
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        // A rate that is not listed gives 0, which Open rejects with EINVAL before touching the
        // device.
        default: return 0;
    }
}

void Fail(PortOpenError& error, PortOpenFailure kind, int number) {
    error.Kind = kind;
    error.Number = number;
    error.Description = std::strerror(number);
}

// Sorts errno values into the two kinds the caller reports to the user as "in use" and "not
// available"; every other value is Other.
PortOpenFailure KindOfErrno(int e) {
    switch (e) {
        case EBUSY:
        case EWOULDBLOCK: return PortOpenFailure::InUse;
        case ENOENT:
        case ENXIO:
        case ENODEV:
        case ENOTDIR:
        case EACCES:
        case EPERM:
        case ENOTTY:
        case EIO: return PortOpenFailure::NotAvailable;
        default: return PortOpenFailure::Other;
    }
}

}  // namespace

bool PosixSerialPort::Open(const std::string& path, int baud, PortOpenError& error) {
    // Any earlier descriptor is released first, and the error is reset so that a success leaves it
    // empty.
    Close();
    error = {};
    const speed_t speed = SpeedOf(baud);
    if (speed == 0) {
        Fail(error, PortOpenFailure::Other, EINVAL);
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Fail(error, KindOfErrno(errno), errno);
        return false;
    }
    // Every failure after a successful open goes through this lambda, which closes the descriptor
    // before filling the error.
    auto fail = [&](int e) {
        ::close(fd);
        Fail(error, KindOfErrno(e), e);
        return false;
    };
    if (!::isatty(fd)) return fail(ENOTTY);
    // A lock already held elsewhere is reported as EBUSY, and so as InUse.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(errno == EWOULDBLOCK ? EBUSY : errno);
    ::ioctl(fd, TIOCEXCL);
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return fail(errno);
    ::cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // VMIN and VTIME of 0 make a read return at once with whatever bytes are waiting, possibly
    // none.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    // Bytes already buffered in the device are thrown away after the new settings take effect.
    if (::tcsetattr(fd, TCSANOW, &t) != 0) return fail(errno);
    ::tcflush(fd, TCIOFLUSH);
    Adopt(fd);
    return true;
}

std::string PosixSerialPortOpener::PathOf(int port) const {
    if (auto it = m_paths.find(port); it != m_paths.end()) return it->second;
    // Port 1 maps to /dev/ttyS0 and port 2 to /dev/ttyS1 unless SetPortPath gave a path.
    return "/dev/ttyS" + std::to_string(port - 1);
}

std::unique_ptr<ByteStream> PosixSerialPortOpener::OpenPort(int port, int baud, PortOpenError& error) {
    // Port numbers start at 1; 0 or below fails as not available without opening anything.
    if (port < 1) {
        error = {PortOpenFailure::NotAvailable, ENOENT, "no such port"};
        return nullptr;
    }
    auto stream = std::make_unique<PosixSerialPort>();
    if (!stream->Open(PathOf(port), baud, error)) return nullptr;
    return stream;
}

}  // namespace ridgeline
