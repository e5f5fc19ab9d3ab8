// The received-mode statistics: pictures received per VIS code, and the rows that show them.
#pragma once

#include "engine/SstvModeClass.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

namespace receive {

// One more picture received in the mode of this VIS code.
inline void countReceivedImage(QMap<qint64, qint64>& receivedModes, qint64 visCode) {
    receivedModes[visCode] += 1; // a code seen for the first time starts at 0
}

struct StatisticsRow {
    qint64 count = 0;
    QString modeName;

    friend bool operator==(const StatisticsRow&, const StatisticsRow&) = default;
};

// One row per mode of the engine's list whose VIS code has been counted (a code that several modes
// share gives each of them a row with its count; a code no mode carries gives none), the highest
// count first; rows of equal count stand in the order of their codes, then of the mode list.
QList<StatisticsRow> statisticsRows(const QMap<qint64, qint64>& receivedModes,
                                    const QList<engine::SstvModeClass>& modes);

} // namespace receive
