// The station's transmit link, the transmitter as sending drives it: whether a picture or CW the
// user started is going out, the serial line that keys it, the breaks in its sound and the status
// messages of its start and end. Transmit's core keys and reports through it; the panel's controls
// choose its port and line and show what it sends. It needs no window, so tests drive it on ports of
// their own.
#pragma once

#include "transmit/PttLine.h"
#include "transmit/TransmitLink.h"
#include "transmit/TransmitNeighbours.h"
#include "transmit/TransmitState.h"

#include <memory>

struct TransmitSettings;

namespace transmit {

class StationTransmitLink final : public TransmitLink {
public:
    // settings: the PTT line chosen (prefsDtrRts), read at each keying; ports: the machine's serial
    // ports, one of which the panel opens for PTT. The neighbours and the settings outlive it.
    StationTransmitLink(TransmitNeighbours& neighbours, const TransmitSettings& settings,
                        std::shared_ptr<const SerialPorts> ports);

    bool inTransmitMode() const override { return state_.inTransmitMode; }
    void setInTransmitMode(bool on) override { state_.inTransmitMode = on; }
    bool didSendCw() const override { return state_.didSendCw; }
    void setDidSendCw(bool on) override { state_.didSendCw = on; }
    // Keys or releases the chosen line of the open port; nothing without one.
    void SetPtt(bool on) override;
    // Through the station's status messages.
    void SendUdpStatusMessage(const QString& text) override { neighbours_.SendUdpStatusMessage(text); }
    SoundBreaks& outputBreaks() override { return state_.outputBreaks; }

    // The serial port that keys the transmitter, which the panel's port menu opens and a radio's
    // control protocol shares.
    PttLine& pttLine() { return line_; }

private:
    TransmitNeighbours& neighbours_;
    const TransmitSettings& settings_;
    TransmitState state_;
    PttLine line_;
};

} // namespace transmit
