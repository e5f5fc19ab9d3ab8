// The 250 ms poll of the engine (Timer1): the input level, the spectrum, the status display and the
// displays that depend on them, and the countdown of the switch to the received-image gallery.
#pragma once

namespace receive {

class ReceiveContext;
class StatusDisplay;

class PollTimer {
public:
    PollTimer(ReceiveContext& context, StatusDisplay& status) : context_(context), status_(status) {}

    void tick();

private:
    ReceiveContext& context_;
    StatusDisplay& status_;
};

} // namespace receive
