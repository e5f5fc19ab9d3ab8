#include "TabPanel.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTabBar>

TabPanel::TabPanel(QWidget* parent) : QTabWidget(parent) {}

bool TabPanel::event(QEvent* event) {
    // The base class lays out its page stack below the tab bar on resize, show, style and layout
    // requests, all of which arrive here; the pages are then stretched back over the whole panel.
    const bool handled = QTabWidget::event(event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::Polish:
        coverPanelWithPages();
        break;
    default:
        break;
    }
    return handled;
}

void TabPanel::coverPanelWithPages() {
    auto* stack = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (stack == nullptr) {
        return;
    }
    if (stack->geometry() != rect()) {
        stack->setGeometry(rect());
    }
    tabBar()->raise();
}
