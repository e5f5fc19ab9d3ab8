// Making a window the active one in a widget test: keys and shortcuts go to the active window, and
// the offscreen platform activates a shown window only once the event loop has run.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace test_support {

// Shows, raises and activates the window and waits (a few event-loop turns) until it is active.
inline void makeFrontmost(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
    for (int i = 0; i < 20 && QApplication::activeWindow() != window; ++i) {
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(QApplication::activeWindow(), window);
}

} // namespace test_support
