// The transmit side of the status display: the "Transmit" page's two status labels and the progress
// strip show what transmit's core made of the poll's tick (transmit/TransmitStatus.h).
#pragma once

#include "transmit/TransmitStatus.h"
#include "transmit/panel/TransmitControls.h"

namespace transmit {

class TransmitStatusDisplay {
public:
    explicit TransmitStatusDisplay(const TransmitControls& controls) : controls_(controls) {}

    // Sets the labels and the strip, which is asked to repaint once per tick.
    void show(const TransmitStatusView& view);

private:
    TransmitControls controls_;
};

} // namespace transmit
