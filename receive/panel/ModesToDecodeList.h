// The contents of the "SSTV Modes To Detect" window: a check list of the engine's modes, checked
// for a mode that is detected. Checking and unchecking has no effect until the window closes; then
// the unchecked modes' VIS codes replace the list of modes not to detect, which goes to the engine.
//
// Each row keeps the VIS code of its mode, so the closing needs no mode list (the main window may
// have closed in the meantime). Two modes that share a code are shown alike at every opening.
#pragma once

#include "engine/SstvModeClass.h"

#include <QList>
#include <QtGlobal>

class QTreeWidget;
struct ReceiveSettings;

namespace engine {
class SstvEngineApi;
}

namespace receive {

// One row per mode, in list order, named after it and checked unless its code is in notDetect.
void fillModesToDecodeList(QTreeWidget& list, const QList<engine::SstvModeClass>& modes,
                           const QList<qint64>& notDetect);
// The codes of the unchecked rows, in row order.
QList<qint64> uncheckedModeCodes(const QTreeWidget& list);

// The window's opening: the engine's modes against the current list of modes not to detect.
void openModesToDecodeList(QTreeWidget& list, const QList<engine::SstvModeClass>& modes,
                           const ReceiveSettings& settings);
// The window's closing, whatever its reason: the unchecked rows become the list of modes not to
// detect, and the engine receives it.
void closeModesToDecodeList(const QTreeWidget& list, ReceiveSettings& settings,
                            engine::SstvEngineApi& engine);

} // namespace receive
