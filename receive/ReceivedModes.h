// Counting received pictures per VIS code (the received-mode statistics).
#pragma once

#include <QMap>
#include <QtGlobal>

namespace receive {

// One more picture received in the mode of this VIS code.
inline void countReceivedImage(QMap<qint64, qint64>& receivedModes, qint64 visCode) {
    receivedModes[visCode] += 1; // a code seen for the first time starts at 0
}

} // namespace receive
