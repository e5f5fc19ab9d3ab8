// The machine's serial ports through Qt's serial port module.
#pragma once

#include "transmit/SerialPorts.h"

namespace transmit {

class SystemSerialPorts final : public SerialPorts {
public:
    QList<SerialPortEntry> availablePorts() const override;
    std::unique_ptr<SerialPort> makePort(const SerialPortEntry& entry) const override;
};

// A port on the device at this path ("/dev/ttyUSB0"), not opened yet.
std::unique_ptr<SerialPort> makeSystemSerialPort(const QString& systemLocation);

} // namespace transmit
