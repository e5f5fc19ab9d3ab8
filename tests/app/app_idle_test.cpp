// The idle inhibit over D-Bus, against stand-ins for logind and the
// screensaver on a private message bus started by the test.
#include "app/IdleInhibitor.h"
#include "support/TestCommandLine.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Tests IdleInhibitor::begin twice: on two unconnected buses, and against fake D-Bus services on a
// bus daemon that the test launches itself. The fakes run in a second thread and log their calls
// into one mutex-guarded list, which the test thread reads once begin has returned. So the fakes
// must be moved to their running thread and registered on the bus before the client asks for
// anything. Teardown goes the other way: unregister, disconnect, then stop the thread.
struct Recorded {
    QMutex lock;
    QStringList calls;
    void add(const QString& call) {
        QMutexLocker locked(&lock);
        calls << call;
    }
    QStringList all() {
        // The copy is taken under the lock, so the caller can compare it without holding anything.
        QMutexLocker locked(&lock);
        return calls;
    }
};

class FakeLogin : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    explicit FakeLogin(Recorded& recorded) : recorded_(recorded) {}
public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        recorded_.add(QStringLiteral("login1 %1|%2|%3|%4").arg(what, who, why, mode));
        int ends[2];
        // A failed pipe answers with a default-constructed descriptor, which is invalid.
        if (::pipe(ends) != 0)
            return {};
        // The duplicate stays open when both pipe ends are closed below, so the reply still
        // carries a usable descriptor.
        QDBusUnixFileDescriptor lock(ends[0]); // duplicates the descriptor
        ::close(ends[0]);
        ::close(ends[1]);
        return lock;
    }

private:
    Recorded& recorded_;
};

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit FakeScreenSaver(Recorded& recorded) : recorded_(recorded) {}
public slots:
    uint Inhibit(const QString& who, const QString& why) {
        recorded_.add(QStringLiteral("screensaver %1|%2").arg(who, why));
        return 7;
    }

private:
    Recorded& recorded_;
};

// A private session bus for the test's lifetime.
class PrivateBus {
public:
    // Leaves the address empty when the daemon is not installed or prints nothing within five
    // seconds; the test takes an empty address as its cue to skip.
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty())
            return;
        // Without forking, the daemon stays the direct child of process_, so the destructor's
        // terminate reaches it.
        process_.start(daemon, {"--session", "--nofork", "--print-address=1",
                                "--address=unix:path=" + dir_.filePath("bus")});
        if (!process_.waitForReadyRead(5000))
            return;
        address_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~PrivateBus() {
        // Waiting here lets the daemon exit before dir_, which holds its socket, is removed with
        // the other members.
        process_.terminate();
        process_.waitForFinished(5000);
    }
    QString address() const { return address_; }

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString address_;
};

using test_support::argc;
using test_support::argv;

} // namespace

TEST(IdleInhibitor, WithoutABusNothingHappens) {
    QCoreApplication app(argc(), argv());
    // A connection built from a name that was never connected is a disconnected one, so this test
    // needs no daemon.
    const auto inhibitor = IdleInhibitor::begin("Sync running", QDBusConnection("no system bus"),
                                                QDBusConnection("no session bus"));
    ASSERT_NE(inhibitor, nullptr);
    EXPECT_FALSE(inhibitor->active());
}

TEST(IdleInhibitor, AsksLogindForAnIdleBlockAndTheScreenSaverForAnInhibit) {
    QCoreApplication app(argc(), argv());
    PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";

    // The services answer from their own thread while the inhibitor waits.
    Recorded recorded;
    QThread serviceThread;
    FakeLogin login(recorded);
    FakeScreenSaver screenSaver(recorded);
    // Qt runs an exported slot in the thread its object belongs to; the test thread runs no event
    // loop here and could not answer.
    login.moveToThread(&serviceThread);
    screenSaver.moveToThread(&serviceThread);
    serviceThread.start();

    QDBusConnection services = QDBusConnection::connectToBus(bus.address(), "services");
    ASSERT_TRUE(services.isConnected());
    ASSERT_TRUE(services.registerService("org.freedesktop.login1"));
    ASSERT_TRUE(services.registerService("org.freedesktop.ScreenSaver"));
    ASSERT_TRUE(services.registerObject("/org/freedesktop/login1", &login, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(services.registerObject("/org/freedesktop/ScreenSaver", &screenSaver,
                                        QDBusConnection::ExportAllSlots));

    QDBusConnection client = QDBusConnection::connectToBus(bus.address(), "client");
    const auto inhibitor = IdleInhibitor::begin("Sync running", client, client);
    EXPECT_TRUE(inhibitor->active());
    EXPECT_EQ(recorded.all(), (QStringList{"login1 idle|Velmora SSTV|Sync running|block",
                                           "screensaver Velmora SSTV|Sync running"}));

    services.unregisterObject("/org/freedesktop/login1");
    services.unregisterObject("/org/freedesktop/ScreenSaver");
    QDBusConnection::disconnectFromBus("services");
    QDBusConnection::disconnectFromBus("client");
    serviceThread.quit();
    // The thread must have ended before the scope does: the fakes go first, and destroying a
    // QThread that still runs is fatal.
    serviceThread.wait();
}

#include "app_idle_test.moc"

