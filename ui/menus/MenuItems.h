// The menus of the station's one menu bar as data: File, Edit and Windows, each item with its
// name (what handlers are bound to and code finds it by), caption, stored shortcut text and kind.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringView>

namespace menus {

enum class ItemKind {
    Plain,     // runs the handler bound to its name
    Separator, // "-"
    Quit,      // quits the application
    About,     // the about box; the application menu's first item on macOS
    Submenu,   // holds a submenu whose entries carry their own actions
    // Text editing on the focused text field.
    TextUndo,
    TextCopy,
    TextPaste,
    TextDelete,
    TextSelectAll,
};

struct MenuItemSpec {
    QString name;
    QString caption;  // "&" marks the access letter
    QString shortcut; // as stored: "Cmd+Shift+O", "Cmd+ESC"; empty for none
    ItemKind kind = ItemKind::Plain;
    bool withIndex = false; // the handler receives the item's index (always 0)
    bool showsCheckMark = false;
};

struct MenuSpec {
    QString name;
    QString caption;
    QList<MenuItemSpec> items;
};

// The three menus in bar order, each item in menu order.
const QList<MenuSpec>& mainMenus();

// The key chord of a stored shortcut text. The station's shortcuts are written as on a Mac:
// "Cmd" is the Control key here and "Option" the Alt key; "ESC" is Escape. A text whose key part
// names no single key ("Cmd+SstvStartTransmit") gives no chord.
QKeySequence keySequenceFor(QStringView shortcut);

bool isTextEditing(ItemKind kind);

} // namespace menus
