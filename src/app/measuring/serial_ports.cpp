#include "app/measuring/serial_ports.h"

#include <QEventLoop>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTimer>
#include <algorithm>

namespace ridgeline {

QStringList SerialPorts::DeviceNames() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) names << info.portName();
    std::sort(names.begin(), names.end());
    return names;
}

QString SerialPorts::DeviceOf(int n) {
    const QStringList names = DeviceNames();
    return n >= 1 && n <= names.size() ? names.at(n - 1) : QString();
}

QString SerialPorts::DisplayName(int n) {
    const QString device = DeviceOf(n);
    const QString name = QStringLiteral("COM %1").arg(n);
    return device.isEmpty() ? name : name + QStringLiteral("   (") + device + QLatin1Char(')');
}

QByteArray SerialPorts::LoopbackText() {
    const QByteArray pattern("QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,./1234567890-= !@#$%^&*()_+qwertyuiop{}asdfghjkl:zxcvbnm<>?");
    return pattern.repeated(4);
}

QString SerialPorts::LoopbackTest(int n, int waitMs, bool& passed) {
    passed = false;
    const QString portName = QStringLiteral("Com Port %1").arg(n);
    const QString device = DeviceOf(n);
    QSerialPort port;
    port.setPortName(device);
    if (device.isEmpty() || !port.open(QIODevice::ReadWrite)) {
        const bool busy = port.error() == QSerialPort::PermissionError;
        return QStringLiteral("Unable to open ") + portName +
               (busy ? QStringLiteral(" because it  is already in use.")
                     : QStringLiteral(" because it does not exist or is not available."));
    }
    const QByteArray text = LoopbackText();
    port.write(text);
    QByteArray received;
    QEventLoop loop;
    QObject::connect(&port, &QSerialPort::readyRead, &loop, [&] {
        received += port.readAll();
        if (received.size() >= text.size()) loop.quit();
    });
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec();
    received += port.readAll();
    port.close();
    if (received == text) {
        passed = true;
        return portName + QStringLiteral(" passed loopback test.");
    }
    return portName + QStringLiteral(" failed loopback test.") +
           (received.isEmpty() ? QStringLiteral("  No data was received.") : QStringLiteral("  Data received did not match data sent."));
}

}  // namespace ridgeline
