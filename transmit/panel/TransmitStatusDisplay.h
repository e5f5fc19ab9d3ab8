// The transmit side of the status display, run at the end of each poll tick: the "Transmit" page's
// progress (the line reached and the marker on the status canvas) or "Sending CW", and the end of
// the engine's output, which drops PTT, ends the transmission and sends "TXSTOP" once.
#pragma once

#include "transmit/TransmitLink.h"
#include "transmit/panel/TransmitControls.h"

namespace engine {
class SstvStatusClass;
}

namespace transmit {

class TransmitStatusDisplay {
public:
    TransmitStatusDisplay(const TransmitControls& controls, TransmitLink& link)
        : controls_(controls), link_(link) {}

    void UpdateTransmitStatus(const engine::SstvStatusClass& s);

private:
    void transmitDisplay(const engine::SstvStatusClass& s);
    void cwDisplay(const engine::SstvStatusClass& s);

    TransmitControls controls_;
    TransmitLink& link_;
};

} // namespace transmit
