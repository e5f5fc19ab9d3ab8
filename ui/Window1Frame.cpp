// The main window as a window: its menu items and their enabling, the keys no control took, its
// frame kept in the settings, and its closing.
#include "Window1.h"
#include "common/Guard.h"
#include "common/StationSettings.h"
#include "menus/MainMenuBar.h"
#include "menus/MenuEnabling.h"

#include <QAction>
#include <QKeyEvent>
#include <QTimer>

void Window1::AddMenuHandlers() {
    MainMenuBar::Bindings bindings;
    for (MenuHandler& handler : parts_->menuHandlers()) {
        bindings.insert(handler.item, std::move(handler.run));
    }
    services_->menuBar.bindWindow(this, std::move(bindings), [this] { Event_EnableMenuItems(); });
}

void Window1::Event_EnableMenuItems() {
    menus::MainWindowMenuState state;
    state.frontTab = TabPanel1->currentIndex();
    parts_->fillMenuState(state);
    state.clipboardHasPicture = menus::clipboardHasPicture();
    menus::enableMainWindowItems(services_->menuBar, state);
}

// ---- Keys

bool Window1::event(QEvent* event) {
    // Tab moves the focus while a control has it; with none in focus it reaches the window, and
    // the editor's objects take it.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            guard::run(QStringLiteral("in the main window's KeyDown"),
                       [this] { Event_KeyDown(QStringLiteral("\t")); });
            return true;
        }
    }
    return StationWindow<QMainWindow>::event(event);
}

void Window1::keyPressEvent(QKeyEvent* event) {
    // Keys without a character (arrows, modifiers alone) carry nothing to type.
    if (event->text().isEmpty()) {
        StationWindow<QMainWindow>::keyPressEvent(event);
        return;
    }
    if (guard::run<bool>(QStringLiteral("in the main window's KeyDown"), false,
                         [&] { return Event_KeyDown(event->text()); })) {
        event->accept();
    }
}

bool Window1::Event_KeyDown(const QString& key) {
    parts_->keyNoControlTook(key);
    return true;
}

// ---- The frame, kept in the settings (and never applied)

void Window1::storeFrame() {
    // Before attach() the window has no settings to store into.
    if (!services_) {
        return;
    }
    StationSettings& settings = services_->settings;
    settings.prefsPositionMainTop = geometry().top();
    settings.prefsPositionMainLeft = geometry().left();
    settings.prefsPositionMainWidth = width();
    settings.prefsPositionMainHeight = height();
}

void Window1::Event_Moved() {
    storeFrame();
}

void Window1::Event_Resized() {
    storeFrame();
}

void Window1::moveEvent(QMoveEvent* event) {
    StationWindow<QMainWindow>::moveEvent(event);
    Event_Moved();
}

void Window1::resizeEvent(QResizeEvent* event) {
    StationWindow<QMainWindow>::resizeEvent(event);
    Event_Resized();
}

// ---- Closing

bool Window1::Event_CancelClose() {
    storeFrame();
    parts_->close();

    // A closed window polls no more while it waits for its deletion.
    Timer1->stop();
    TimerFtp->stop();
    return false;
}
