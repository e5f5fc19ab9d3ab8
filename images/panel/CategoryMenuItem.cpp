/*
 * A menu action that carries a category's text, tag and shortcut digit and, when triggered,
 * resolves the tag to a folder and hands it to the main window's gallery commands. The trigger
 * runs inside a guard labelled with the entry's text.
 */
#include "images/panel/CategoryMenuItem.h"

#include "common/Guard.h"
#include "images/panel/GalleryCommands.h"
#include "images/panel/GalleryNeighbours.h"

#include <QMenu>

namespace images {

CategoryMenuItem::CategoryMenuItem(const CategoryMenuEntry& entry, GalleryNeighbours& neighbours, QObject* parent)
    : QAction(parent), text_(entry.text), tag_(entry.tag), shortcut_(entry.shortcut), neighbours_(neighbours) {
    // A folder's name is shown as it is: "&" marks no access letter here.
    setText(QString(entry.text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // Digit 3 gives Ctrl+3, as the digit keys follow Key_0 in order; -1 sets no shortcut.
    if (entry.shortcut >= 0) {
        setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + entry.shortcut)));
    }
    connect(this, &QAction::triggered, this, [this] {
        guard::run(QStringLiteral("in the category entry ") + text_, [this] { Event_Action(); });
    });
}

CategoryMenuEntry CategoryMenuItem::entry() const {
    return CategoryMenuEntry{text_, tag_, shortcut_};
}

bool CategoryMenuItem::Event_Action() {
    const std::optional<QFileInfo> folder = categoryTagFolder(tag_);
    if (!folder) {
        return true;
    }
    // Asked for only once the folder is known, because this call can open a closed main window.
    GalleryCommands* main = neighbours_.mainWindowGallery();
    if (main == nullptr) {
        return true; // the program quits
    }
    main->showCategory(*folder);
    return false;
}

CategoryMenuItem* CategoryMenuItem::copyInto(QMenu& menu) const {
    auto* copy = new CategoryMenuItem(entry(), neighbours_, &menu); // owned by the menu
    menu.addAction(copy);
    return copy;
}

} // namespace images
