/*
 * Shows the fonts as check-box rows and leaves the list's contents to the editor's functions:
 * filled on opening, ticked or cleared as a whole by the two buttons, read back on closing. The
 * buttons' handlers pass on the list alone, without settings_, which only opening and closing hand
 * over.
 */
#include "WindowFonts.h"

#include "common/Guard.h"
#include "editor/panel/FontWindowList.h"

#include <QPushButton>
#include <QTreeWidget>

WindowFonts::WindowFonts(MainMenuBar& menuBar, bool darkMode, EditorSettings& settings,
                         std::function<void()> fontsChanged, QWidget* parent)
    : MenuBarWindow(QStringLiteral("Fonts Available For Use"), QSize(416, 400), menuBar, parent),
      Listbox1(makeListBox(QStringLiteral("Listbox1"), 1, false)),
      PushButtonCheckAll(new QPushButton(QStringLiteral("Check All"))),
      PushButtonUnCheckAll(new QPushButton(QStringLiteral("Uncheck All"))), settings_(settings),
      fontsChanged_(std::move(fontsChanged)) {
    setObjectName(QStringLiteral("WindowFonts"));
    // The list starts below the buttons and ends at the content's bottom edge: 52 + 348 = 400.
    content()->place(Listbox1, QRect(0, 52, 416, 348),
                     Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    PushButtonCheckAll->setObjectName(QStringLiteral("PushButtonCheckAll"));
    content()->place(PushButtonCheckAll, QRect(20, 20, 120, 20), Qt::LeftEdge | Qt::TopEdge);
    PushButtonUnCheckAll->setObjectName(QStringLiteral("PushButtonUnCheckAll"));
    // Held to the right edge, the button keeps its margin of 416 - 276 - 120 = 20 when the window
    // is widened.
    content()->place(PushButtonUnCheckAll, QRect(276, 20, 120, 20), Qt::TopEdge | Qt::RightEdge);
    if (darkMode) {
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
    editor::openFontWindowList(*Listbox1, settings_);
}

void WindowFonts::PushButtonCheckAll_Action() {
    editor::checkAllFontRows(*Listbox1, true);
}

void WindowFonts::PushButtonUnCheckAll_Action() {
    editor::checkAllFontRows(*Listbox1, false);
}

bool WindowFonts::Event_CancelClose() {
    // Storing comes first: the other way round, fontsChanged_ would rebuild the menu from the
    // previous choice. fontsChanged_ must hold a callable, as it is called without a test.
    editor::closeFontWindowList(*Listbox1, settings_);
    fontsChanged_();
    return false;
}
