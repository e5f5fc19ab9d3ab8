#include "Window1.h"

#include "ToolTipFilter.h"
#include "Window1Controls.h"
#include "menus/MainMenuBar.h"
#include "widgets/ControlEvents.h"

#include <QLayout>
#include <QTimer>
#include <QUdpSocket>

namespace {
constexpr int kPollMilliseconds = 250;
constexpr int kUploadCollectMilliseconds = 100;
} // namespace

Window1::Window1(QWidget* parent) : StationWindow<QMainWindow>(parent) {
    // The controls in creation order: the poll timer, the form's controls, then the status socket
    // and the upload collector.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kPollMilliseconds);
    setupUi(this);
    UDPSocket1 = new QUdpSocket(this);
    UDPSocket1->setObjectName(QStringLiteral("UDPSocket1"));
    TimerFtp = new QTimer(this);
    TimerFtp->setObjectName(QStringLiteral("TimerFtp"));
    TimerFtp->setInterval(kUploadCollectMilliseconds);

    // The content keeps its 1000 x 712 points: the window follows it and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void Window1::attach(std::unique_ptr<MainWindowParts> parts, MainWindowServices services) {
    // The panels, each having connected the controls it owns.
    parts_ = std::move(parts);
    services_.emplace(std::move(services));

    // The station's menu bar, and the items the panels serve; the tooltips from one filter.
    services_->menuBar.attachTo(this);
    AddMenuHandlers();
    (new ToolTipFilter(services_->toolTips, services_->settings, this))->watchControlsUnder(*this); // owned by the window

    // The controls' own Open handlers run once every control exists, in creation order.
    for (QObject* control : window1Controls(*this)) {
        if (ControlEvents* events = ControlEvents::find(control)) {
            events->raise(ControlEvent::Open);
        }
    }

    Timer1->start();
    TimerFtp->start();
}

Window1::~Window1() {
    releaseWiring();
}

void Window1::releaseWiring() {
    // The panels die before the controls (which the QWidget base destroys last): drop every
    // control's wiring first so that no late signal or event reaches a panel.
    Timer1->stop();
    TimerFtp->stop();
    qDeleteAll(findChildren<ControlEvents*>());
}
