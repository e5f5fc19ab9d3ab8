// What sending leaves running between the poll's ticks: whether a picture is being transmitted,
// whether CW the user started is being sent, and the breaks in the sound output over the current or
// last transmission. Transmit's core sets it through its link; StationTransmitLink keeps it.
#pragma once

#include "common/SoundBreaks.h"

namespace transmit {

struct TransmitState {
    // Set by the transmit start; cleared when the poll's transmit step sees the engine's output done,
    // or by an abort.
    bool inTransmitMode = false;
    // Set when the user starts a CW text or CW identification; cleared when the poll's transmit step
    // sees the engine's output done.
    bool didSendCw = false;
    // Counted from a transmission's start, reported at the end of its output.
    SoundBreaks outputBreaks{SoundBreaks::Side::Output};
};

} // namespace transmit
