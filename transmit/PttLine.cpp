/*
 * Keys a transmitter through the DTR or RTS line of a serial port that it holds from open() to
 * release(). The port is stored only once it has opened, so a set port_ means a usable one, and
 * key() and setBaudRate() do nothing without it. Both lines are lowered after opening and before
 * closing, also on destruction. A line that cannot be set is logged, not reported to the caller.
 */
#include "transmit/PttLine.h"

#include "common/DiagnosticLog.h"

namespace transmit {

PttLine::PttLine(std::shared_ptr<const SerialPorts> ports) : ports_(std::move(ports)) {}

PttLine::~PttLine() {
    release();
}

QList<SerialPortEntry> PttLine::listPorts() const {
    return ports_ ? ports_->availablePorts() : QList<SerialPortEntry>{};
}

PttLine::Opened PttLine::open(int index, std::int32_t baudRate) {
    // The old port goes first, so choosing the same device again finds it free; it stays released
    // even if the new one fails.
    release();
    lastError_.clear();
    const QList<SerialPortEntry> listed = listPorts();
    // Without ports_ the list is empty, so this check also protects the makePort call below.
    if (index < 0 || index >= listed.size()) {
        return Opened::NoPort;
    }
    const SerialPortEntry& entry = listed[index];
    std::shared_ptr<SerialPort> port = ports_->makePort(entry);
    if (!port || !port->open(baudRate)) {
        lastError_ = port ? port->errorString() : QStringLiteral("no port for this device");
        WriteToSyslogWindow(QStringLiteral("Serial port ") + entry.systemLocation +
                            QStringLiteral(" not opened: ") + lastError_);
        return Opened::Failed;
    }
    port_ = std::move(port);
    portName_ = entry.systemLocation;
    // Opening a device raises both lines on Linux; a radio wired for PTT would transmit until now.
    setLines(false, false);
    return Opened::Open;
}

void PttLine::release() {
    if (!port_) {
        return;
    }
    // Must come before the reset, as setLines uses port_ unchecked.
    setLines(false, false);
    port_->close();
    port_.reset();
}

void PttLine::key(bool on, std::int64_t line) {
    if (!port_) {
        return;
    }
    if (line == 0) {
        setLines(on, false);
    } else {
        setLines(false, on);
    }
}

void PttLine::setBaudRate(std::int32_t baudRate) {
    if (port_ && !port_->setBaudRate(baudRate)) {
        WriteToSyslogWindow(QStringLiteral("Serial port ") + portName_ + QStringLiteral(" speed ") +
                            QString::number(baudRate) + QStringLiteral(" not set: ") + port_->errorString());
    }
}

void PttLine::setLines(bool dtr, bool rts) {
    if (!port_->setDataTerminalReady(dtr)) {
        WriteToSyslogWindow(QStringLiteral("Serial port ") + portName_ + QStringLiteral(" DTR not set: ") +
                            port_->errorString());
    }
    if (!port_->setRequestToSend(rts)) {
        WriteToSyslogWindow(QStringLiteral("Serial port ") + portName_ + QStringLiteral(" RTS not set: ") +
                            port_->errorString());
    }
}

} // namespace transmit
