#include "common/Guard.h"

#include "common/CrashReport.h"

#include <QCoreApplication>
#include <QtDebug>
#include <exception>

namespace guard {

void run(const QString& where, const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        // The application object reports it when it is one that can; tests and tools without one
        // still see it in the log.
        if (auto* reporter = dynamic_cast<crash::FailureReporter*>(QCoreApplication::instance())) {
            reporter->reportFailure(std::current_exception(), where);
        } else {
            const crash::Failure failure = crash::describe(std::current_exception(), {where});
            qCritical("Unhandled exception %s: %s", qUtf8Printable(where), qUtf8Printable(failure.message));
        }
    }
}

} // namespace guard
