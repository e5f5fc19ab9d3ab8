// Real servers for the upload tests, all on 127.0.0.1 at ports the system chooses: the FTP and SFTP
// servers (Debian's Python packages, run with Debian's own /usr/bin/python3), a listener that
// accepts and never answers, and a port nobody listens on. Plus waiting for uploads as the upload
// timer collects them, and a capture of this process's standard error.
#pragma once

#include "net/FtpUploads.h"
#include "receive/QtPrinters.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// Files are compared whole; a difference is shown by size, not as thousands of bytes.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << bytes.size() << " bytes";
}

namespace nettest {

// Starts a test server script with Debian's own Python, its standard error going to the log file, and
// returns the port it prints on its first line.
inline quint16 startServerScript(QProcess& process, const QStringList& arguments, const QString& logFile) {
    process.setProgram(QStringLiteral("/usr/bin/python3"));
    process.setArguments(arguments);
    process.setStandardErrorFile(logFile);
    process.start();
    if (!process.waitForStarted(10000)) {
        throw std::runtime_error("the test server did not start");
    }
    QByteArray line;
    while (!line.contains('\n') && process.waitForReadyRead(30000)) {
        line += process.readAllStandardOutput();
    }
    const quint16 port = line.trimmed().toUShort();
    if (port == 0) {
        QFile log(logFile);
        throw std::runtime_error("the test server gave no port: " + (log.open(QIODevice::ReadOnly)
                                                                         ? log.readAll().toStdString()
                                                                         : std::string()));
    }
    return port;
}

// Runs the event loop (timers, queued results) until the condition holds; false at the deadline.
inline bool runUntil(const std::function<bool()>& condition, int milliseconds = 60000) {
    return test_support::spinUntil(condition, milliseconds);
}

// Closes every window and lets those that go when closed go.
inline void closeAllWindows() {
    QApplication::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline constexpr char kUser[] = "op";
inline constexpr char kPassword[] = "pw-7Hq2-secret";

// One server process with its own root folder, ended by its process id when the object goes.
class TestServer {
public:
    enum class Kind { Ftp, Sftp };

    explicit TestServer(Kind kind) {
        const QString script = QStringLiteral(STATION_TEST_DATA_DIR "/servers/") +
                               (kind == Kind::Ftp ? "ftp_server.py" : "sftp_server.py");
        port_ = startServerScript(
            process_, {script, root(), QString::fromLatin1(kUser), QString::fromLatin1(kPassword)},
            log_.filePath(QStringLiteral("server.log")));
    }
    ~TestServer() {
        process_.kill();
        process_.waitForFinished(10000);
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    quint16 port() const { return port_; }
    QString root() const { return root_.path(); }
    // The upload address setting for the server's top folder.
    QString address() const { return QStringLiteral("127.0.0.1:%1/").arg(port_); }
    QByteArray fileContent(const QString& name) const {
        QFile file(QDir(root()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList files() const { return QDir(root()).entryList(QDir::Files, QDir::Name); }
    QByteArray log() const {
        QFile file(log_.filePath(QStringLiteral("server.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir root_;
    QTemporaryDir log_;
    QProcess process_;
    quint16 port_ = 0;
};

// A TCP socket on 127.0.0.1 that listens and never answers: the system completes every connection
// in its backlog, and nothing is ever read or written.
class StallingListener {
public:
    StallingListener() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(socket_, 16) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("no loopback listener");
        }
        port_ = ntohs(address.sin_port);
    }
    ~StallingListener() { ::close(socket_); }
    StallingListener(const StallingListener&) = delete;
    StallingListener& operator=(const StallingListener&) = delete;

    quint16 port() const { return port_; }
    QString address() const { return QStringLiteral("127.0.0.1:%1/").arg(port_); }

private:
    int socket_ = -1;
    quint16 port_ = 0;
};

// A loopback port that was free a moment ago and has nobody listening: connecting is refused.
inline QString closedAddress() {
    quint16 port = 0;
    {
        StallingListener taken;
        port = taken.port();
    }
    return QStringLiteral("127.0.0.1:%1/").arg(port);
}

// Runs the upload timer's pass until no upload is left; false when one is still running at the
// deadline (which only a fault reaches).
inline bool collectAll(net::FtpUploads& uploads, std::chrono::seconds deadline = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!uploads.uploads().empty()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        uploads.collectFinished();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Waits until every listed upload has ended, without collecting any.
inline bool waitUntilAllEnded(const net::FtpUploads& uploads,
                              std::chrono::seconds deadline = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        bool all = true;
        for (const auto& upload : uploads.uploads()) {
            all = all && upload->transferEnded();
        }
        if (all) {
            return true;
        }
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A file of random bytes in the folder, large enough that libcurl reads it in many pieces.
inline QFileInfo writeRandomFile(const QString& folder, const QString& name, qsizetype size = 300000) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes) {
        byte = char(QRandomGenerator::global()->bounded(256));
    }
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size) {
        throw std::runtime_error("cannot write the test file");
    }
    return QFileInfo(file.fileName());
}

inline QByteArray fileContent(const QFileInfo& file) {
    QFile f(file.filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything written to this process's standard error (file descriptor 2) while it lives.
class StandardErrorCapture {
public:
    StandardErrorCapture() {
        if (!file_.open()) {
            throw std::runtime_error("no file for standard error");
        }
        std::fflush(stderr);
        saved_ = ::dup(2);
        ::dup2(file_.handle(), 2);
    }
    ~StandardErrorCapture() { restore(); }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    QByteArray finish() {
        restore();
        file_.seek(0);
        return file_.readAll();
    }

private:
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
        }
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

// The station's settings for uploads to an address.
inline NetSettings uploadSettings(qint64 mode, const QString& address, bool sftp = false) {
    NetSettings settings;
    settings.prefsFtpMode = mode;
    settings.prefsFtpUrl = address;
    settings.prefsFtpUsername = QString::fromLatin1(kUser);
    settings.prefsFtpPassword = QString::fromLatin1(kPassword);
    settings.prefsftpSftp = sftp;
    return settings;
}

// Every text the uploads sent to the status line, in order.
struct StatusLine {
    explicit StatusLine(net::FtpUploads& uploads) {
        QObject::connect(&uploads, &net::FtpUploads::statusChanged, &uploads,
                         [this](const QString& text) { texts << text; });
    }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
    QStringList texts;
};

} // namespace nettest
