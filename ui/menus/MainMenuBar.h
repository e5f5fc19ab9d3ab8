// The station's one menu bar: File, Edit and Windows.
//
// One set of menus and items serves the whole program; every window that carries the menu bar
// shows these same menus on a bar of its own. Handlers are bound to items by item name: each
// window that serves items binds its handlers when it is made, the application once at start-up.
// A chosen item runs the frontmost window's handler for that name, else the application's; Quit
// and the text-editing items are served by the menu bar itself. Before a menu opens and before a
// menu shortcut acts, every item is enabled exactly when a handler is reachable from the
// frontmost window (the text items when the focused text field allows them), and then that
// window's own enabling step adjusts single items.
#pragma once

#include "MenuItems.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

class MainMenuBar : public QObject {
    Q_OBJECT
public:
    // A handler gets the item's index (0 for every item of the station) and returns true when it
    // handled the item.
    using Handler = std::function<bool(qint64 index)>;
    using Bindings = QHash<QString, Handler>;
    using EnableMenuItems = std::function<void()>;

    explicit MainMenuBar(QObject* parent = nullptr);
    ~MainMenuBar() override;

    // An item by name (a menu's own item by the menu's name: "FileMenu"), or nullptr.
    QAction* item(const QString& name) const;
    // A top menu by name: "FileMenu", "EditMenu", "WindowsMenu"; nullptr for any other name.
    QMenu* menu(const QString& name) const;
    // The submenu of "Set Gallery Category", which the gallery categories fill.
    QMenu* categoryMenu() const { return categoryMenu_; }

    // Gives the window a menu bar of its own that carries the three menus.
    QMenuBar* attachTo(QMainWindow* window);

    void bindApplication(Bindings bindings);
    // The window's bindings live as long as the window.
    void bindWindow(QWidget* window, Bindings bindings, EnableMenuItems enableMenuItems = {});
    bool hasBinding(const QWidget* window, const QString& name) const;

    // What Quit does; set by the application.
    void setQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }

    // The window whose bindings come first: the active window (nullptr when none is active).
    static QWidget* frontmostWindow();

    // Chooses the item as the user does from the menu (also a disabled one): the frontmost
    // window's handler, else the application's, else the menu bar's own service. False when
    // nothing took it.
    bool choose(const QString& name);

    // Sets every item's enabled state for the frontmost window, then runs that window's
    // enabling step.
    void enableMenuItems();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct WindowBindings {
        Bindings handlers;
        EnableMenuItems enableMenuItems;
    };

    void build();
    void onTriggered(QAction* action);
    const WindowBindings* bindingsOf(const QWidget* window) const;

    std::vector<std::unique_ptr<QMenu>> menus_;
    QMenu* categoryMenu_ = nullptr;
    QHash<QString, QAction*> items_;
    QHash<QString, menus::MenuItemSpec> specs_;
    QList<QString> order_;
    Bindings application_;
    std::map<const QWidget*, WindowBindings> windows_;
    std::function<void()> quit_;
};
