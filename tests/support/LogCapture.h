// Collects the lines Qt's logging writes while it lives, each as "category: message", instead of
// letting them reach the console.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace test_support {

class LogCapture {
public:
    LogCapture() {
        lines().clear();
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QStringList& lines() {
        static QStringList captured;
        return captured;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message) {
        lines() << QString::fromLatin1(context.category) + QStringLiteral(": ") + message;
    }
    QtMessageHandler previous_;
};

} // namespace test_support
