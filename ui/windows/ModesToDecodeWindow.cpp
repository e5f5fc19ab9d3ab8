#include "ModesToDecodeWindow.h"

#include "app/App.h"
#include "receive/panel/ModesToDecodeList.h"

#include <QTreeWidget>

ModesToDecodeWindow::ModesToDecodeWindow(QWidget* parent)
    : MenuBarWindow(QStringLiteral("SSTV Modes To Detect"), QSize(372, 400), parent),
      Listbox1(makeListBox(QStringLiteral("Listbox1"), 1, false)) {
    setObjectName(QStringLiteral("ModesToDecodeWindow"));
    content()->place(Listbox1, QRect(0, 0, 372, 400),
                     Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    if (App::instance()->isDarkMode) {
        paintCellsBlack(Listbox1);
    }
}

void ModesToDecodeWindow::Event_Open() {
    App& app = *App::instance();
    receive::openModesToDecodeList(*Listbox1, app.sstvModeList(), app.settings().receive);
}

bool ModesToDecodeWindow::Event_CancelClose(bool) {
    App& app = *App::instance();
    receive::closeModesToDecodeList(*Listbox1, app.settings().receive, app.engine());
    return false;
}
