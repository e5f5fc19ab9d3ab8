#include "ToolTipFilter.h"

#include "app/App.h"
#include "common/Guard.h"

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
    App* app = App::instance();
    if (app == nullptr) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Enter:
        guard::run(QStringLiteral("while showing a tooltip"),
                   [&] { app->MyShowToolTip(tipTextOf(watched)); });
        break;
    case QEvent::Leave:
        if (!watched->property("toolTipStays").toBool()) {
            app->toolTips().hide();
        }
        break;
    default:
        break;
    }
    return false;
}
