/*
 * Makes up to two independent D-Bus requests and keeps what each service grants in the object
 * returned. A bus that is not connected or an error reply leaves that member unset and does not
 * stop the other request. The caller gets an object either way and asks active() whether anything
 * was granted.
 */
#include "app/IdleInhibitor.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace {

constexpr char kWho[] = "Velmora SSTV";
// A bus that is there but does not answer must not hold up the start.
constexpr int kReplyTimeoutMs = 2000;

QDBusMessage call(QDBusConnection& bus, const QDBusMessage& message) {
    // Blocks the calling thread; with both buses silent the two calls can take about four seconds
    // together.
    return bus.call(message, QDBus::Block, kReplyTimeoutMs);
}

} // namespace

std::unique_ptr<IdleInhibitor> IdleInhibitor::begin(const QString& reason) {
    return begin(reason, QDBusConnection::systemBus(), QDBusConnection::sessionBus());
}

std::unique_ptr<IdleInhibitor> IdleInhibitor::begin(const QString& reason, QDBusConnection systemBus,
                                                    QDBusConnection sessionBus) {
    auto inhibitor = std::make_unique<IdleInhibitor>();

    if (systemBus.isConnected()) {
        QDBusMessage inhibit = QDBusMessage::createMethodCall(
            "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit");
        inhibit << QStringLiteral("idle") << QString(kWho) << reason << QStringLiteral("block");
        const QDBusReply<QDBusUnixFileDescriptor> reply = call(systemBus, inhibit);
        // The stored copy keeps the descriptor open after the reply is gone, and the lock with it.
        if (reply.isValid())
            inhibitor->loginLock_ = reply.value();
    }

    if (sessionBus.isConnected()) {
        QDBusMessage inhibit =
            QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                           "org.freedesktop.ScreenSaver", "Inhibit");
        inhibit << QString(kWho) << reason;
        const QDBusReply<uint> reply = call(sessionBus, inhibit);
        if (reply.isValid())
            inhibitor->screenSaverCookie_ = reply.value();
    }

    return inhibitor;
}
