#include "WindowHandlers.h"

#include "ui/Window1.h"

#include <QObject>
#include <QVariant>

void WindowHandlers::showToolTipOf(const QObject* control) const {
    window.toolTips().showBelowPointer(control->property("toolTipText").toString(), window.hideTooltips);
}

void WindowHandlers::hideToolTip() const {
    window.toolTips().hide();
}
