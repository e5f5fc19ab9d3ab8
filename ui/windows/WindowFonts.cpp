#include "WindowFonts.h"

#include "app/App.h"
#include "app/Station.h"
#include "common/Guard.h"
#include "editor/panel/EditorPanel.h"
#include "editor/panel/FontWindowList.h"
#include "ui/Window1.h"

#include <QPushButton>
#include <QTreeWidget>

WindowFonts::WindowFonts(QWidget* parent)
    : MenuBarWindow(QStringLiteral("Fonts Available For Use"), QSize(416, 400), parent),
      Listbox1(makeListBox(QStringLiteral("Listbox1"), 1, false)),
      PushButtonCheckAll(new QPushButton(QStringLiteral("Check All"))),
      PushButtonUnCheckAll(new QPushButton(QStringLiteral("Uncheck All"))) {
    setObjectName(QStringLiteral("WindowFonts"));
    content()->place(Listbox1, QRect(0, 52, 416, 348),
                     Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    PushButtonCheckAll->setObjectName(QStringLiteral("PushButtonCheckAll"));
    content()->place(PushButtonCheckAll, QRect(20, 20, 120, 20), Qt::LeftEdge | Qt::TopEdge);
    PushButtonUnCheckAll->setObjectName(QStringLiteral("PushButtonUnCheckAll"));
    content()->place(PushButtonUnCheckAll, QRect(276, 20, 120, 20), Qt::TopEdge | Qt::RightEdge);
    if (App::instance()->isDarkMode) {
        paintCellsBlack(Listbox1);
    }
    connect(PushButtonCheckAll, &QPushButton::clicked, this, [this] {
        guard::run(QStringLiteral("in WindowFonts::PushButtonCheckAll_Action"),
                   [this] { PushButtonCheckAll_Action(); });
    });
    connect(PushButtonUnCheckAll, &QPushButton::clicked, this, [this] {
        guard::run(QStringLiteral("in WindowFonts::PushButtonUnCheckAll_Action"),
                   [this] { PushButtonUnCheckAll_Action(); });
    });
}

void WindowFonts::Event_Open() {
    editor::openFontWindowList(*Listbox1, App::instance()->settings().editor);
}

void WindowFonts::PushButtonCheckAll_Action() {
    editor::checkAllFontRows(*Listbox1, true);
}

void WindowFonts::PushButtonUnCheckAll_Action() {
    editor::checkAllFontRows(*Listbox1, false);
}

bool WindowFonts::Event_CancelClose(bool) {
    editor::closeFontWindowList(*Listbox1, App::instance()->settings().editor);
    // The font menu follows at once, keeping its font while that is still allowed.
    if (Window1* main = App::instance()->mainWindow()) {
        main->station().editor().SetFontsMenu();
    }
    return false;
}
