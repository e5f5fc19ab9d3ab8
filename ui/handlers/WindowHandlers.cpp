/*
 * Shows and hides tooltips through the application object, taking the text from the control's own
 * toolTipText property.
 */
#include "WindowHandlers.h"

#include "app/App.h"

#include <QObject>
#include <QVariant>

void WindowHandlers::showToolTipOf(const QObject* control) const {
    App::instance()->MyShowToolTip(control->property("toolTipText").toString());
}

void WindowHandlers::hideToolTip() const {
    // Hidden whatever the hide-tooltips setting.
    App::instance()->toolTips().hide();
}
