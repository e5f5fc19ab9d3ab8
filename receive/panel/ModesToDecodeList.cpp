/*
 * Turns the list of modes not to detect into check marks and back again. Opening fills the rows
 * from the settings, and closing collects the unchecked codes, stores them and sends the stored
 * list to the engine.
 */
#include "receive/panel/ModesToDecodeList.h"

#include "common/ReceiveSettings.h"
#include "receive/ModesToDetect.h"

#include <QTreeWidget>

namespace receive {
namespace {

// The rows are written and read under this same role; the two sides must agree on it.
constexpr int kCodeRole = Qt::UserRole;

} // namespace

void fillModesToDecodeList(QTreeWidget& list, const QList<engine::SstvModeClass>& modes,
                           const QList<qint64>& notDetect) {
    list.clear();
    for (const engine::SstvModeClass& mode : modes) {
        auto* row = new QTreeWidgetItem(&list, QStringList{mode.name}); // owned by the list
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setData(0, kCodeRole, qint64(mode.visCode));
        row->setCheckState(0, notDetect.contains(mode.visCode) ? Qt::Unchecked : Qt::Checked);
    }
}

QList<qint64> uncheckedModeCodes(const QTreeWidget& list) {
    QList<qint64> codes;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list.topLevelItem(i);
        // Rows that share a code are read one by one: two unchecked ones add the code twice, and a
        // single one is enough to add it.
        if (row->checkState(0) == Qt::Unchecked) {
            codes.append(row->data(0, kCodeRole).toLongLong());
        }
    }
    return codes;
}

void openModesToDecodeList(QTreeWidget& list, const QList<engine::SstvModeClass>& modes,
                           const ReceiveSettings& settings) {
    fillModesToDecodeList(list, modes, settings.sstvModesToNotDetect);
}

void closeModesToDecodeList(const QTreeWidget& list, ReceiveSettings& settings,
                            engine::SstvEngineApi& engine) {
    // Replaces the list instead of merging into it, so a stored code without a row is dropped:
    // with 8 and 99 stored and rows for 8 and 12 only, an untouched list leaves just 8.
    settings.sstvModesToNotDetect = uncheckedModeCodes(list);
    sendModesNotToDetect(engine, settings.sstvModesToNotDetect);
}

} // namespace receive
