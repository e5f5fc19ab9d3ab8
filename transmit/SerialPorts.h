// The seam around the machine's serial ports, so that the PTT logic runs on a port the tests make
// and no test opens a port of the machine. SystemSerialPorts is the program's side.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

namespace transmit {

// One serial port the machine lists: the name the menu shows and the device path that opens it.
struct SerialPortEntry {
    QString name;
    QString systemLocation;
};

// One serial device, closed when made. Opened with 8 data bits, no parity, 1 stop bit and no flow
// control, so that RTS is the program's to drive. A failing call returns false and leaves its reason
// in errorString().
class SerialPort {
public:
    virtual ~SerialPort() = default;

    virtual bool open(std::int32_t baudRate) = 0;
    virtual bool isOpen() const = 0;
    // Speed and 8 data bits again, on an open port.
    virtual bool setBaudRate(std::int32_t baudRate) = 0;
    virtual bool setDataTerminalReady(bool on) = 0;
    virtual bool setRequestToSend(bool on) = 0;
    // Bytes for a radio's control protocol; PTT itself never writes any.
    virtual bool write(const QByteArray& bytes) = 0;
    virtual QByteArray readAll() = 0;
    virtual void close() = 0;
    virtual QString errorString() const = 0;
};

// The machine's serial ports: the list and the maker of a port for an entry of it.
class SerialPorts {
public:
    virtual ~SerialPorts() = default;

    // In the system's own order.
    virtual QList<SerialPortEntry> availablePorts() const = 0;
    virtual std::unique_ptr<SerialPort> makePort(const SerialPortEntry& entry) const = 0;
};

} // namespace transmit
