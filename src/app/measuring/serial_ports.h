#pragma once
// Serial ports as the program names them: "COM n" is the n-th serial port this machine lists
// (sorted by device name), so a setting written on another machine still picks a port here. The
// loopback test sends a known text through a port whose pins 2 and 3 are joined.

#include <QString>
#include <QStringList>

namespace ridgeline {

class SerialPorts {
public:
    // The device names, "COM 1" first.
    static QStringList DeviceNames();
    // "COM n", with the device name beside it when this machine has that many ports.
    static QString DisplayName(int n);
    // The device of "COM n", or empty.
    static QString DeviceOf(int n);
    // Its path in the file system (/dev/ttyS0), empty when there is no such port.
    static QString PathOf(int n);

    // The 360 characters of the loopback test.
    static QByteArray LoopbackText();
    // Sends the text through "COM n" and compares what came back after `waitMs` (the event loop
    // runs meanwhile). The result text as the options dialog shows it: a port that cannot be
    // opened for another reason than "in use" or "not there" gives "Error (n)    description".
    // `passed` tells success.
    static QString LoopbackTest(int n, int waitMs, bool& passed);
};

}  // namespace ridgeline
