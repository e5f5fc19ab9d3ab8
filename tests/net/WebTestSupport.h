// The scripted web server of the image-host and version-check tests (Debian's /usr/bin/python3 with
// http.server and ssl, on 127.0.0.1 at a port the system chooses), the self-signed certificate for
// 127.0.0.1 that its HTTPS side presents, and a stand-in for the ping program.
#pragma once

#include "NetTestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>
#include <utility>
#include <vector>

namespace webtest {

// A certificate and key for the IP address 127.0.0.1, made once per test process by the openssl
// program, valid for a day.
struct Certificate {
    QString certificateFile;
    QString keyFile;
};

inline const Certificate& loopbackCertificate() {
    static QTemporaryDir folder;
    static const Certificate made = [] {
        Certificate c{folder.filePath("cert.pem"), folder.filePath("key.pem")};
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start("openssl",
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                       "-keyout", c.keyFile, "-out", c.certificateFile});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
            throw std::runtime_error("openssl made no certificate: " + openssl.readAll().toStdString());
        }
        return c;
    }();
    return made;
}

// One request as the server saw it.
struct Request {
    QString requestLine;
    std::vector<std::pair<QString, QString>> headers; // in the order they came
    QByteArray body;

    QStringList header(const QString& name) const {
        QStringList values;
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) {
                values << value;
            }
        }
        return values;
    }
};

// The server's answer to every following request.
struct Reply {
    enum class Mode { Normal, Cut, Silent };
    int status = 200;
    QString body;
    QString contentType = QStringLiteral("text/plain");
    Mode mode = Mode::Normal;
};

class WebServer {
public:
    enum class Kind { Http, Https };

    explicit WebServer(Kind kind) {
        QStringList arguments{QStringLiteral(STATION_TEST_DATA_DIR "/servers/web_server.py"), folder_.path()};
        if (kind == Kind::Https) {
            arguments << loopbackCertificate().certificateFile << loopbackCertificate().keyFile;
        }
        port_ = nettest::startServerScript(process_, arguments, log_.filePath(QStringLiteral("server.log")));
    }
    ~WebServer() {
        process_.kill();
        process_.waitForFinished(10000);
    }
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // host:port, as the program's destinations take it.
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

    void setReply(const Reply& reply) {
        static const char* const modes[] = {"normal", "cut", "silent"};
        const QJsonObject script{{"status", reply.status},
                                 {"body", reply.body},
                                 {"content_type", reply.contentType},
                                 {"mode", modes[int(reply.mode)]}};
        QFile file(folder_.filePath(QStringLiteral("reply.json")));
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(script).toJson()) < 0) {
            throw std::runtime_error("cannot write the reply script");
        }
    }

    std::vector<Request> requests() const {
        std::vector<Request> all;
        QFile file(folder_.filePath(QStringLiteral("requests.jsonl")));
        if (!file.open(QIODevice::ReadOnly)) {
            return all;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.trimmed().isEmpty()) {
                continue;
            }
            const QJsonObject record = QJsonDocument::fromJson(line).object();
            Request request;
            request.requestLine = record.value("request_line").toString();
            for (const QJsonValue& header : record.value("headers").toArray()) {
                request.headers.emplace_back(header.toArray().at(0).toString(),
                                             header.toArray().at(1).toString());
            }
            request.body = QByteArray::fromBase64(record.value("body").toString().toLatin1());
            all.push_back(std::move(request));
        }
        return all;
    }

private:
    QTemporaryDir folder_;
    QTemporaryDir log_;
    QProcess process_;
    quint16 port_ = 0;
};

// A stand-in for the ping program: a script that appends its arguments as one line to a file and
// exits with the given status.
class PingStandIn {
public:
    explicit PingStandIn(int exitStatus) {
        QFile script(program());
        if (!script.open(QIODevice::WriteOnly) ||
            script.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\nexit %2\n")
                             .arg(folder_.filePath("calls"))
                             .arg(exitStatus)
                             .toUtf8()) < 0) {
            throw std::runtime_error("cannot write the ping stand-in");
        }
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString program() const { return folder_.filePath("ping"); }
    // Each run's arguments.
    QStringList calls() const {
        QFile file(folder_.filePath("calls"));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir folder_;
};

} // namespace webtest
