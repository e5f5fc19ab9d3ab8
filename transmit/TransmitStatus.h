// Transmit's step of the station's poll, on each tick's status snapshot: what the "Transmit" page
// shows of the transmission or the CW being sent, and the end of the engine's output. A
// transmission's end drops PTT, ends the transmission and sends "TXSTOP", once and in that order;
// CW the user started drops PTT at its end. Either reports the breaks its sound had.
#pragma once

#include "transmit/TransmitLink.h"

#include <QString>
#include <optional>

namespace engine {
class SstvStatusClass;
}

namespace transmit {

// What the page shows after one tick.
struct TransmitStatusView {
    // The state beside the buttons: "Idle", "Transmit" or "Sending CW".
    QString txStatus;
    // The line under the image: "Transmitting line 12", "Sending CW", the last sound's breaks or
    // nothing.
    QString transmitStatus;
    // The progress strip: the marker shown at that line of the mode's line count. Without a mode
    // from the engine's list the strip keeps its line count.
    bool isTransmitting = false;
    int line = 0;
    std::optional<int> numLines;

    bool operator==(const TransmitStatusView&) const = default;
};

class TransmitStatus {
public:
    explicit TransmitStatus(TransmitLink& link) : link_(link) {}

    // Run on every tick after the receive side's steps; ends what the engine has finished sending.
    TransmitStatusView UpdateTransmitStatus(const engine::SstvStatusClass& s);

private:
    TransmitStatusView transmitStep(const engine::SstvStatusClass& s);
    void cwStep(const engine::SstvStatusClass& s, TransmitStatusView& view);

    TransmitLink& link_;
};

} // namespace transmit
