/*
 * Turns pointer enter and leave events into calls on the shared ToolTips, reading the text and the
 * hide switch afresh at each entry. Controls must exist and carry their tip text before
 * watchControlsUnder runs, because later ones are not picked up.
 */
#include "ToolTipFilter.h"

#include "ToolTips.h"
#include "common/Guard.h"
#include "common/StationSettings.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace {
QString tipTextOf(const QObject* control) {
    return control->property("toolTipText").toString();
}
} // namespace

void ToolTipFilter::watchControlsUnder(QWidget& root) {
    for (QWidget* control : root.findChildren<QWidget*>()) {
        if (!tipTextOf(control).isEmpty()) {
            control->installEventFilter(this);
        }
    }
}

bool ToolTipFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        guard::run(QStringLiteral("while showing a tooltip"),
                   [&] { toolTips_.showBelowPointer(tipTextOf(watched), settings_.prefsHideTooltips); });
        break;
    case QEvent::Leave:
        if (!watched->property("toolTipStays").toBool()) {
            toolTips_.hide();
        }
        break;
    default:
        break;
    }
    // False passes the event on, so the control's own hover handling still runs.
    return false;
}
