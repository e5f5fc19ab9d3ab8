#include "receive/panel/StatisticsList.h"

#include "app/App.h"

#include <QTreeWidget>

namespace receive {

void fillStatisticsList(QTreeWidget& list, const QList<StatisticsRow>& rows) {
    list.clear();
    for (const StatisticsRow& row : rows) {
        new QTreeWidgetItem(&list,
                            QStringList{QString::number(row.count), row.modeName}); // owned by the list
    }
}

void UpdateStatisticsList(QTreeWidget& list) {
    fillStatisticsList(list,
                       statisticsRows(App::instance()->receivedModesDict, App::instance()->sstvModeList()));
}

} // namespace receive
