// Where Qt calls into the program's code (a control's event, the tooltip filter, a menu item, a
// timer, a socket, a window's button), an exception must not travel back into Qt's dispatch, which
// cannot carry it: each such entry runs its handler through this guard, which hands any exception
// to the crash report and returns as if the handler had ended.
#pragma once

#include <QString>
#include <functional>

namespace guard {

// Runs the handler; an exception it throws goes to the crash report, with `where` saying what was
// running. Without an application object that reports failures it goes to the log.
void run(const QString& where, const std::function<void()>& handler);

// The same for a handler with a result; `failed` is the result when it threw.
template <class R> R run(const QString& where, R failed, const std::function<R()>& handler) {
    R result = failed;
    run(where, [&] { result = handler(); });
    return result;
}

} // namespace guard
