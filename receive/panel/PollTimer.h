// The receive steps of the 250 ms poll (Timer1): the input level, the spectrum and the status
// display. The station runs them first in each tick; the received-image displays follow.
#pragma once

#include <vector>

namespace receive {

class ReceiveContext;
class StatusDisplay;

class PollTimer {
public:
    PollTimer(ReceiveContext& context, StatusDisplay& status) : context_(context), status_(status) {}

    // False, doing nothing, before the window's opening has made the status snapshot.
    bool tick();

private:
    ReceiveContext& context_;
    StatusDisplay& status_;
    // The levels the spectrum view was last asked to show: an unchanged spectrum (silence, a
    // closed input) is not painted again.
    std::vector<double> requestedLevels_;
    bool requested_ = false;
};

} // namespace receive
