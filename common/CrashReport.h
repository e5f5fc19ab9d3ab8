// The crash report: what an unhandled failure was, as text and as a mail.
#pragma once

#include <QString>
#include <QStringList>
#include <exception>

namespace crash {

// An exception that no handler caught.
struct Failure {
    qint64 errorNumber = 0; // the system error code where there is one
    QString message;        // the exception's type and text
    QStringList stack;      // where it surfaced, innermost first
};

// Who shows an unhandled failure to the user: the station's application object. Qt's entry points
// reach it through guard::run without knowing the application's class.
class FailureReporter {
public:
    virtual ~FailureReporter() = default;
    virtual void reportFailure(std::exception_ptr error, const QString& where) = 0;

protected:
    FailureReporter() = default;
    FailureReporter(const FailureReporter&) = default;
    FailureReporter& operator=(const FailureReporter&) = default;
};

// Describes the exception held by error; stack is stored as given.
Failure describe(std::exception_ptr error, QStringList stack);

// The calling thread's call stack, without the innermost skipFrames frames.
QStringList currentStack(int skipFrames);

// The report: version, system, the exception, then one line per stack entry.
QString reportText(const QString& version, const QString& osInfo, const Failure& failure);

// A mailto link to address whose subject and body are percent-encoded, so
// that "&", "?", blanks and line ends in them reach the mail program intact.
QString mailLink(const QString& address, const QString& subject, const QString& body);

} // namespace crash
