#include "ReceivedStatisticsWindow.h"

#include "app/App.h"
#include "common/Guard.h"
#include "receive/panel/StatisticsList.h"
#include "ui/menus/MainMenuBar.h"

#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>

ReceivedStatisticsWindow::ReceivedStatisticsWindow(QWidget* parent)
    : MenuBarWindow(QStringLiteral("Received Mode Statistics"), QSize(400, 400), parent),
      Listbox1(makeListBox(QStringLiteral("Listbox1"), 2, true)), Timer1(new QTimer(this)) {
    setObjectName(QStringLiteral("ReceivedStatisticsWindow"));
    content()->place(Listbox1, QRect(0, 0, 400, 400),
                     Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    // "100,*": the second column takes the rest, and neither is resized by hand.
    Listbox1->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    Listbox1->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    Listbox1->setColumnWidth(0, 100);
    if (App::instance()->isDarkMode) {
        paintCellsBlack(Listbox1);
    }
    Listbox1_Open();

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        guard::run(QStringLiteral("in ReceivedStatisticsWindow::Timer1_Action"), [this] { Timer1_Action(); });
    });
    Timer1->start();

    App::instance()->mainMenuBar().bindWindow(
        this, {{QStringLiteral("FileClose"), [this](qint64) { return _FileClose_Action(); }}});
}

void ReceivedStatisticsWindow::Event_Open() {
    App& app = *App::instance();
    if (app.isDarkMode) {
        app.MakeWindowDark(this);
    }
    UpdateList();
}

void ReceivedStatisticsWindow::Listbox1_Open() {
    Listbox1->setHeaderLabels({QStringLiteral("Number"), QStringLiteral("Mode")});
}

void ReceivedStatisticsWindow::Timer1_Action() {
    UpdateList();
}

void ReceivedStatisticsWindow::UpdateList() {
    App& app = *App::instance();
    receive::UpdateStatisticsList(*Listbox1, app.settings().receive, app.sstvModeList());
}

bool ReceivedStatisticsWindow::_FileClose_Action() {
    close();
    return true;
}
