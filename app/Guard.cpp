/*
 * Runs a handler and hands whatever it throws, with the place it ran, to the application object,
 * or to the log while there is none.
 */
#include "app/Guard.h"

#include "app/App.h"
#include "app/core/CrashReport.h"

#include <QtDebug>
#include <exception>

namespace guard {

void run(const QString& where, const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        if (App* app = App::instance()) {
            app->reportFailure(std::current_exception(), where);
        } else {
            const crash::Failure failure = crash::describe(std::current_exception(), {where});
            qCritical("Unhandled exception %s: %s", qUtf8Printable(where), qUtf8Printable(failure.message));
        }
    }
}

} // namespace guard
