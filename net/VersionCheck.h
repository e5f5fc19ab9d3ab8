// The latest-version check, once per launch: is the internet reachable (one ping), then one plain
// HTTP GET that tells the version server which program, version and system ask, and, when the reply
// names a newer version, the question whether to open the download page, wait or skip that version.
//
// Nothing of it holds up the program: the ping and the GET run in the background and the reply is
// handled on the main thread when it comes. Nobody keeps the check: its parent owns it (so it goes
// at the latest with the application), and it deletes itself once it has ended, whichever way.
// Whatever goes wrong (no version server built in, no reachable internet, no reply, an HTTP error, a
// reply that is neither "LATEST" nor a version number) ends it silently.
#pragma once

#include "common/NetSettings.h"
#include "net/NewVersionDialog.h"
#include "net/PingProbe.h"
#include "net/VersionQuery.h"
#include "net/WebDestinations.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <memory>

class QNetworkReply;

namespace net {

class VersionCheck final : public QObject {
    Q_OBJECT
public:
    // destination: the version server, the reachability target and the ping program; running: this
    // program's version; settings: lastUpdateCheckVersion is read and, by "Skip This Version",
    // written; dialog: asks about a newer version.
    VersionCheck(VersionServer destination, ProgramVersion running, NetSettings& settings,
                 std::unique_ptr<NewVersionDialog> dialog, QObject* parent);
    ~VersionCheck() override;

    // Starts the check and returns at once. With no version server, it ends here: no ping, no request.
    void CheckForLatestVersion(int programNumber, const QString& downloadUrl);

    // The query's parts, filled once the internet was found reachable.
    QString programNumber;
    QString version;
    QString OS;
    QString osVersion;
    QString downloadUrl;

signals:
    // The query went out.
    void requestSent(const QUrl& url);
    // The check has ended, whatever the outcome; the object is deleted next.
    void finished();

private:
    void AmConnectedToInternet_Finished(bool reachable);
    void Event_PageReceived(QNetworkReply& reply);
    void end();

    const VersionServer destination_;
    const ProgramVersion running_;
    NetSettings& settings_;
    std::unique_ptr<NewVersionDialog> dialog_;
    int programNumber_ = 0;
    PingProbe probe_;
    QNetworkAccessManager network_;
    bool ended_ = false;
};

} // namespace net
