// Making a window the active one in a widget test: keys and shortcuts go to the active window, and
// the offscreen platform activates a shown window only once the event loop has run.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

namespace test_support {

// Shows, raises and activates the window and runs a few event-loop turns until it is active; whether
// it is. Tests assert on the answer (an assertion inside a helper would only leave the helper).
inline bool bringToFront(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
    for (int i = 0; i < 20 && QApplication::activeWindow() != window; ++i) {
        QCoreApplication::processEvents();
    }
    return QApplication::activeWindow() == window;
}

} // namespace test_support
