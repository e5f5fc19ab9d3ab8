// The serial port that keys the transmitter: the radio's PTT input is wired to the port's DTR or RTS
// line, and keying only changes that line; no byte is ever written for PTT.
//
// One port at a time. A port is released (both lines low, then closed) before the next one opens and
// when the line goes, so the device is never still locked by an old port object and the transmitter
// is never left keyed. Others that talk through the same port (a radio's control protocol) hold it
// weakly: once it is replaced or released they find no port instead of a closed or freed one.
#pragma once

#include "transmit/SerialPorts.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

namespace transmit {

class PttLine {
public:
    explicit PttLine(std::shared_ptr<const SerialPorts> ports);
    ~PttLine();
    PttLine(const PttLine&) = delete;
    PttLine& operator=(const PttLine&) = delete;

    // The machine's serial ports as they are listed now; none without a source of ports.
    QList<SerialPortEntry> listPorts() const;

    enum class Opened { NoPort, Open, Failed };
    // Releases the current port, then opens the port at this index of the list as it is now, with
    // both lines low. An index outside that list (a port that has gone, or none) opens nothing.
    // On Failed the reason is in lastError().
    Opened open(int index, std::int32_t baudRate);
    QString lastError() const { return lastError_; }

    // Both lines low, then closed; nothing without a port.
    void release();
    bool hasPort() const { return port_ != nullptr; }
    std::weak_ptr<SerialPort> port() const { return port_; }

    // Keys (on) or releases the line: line 0 is DTR, any other value RTS; the line not chosen is
    // always driven low. Nothing without a port. Lines that cannot be set go to the debug log.
    void key(bool on, std::int64_t line);
    // Speed and 8 data bits again on the open port; nothing without one.
    void setBaudRate(std::int32_t baudRate);

private:
    void setLines(bool dtr, bool rts);

    std::shared_ptr<const SerialPorts> ports_;
    std::shared_ptr<SerialPort> port_;
    QString portName_;
    QString lastError_;
};

} // namespace transmit
