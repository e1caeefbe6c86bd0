/*
 * Maps the program's "COM n" numbering onto the serial ports Qt lists on this machine, and runs
 * the loopback test on one of them. DeviceNames sorts the port names so the numbering depends only
 * on which ports exist. DeviceOf, DisplayName and PathOf each build on it, and each call lists the
 * ports anew. LoopbackTest gives the test a POSIX port opener pointed at the port's path, together
 * with a clock whose sleeps spin a local event loop.
 */
#include "app/measuring/serial_ports.h"

#include <QEventLoop>
#include <QSerialPortInfo>
#include <QTimer>
#include <algorithm>

#include "measure/device/loopback_test.h"
#include "measure/device/posix_serial_port.h"

namespace ridgeline {

QStringList SerialPorts::DeviceNames() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) names << info.portName();
    std::sort(names.begin(), names.end());
    return names;
}

QString SerialPorts::DeviceOf(int n) {
    const QStringList names = DeviceNames();
    // The numbering is 1-based: with names {ttyS0, ttyUSB0}, n = 2 gives ttyUSB0, while n = 0 or n
    // = 3 gives an empty string.
    return n >= 1 && n <= names.size() ? names.at(n - 1) : QString();
}

QString SerialPorts::DisplayName(int n) {
    const QString device = DeviceOf(n);
    const QString name = QStringLiteral("COM %1").arg(n);
    return device.isEmpty() ? name : name + QStringLiteral("   (") + device + QLatin1Char(')');
}

QString SerialPorts::PathOf(int n) {
    const QString device = DeviceOf(n);
    // Matches on the port name that DeviceOf picked, then returns that port's system location.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        if (info.portName() == device) return info.systemLocation();
    return QString();
}

QByteArray SerialPorts::LoopbackText() {
    return QByteArray::fromStdString(LoopbackTestText());
}

namespace {

// The test's wait of 2 s runs the event loop (the dialog stays drawn, a measuring window's loop
// goes on), cut to the caller's wait.
class EventLoopClock : public Clock {
  public:
    explicit EventLoopClock(int waitMs) : m_waitMs(waitMs) {}
    Duration Now() const override { return SteadyClock::Instance().Now(); }
    void Sleep(Duration d) override {
        // A sleep never lasts longer than the caller's wait: a requested 2000 ms with waitMs = 500
        // becomes 500 ms.
        const auto ms = std::min<qint64>(m_waitMs, std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
        QEventLoop loop;
        // The timer is parented to the loop and quits it, so exec() returns after ms while
        // repaints and other queued events are still handled.
        QTimer::singleShot(static_cast<int>(ms), &loop, &QEventLoop::quit);
        loop.exec();
    }

  private:
    int m_waitMs;
};

}  // namespace

QString SerialPorts::LoopbackTest(int n, int waitMs, bool& passed) {
    PosixSerialPortOpener opener;
    opener.SetPortPath(n, PathOf(n).toStdString());
    EventLoopClock clock(waitMs);
    const LoopbackResult result = RunLoopbackTest(opener, n, clock);
    passed = result.Passed;
    return QString::fromStdString(result.Text);
}

}  // namespace ridgeline
