/*
 * Builds one set of menus from the specification table, shows it in the bar of each attached
 * window and sends a chosen item to its handler by name. build() fills the name lookups that the
 * other methods rely on. A choice passes from Qt's signal through onTriggered() to choose(), which
 * tries the front window's bindings, then the application's, then the built-in quit and text
 * editing. Enabling is worked out afresh when a menu opens or a Control shortcut is pressed, so
 * bindings may be added or replaced at any time after construction.
 */
#include "MainMenuBar.h"

#include "TextEditing.h"
#include "common/Guard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>

using menus::ItemKind;

MainMenuBar::MainMenuBar(QObject* parent) : QObject(parent) {
    build();
    // A menu shortcut acts only after the enabling has run for it: Qt asks the focused control
    // whether it takes the key (ShortcutOverride) before it looks the shortcut up.
    qApp->installEventFilter(this);
}

// qApp is null once the application object is gone, and then there is no filter left to remove.
MainMenuBar::~MainMenuBar() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

void MainMenuBar::build() {
    for (const menus::MenuSpec& spec : menus::mainMenus()) {
        auto menu = std::make_unique<QMenu>(spec.caption);
        menu->setObjectName(spec.name);
        menu->menuAction()->setObjectName(spec.name);
        // The menu's own action goes into items_ but not into specs_ or order_: item() finds it,
        // while choose() rejects its name and the enabling step passes it by.
        items_.insert(spec.name, menu->menuAction());
        connect(menu.get(), &QMenu::aboutToShow, this, [this] {
            guard::run(QStringLiteral("while enabling the menu items"), [this] { enableMenuItems(); });
        });

        for (const menus::MenuItemSpec& itemSpec : spec.items) {
            QAction* action = nullptr;
            if (itemSpec.kind == ItemKind::Separator) {
                action = menu->addSeparator();
            } else if (itemSpec.kind == ItemKind::Submenu) {
                // One pointer serves the enabling of submenus, so the table can hold only one; a
                // second would take the first one's place here.
                categoryMenu_ = menu->addMenu(itemSpec.caption);
                categoryMenu_->setObjectName(itemSpec.name);
                action = categoryMenu_->menuAction();
            } else {
                action = menu->addAction(itemSpec.caption);
                action->setShortcut(menus::keySequenceFor(itemSpec.shortcut));
                // Every window's bar shows the same item; its shortcut works in whichever of the
                // program's windows is in front.
                action->setShortcutContext(Qt::ApplicationShortcut);
                action->setCheckable(itemSpec.showsCheckMark); // and no mark until one is set
                // NoRole keeps Qt on macOS from guessing a role from the caption and moving the
                // item into the application menu.
                action->setMenuRole(itemSpec.kind == ItemKind::Quit    ? QAction::QuitRole
                                    : itemSpec.kind == ItemKind::About ? QAction::AboutRole
                                                                       : QAction::NoRole);
                connect(action, &QAction::triggered, this, [this, action] {
                    guard::run(QStringLiteral("in the menu item ") + action->objectName(),
                               [this, action] { onTriggered(action); });
                });
            }
            action->setObjectName(itemSpec.name);
            // Names must be unique across the whole table, because these lookups are keyed by name
            // alone.
            items_.insert(itemSpec.name, action);
            specs_.insert(itemSpec.name, itemSpec);
            order_.append(itemSpec.name);
        }
        // Moving the pointer leaves the QMenu at its address, so the connections and categoryMenu_
        // stay valid.
        menus_.push_back(std::move(menu));
    }
}

QAction* MainMenuBar::item(const QString& name) const {
    return items_.value(name, nullptr);
}

// Searches the top-level menus only; the submenu's name gives null.
QMenu* MainMenuBar::menu(const QString& name) const {
    for (const auto& m : menus_) {
        if (m->objectName() == name) {
            return m.get();
        }
    }
    return nullptr;
}

QMenuBar* MainMenuBar::attachTo(QMainWindow* window) {
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MainMenuBar"));
    for (const auto& m : menus_) {
        // QMenuBar does not take ownership of an added menu, which lets menus_ keep owning it
        // while several bars show it.
        bar->addMenu(m.get());
    }
    window->setMenuBar(bar);
    return bar;
}

void MainMenuBar::bindApplication(Bindings bindings) {
    application_ = std::move(bindings);
}

void MainMenuBar::bindWindow(QWidget* window, Bindings bindings, EnableMenuItems enableMenuItems) {
    windows_[window] = WindowBindings{std::move(bindings), std::move(enableMenuItems)};
    // Without this, a later window created at the same address would inherit the dead window's
    // handlers. The pointer serves only as a key, since the widget is already partly destroyed
    // when the signal arrives.
    connect(window, &QObject::destroyed, this, [this, window] { windows_.erase(window); });
}

bool MainMenuBar::hasBinding(const QWidget* window, const QString& name) const {
    const WindowBindings* bound = bindingsOf(window);
    return bound != nullptr && bound->handlers.contains(name);
}

const MainMenuBar::WindowBindings* MainMenuBar::bindingsOf(const QWidget* window) const {
    const auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : &found->second;
}

QWidget* MainMenuBar::frontmostWindow() {
    // Null when none of the program's windows is active. A dialog in front counts as the active
    // window, so the main window's bindings do not apply while it is there.
    return QApplication::activeWindow();
}

void MainMenuBar::onTriggered(QAction* action) {
    const QString name = action->objectName();
    if (action->isCheckable()) {
        // A check mark is the handler's to set: undo Qt's own toggle before the handler runs.
        const QSignalBlocker quiet(action);
        // With the mark off, a click makes Qt turn it on and this turns it off again, so the
        // handler sees the state from before the click. The blocker ends with this block, so
        // changes the handler makes do signal.
        action->setChecked(!action->isChecked());
    }
    choose(name);
}

bool MainMenuBar::choose(const QString& name) {
    const auto spec = specs_.constFind(name);
    if (spec == specs_.constEnd()) {
        return false;
    }
    // Copies: a handler may close its window, which drops that window's bindings.
    if (const WindowBindings* bound = bindingsOf(frontmostWindow())) {
        // The front window's handler wins over the application's, and its result is final:
        // returning false does not pass the choice on.
        if (const Handler handler = bound->handlers.value(name)) {
            return handler(0);
        }
    }
    if (const Handler handler = application_.value(name)) {
        return handler(0);
    }
    // Reached only when no binding took the name; the item counts as handled even if quit_ is not
    // set.
    if (spec->kind == ItemKind::Quit) {
        if (quit_) {
            quit_();
        }
        return true;
    }
    if (menus::isTextEditing(spec->kind)) {
        menus::runTextItem(spec->kind, QApplication::focusWidget());
        return true;
    }
    return false;
}

void MainMenuBar::enableMenuItems() {
    QWidget* front = frontmostWindow();
    const WindowBindings* bound = bindingsOf(front);
    for (const QString& name : order_) {
        const menus::MenuItemSpec& spec = specs_[name];
        QAction* action = items_[name];
        switch (spec.kind) {
        case ItemKind::Separator:
            break;
        case ItemKind::Quit:
            action->setEnabled(true);
            break;
        case ItemKind::Submenu:
            // An empty submenu is greyed out.
            action->setEnabled(!categoryMenu_->actions().isEmpty());
            break;
        case ItemKind::Plain:
        case ItemKind::About:
            action->setEnabled((bound != nullptr && bound->handlers.contains(name)) ||
                               application_.contains(name));
            break;
        case ItemKind::TextUndo:
        case ItemKind::TextCopy:
        case ItemKind::TextPaste:
        case ItemKind::TextDelete:
        case ItemKind::TextSelectAll:
            action->setEnabled(menus::textItemEnabled(spec.kind, QApplication::focusWidget()));
            break;
        }
    }
    // Runs after the general rules, so the front window has the last word on its items.
    if (bound != nullptr && bound->enableMenuItems) {
        const EnableMenuItems step = bound->enableMenuItems; // the step may change the bindings
        step();
    }
}

bool MainMenuBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Every menu shortcut holds the Control (Command) key.
        if (key->modifiers() & Qt::ControlModifier) {
            enableMenuItems();
        }
    }
    // The event is never consumed here; the focused control still gets to claim the key.
    return QObject::eventFilter(watched, event);
}
