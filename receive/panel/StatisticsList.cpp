/*
 * Rebuilds the statistics list from the kept counts at each call, one two-column item per row.
 */
#include "receive/panel/StatisticsList.h"

#include "common/ReceiveSettings.h"

#include <QTreeWidget>

namespace receive {

void fillStatisticsList(QTreeWidget& list, const QList<StatisticsRow>& rows) {
    // Deletes the old items too, so no pointer to an item may be kept across a refresh.
    list.clear();
    for (const StatisticsRow& row : rows) {
        new QTreeWidgetItem(&list,
                            QStringList{QString::number(row.count), row.modeName}); // owned by the list
    }
}

void UpdateStatisticsList(QTreeWidget& list, const ReceiveSettings& settings,
                          const QList<engine::SstvModeClass>& modes) {
    fillStatisticsList(list, statisticsRows(settings.receivedModesDict, modes));
}

} // namespace receive
