/*
 * Connects a list box to receive's functions for filling and storing the modes to detect. Opening
 * fills the list from the settings, and closing passes it back to the settings and the engine. The
 * settings are held by reference and must outlive the window.
 */
#include "ModesToDecodeWindow.h"

#include "receive/panel/ModesToDecodeList.h"

#include <QTreeWidget>

ModesToDecodeWindow::ModesToDecodeWindow(MainMenuBar& menuBar, bool darkMode,
                                         std::function<QList<engine::SstvModeClass>()> modeList,
                                         std::function<engine::SstvEngineApi&()> engine, ReceiveSettings& settings,
                                         QWidget* parent)
    : MenuBarWindow(QStringLiteral("SSTV Modes To Detect"), QSize(372, 400), menuBar, parent),
      Listbox1(makeListBox(QStringLiteral("Listbox1"), 1, false)), modeList_(std::move(modeList)),
      engine_(std::move(engine)), settings_(settings) {
    setObjectName(QStringLiteral("ModesToDecodeWindow"));
    content()->place(Listbox1, QRect(0, 0, 372, 400),
                     Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    if (darkMode) {
        paintCellsBlack(Listbox1);
    }
}

void ModesToDecodeWindow::Event_Open() {
    // The mode list is fetched at each opening, not at construction, so it reflects the modes at
    // that moment.
    receive::openModesToDecodeList(*Listbox1, modeList_(), settings_);
}

bool ModesToDecodeWindow::Event_CancelClose() {
    // engine_() is likewise called only now, so the choice goes to the engine in use at closing.
    receive::closeModesToDecodeList(*Listbox1, settings_, engine_());
    return false;
}
