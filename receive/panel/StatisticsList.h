// The contents of the "Received Mode Statistics" window: under the headings "Number" and "Mode",
// one row per received mode, the most frequent first. The window rebuilds the list when it opens
// and every 2 seconds, so a count, or the clearing of all counts, shows within 2 seconds.
#pragma once

#include "receive/ReceivedModes.h"

class QTreeWidget;
struct ReceiveSettings;

namespace receive {

// Replaces the rows: the count as plain decimal digits, then the mode's name.
void fillStatisticsList(QTreeWidget& list, const QList<StatisticsRow>& rows);

// The window's UpdateList: the counts kept in the settings against the engine's modes.
void UpdateStatisticsList(QTreeWidget& list, const ReceiveSettings& settings,
                          const QList<engine::SstvModeClass>& modes);

} // namespace receive
