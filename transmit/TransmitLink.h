// What sending and the end of a transmission act on: the transmission and CW state, PTT and the
// status messages. StationTransmitLink is the station's; tests of transmit's core may record it instead.
#pragma once

#include <QString>

class SoundBreaks;

namespace transmit {

class TransmitLink {
public:
    virtual ~TransmitLink() = default;

    // A transmission runs: from its start until its output is done or it is aborted.
    virtual bool inTransmitMode() const = 0;
    virtual void setInTransmitMode(bool on) = 0;
    // A CW text or CW identification that the user started is being sent.
    virtual bool didSendCw() const = 0;
    virtual void setDidSendCw(bool on) = 0;
    // Raises or drops PTT.
    virtual void SetPtt(bool on) = 0;
    // Broadcasts a status message ("TXSTOP", ...) on the status port.
    virtual void SendUdpStatusMessage(const QString& text) = 0;
    // The breaks in the sound output over the current or last transmission: counted from its start,
    // reported at the end of its output.
    virtual SoundBreaks& outputBreaks() = 0;
};

} // namespace transmit
