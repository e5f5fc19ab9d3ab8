// What every window of the station adds to its Qt window: the Open event, run once by whoever
// makes the window, before it is shown; the closing steps (CancelClose), which may store what the
// window keeps and never refuse the close; and whether the window has been closed, which a closed
// window that still waits for its deferred deletion answers with true.
#pragma once

#include "common/Guard.h"

#include <QCloseEvent>
#include <QShowEvent>

template <class QtWindow> class StationWindow : public QtWindow {
public:
    using QtWindow::QtWindow;

    // The window's opening; raised once per window object by the code that makes it.
    virtual void Event_Open() {}

    // Shown once, no longer visible: closed (also a dialog that went by Escape).
    bool isClosed() const { return shown_ && !this->isVisible(); }

protected:
    // The closing steps, the same whether the window alone closes or the program quits. True would
    // keep the window open; no window of the station refuses to close.
    virtual bool Event_CancelClose() { return false; }
    void showEvent(QShowEvent* event) override {
        shown_ = true;
        QtWindow::showEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        const bool cancel = guard::run<bool>(QStringLiteral("while closing ") + this->objectName(), false,
                                             [this] { return Event_CancelClose(); });
        if (cancel) {
            event->ignore();
            return;
        }
        QtWindow::closeEvent(event);
    }

private:
    bool shown_ = false;
};
