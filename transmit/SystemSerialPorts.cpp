/*
 * Puts Qt's serial classes behind the SerialPort and SerialPorts interfaces. An entry's system
 * location is what later opens the device; its name plays no part in that. Ports are returned
 * closed and belong to the caller, and each call's failure comes back as Qt's own result, with the
 * reason left in the QSerialPort.
 */
#include "transmit/SystemSerialPorts.h"

#include <QSerialPort>
#include <QSerialPortInfo>

namespace transmit {

namespace {

class QtSerialPort final : public SerialPort {
public:
    explicit QtSerialPort(const QString& systemLocation) { port_.setPortName(systemLocation); }

    bool open(std::int32_t baudRate) override {
        // Set before opening, so that they are applied with the open itself.
        port_.setBaudRate(baudRate);
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        // Under hardware flow control QSerialPort refuses setRequestToSend, so keying on RTS would
        // fail.
        port_.setFlowControl(QSerialPort::NoFlowControl);
        return port_.open(QIODevice::ReadWrite);
    }
    bool isOpen() const override { return port_.isOpen(); }
    bool setBaudRate(std::int32_t baudRate) override {
        // A refused speed ends the call before the data bits are set.
        return port_.setBaudRate(baudRate) && port_.setDataBits(QSerialPort::Data8);
    }
    bool setDataTerminalReady(bool on) override { return port_.setDataTerminalReady(on); }
    bool setRequestToSend(bool on) override { return port_.setRequestToSend(on); }
    // True means that Qt took all the bytes into its buffer, not that they have left the port; an
    // error (-1) or a partial count gives false.
    bool write(const QByteArray& bytes) override { return port_.write(bytes) == bytes.size(); }
    // Returns what has arrived so far without waiting, which may be nothing.
    QByteArray readAll() override { return port_.readAll(); }
    void close() override { port_.close(); }
    QString errorString() const override { return port_.errorString(); }

private:
    QSerialPort port_;
};

} // namespace

QList<SerialPortEntry> SystemSerialPorts::availablePorts() const {
    QList<SerialPortEntry> entries;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        entries.append({info.portName(), info.systemLocation()});
    }
    return entries;
}

std::unique_ptr<SerialPort> SystemSerialPorts::makePort(const SerialPortEntry& entry) const {
    return makeSystemSerialPort(entry.systemLocation);
}

std::unique_ptr<SerialPort> makeSystemSerialPort(const QString& systemLocation) {
    return std::make_unique<QtSerialPort>(systemLocation);
}

} // namespace transmit
