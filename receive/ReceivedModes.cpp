/*
 * Joins the counts per VIS code with the engine's mode list, then orders the rows by count.
 */
#include "receive/ReceivedModes.h"

#include <algorithm>

namespace receive {

QList<StatisticsRow> statisticsRows(const QMap<qint64, qint64>& receivedModes,
                                    const QList<engine::SstvModeClass>& modes) {
    QList<StatisticsRow> rows;
    for (auto entry = receivedModes.cbegin(); entry != receivedModes.cend(); ++entry) {
        for (const engine::SstvModeClass& mode : modes) {
            if (mode.visCode == entry.key()) {
                rows.append(StatisticsRow{entry.value(), mode.name});
            }
        }
    }
    // Stability keeps the code order among equals: counts 3, 5, 3 become 5, 3, 3 with the first 3
    // still ahead.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const StatisticsRow& a, const StatisticsRow& b) { return a.count > b.count; });
    return rows;
}

} // namespace receive
