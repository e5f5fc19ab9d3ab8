/*
 * Shows receive's mode statistics in a two-column list and keeps them current. The constructor
 * lays out the list, starts a repeating timer and binds the Close menu item to this window.
 * Opening and each timer tick both go through UpdateList(), which fetches the mode list anew and
 * leaves the filling to receive.
 */
#include "ReceivedStatisticsWindow.h"

#include "ui/DarkAppearance.h"
#include "common/Guard.h"
#include "receive/panel/StatisticsList.h"
#include "ui/menus/MainMenuBar.h"

#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>

ReceivedStatisticsWindow::ReceivedStatisticsWindow(MainMenuBar& menuBar, bool darkMode,
                                                   const ReceiveSettings& settings,
                                                   std::function<QList<engine::SstvModeClass>()> modeList,
                                                   QWidget* parent)
    : MenuBarWindow(QStringLiteral("Received Mode Statistics"), QSize(400, 400), menuBar, parent),
      Listbox1(makeListBox(QStringLiteral("Listbox1"), 2, true)), Timer1(new QTimer(this)), darkMode_(darkMode),
      settings_(settings), modeList_(std::move(modeList)) {
    setObjectName(QStringLiteral("ReceivedStatisticsWindow"));
    content()->place(Listbox1, QRect(0, 0, 400, 400),
                     Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    // "100,*": the second column takes the rest, and neither is resized by hand.
    Listbox1->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    Listbox1->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // A fixed column can't be dragged but still obeys setColumnWidth(). At the design width of
    // 400, the first column's 100 leaves at most 300 for the second.
    Listbox1->setColumnWidth(0, 100);
    if (darkMode_) {
        paintCellsBlack(Listbox1);
    }
    Listbox1_Open();

    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The interval is in milliseconds, so the list is refreshed about every two seconds. The timer
    // is the window's child and ends with it.
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        guard::run(QStringLiteral("in ReceivedStatisticsWindow::Timer1_Action"), [this] { Timer1_Action(); });
    });
    Timer1->start();

    // Binding by item name lets File > Close reach this window while it is frontmost. The handler
    // ignores the index, which Close doesn't need.
    stationMenuBar().bindWindow(
        this, {{QStringLiteral("FileClose"), [this](qint64) { return _FileClose_Action(); }}});
}

void ReceivedStatisticsWindow::Event_Open() {
    if (darkMode_) {
        appearance::whitenLabels(*this);
    }
    // Filled at once, so the list needn't wait for the next tick to show current figures.
    UpdateList();
}

void ReceivedStatisticsWindow::Listbox1_Open() {
    Listbox1->setHeaderLabels({QStringLiteral("Number"), QStringLiteral("Mode")});
}

void ReceivedStatisticsWindow::Timer1_Action() {
    UpdateList();
}

void ReceivedStatisticsWindow::UpdateList() {
    receive::UpdateStatisticsList(*Listbox1, settings_, modeList_());
}

bool ReceivedStatisticsWindow::_FileClose_Action() {
    close();
    // True tells the menu bar that the item was handled here.
    return true;
}
