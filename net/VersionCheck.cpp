/*
 * Runs the version check as a chain of signals: the ping's result leads to the GET, and the
 * finished reply may lead to the dialog. A step that cannot go on calls end(), which reports the
 * end and schedules the object's deletion. A skipped version is written to the settings, where a
 * later check reads it for its query.
 */
#include "net/VersionCheck.h"

#include "common/OsInfo.h"

#include <QDesktopServices>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace net {

namespace {

// The reply's first word is all that is read; a longer reply is no version announcement.
constexpr qint64 kReplyBytesRead = 64 * 1024;

// A reply without an HTTP status reads as 0 here and so fails the range test.
bool isSuccess(const QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply.error() == QNetworkReply::NoError && status >= 200 && status <= 299;
}

} // namespace

// probe_ is built from the member destination_, as the parameter has been moved from by then;
// destination_ must therefore stay declared before probe_.
VersionCheck::VersionCheck(VersionServer destination, ProgramVersion running, NetSettings& settings,
                           std::unique_ptr<NewVersionDialog> dialog, QObject* parent)
    : QObject(parent), destination_(std::move(destination)), running_(running), settings_(settings),
      dialog_(std::move(dialog)), probe_(destination_.pingProgram, destination_.reachabilityTarget) {
    connect(&probe_, &PingProbe::finished, this, &VersionCheck::AmConnectedToInternet_Finished);
}

VersionCheck::~VersionCheck() = default;

void VersionCheck::CheckForLatestVersion(int programNumber, const QString& downloadUrl) {
    programNumber_ = programNumber;
    this->downloadUrl = downloadUrl;
    if (destination_.server.isEmpty()) {
        end();
        return;
    }
    probe_.start();
}

void VersionCheck::AmConnectedToInternet_Finished(bool reachable) {
    if (!reachable) {
        end();
        return;
    }
    OS = osLetter().left(1);
    osVersion = operatingSystemVersionDigits().left(4);
    version = versionField(running_, settings_.lastUpdateCheckVersion);
    const QString value = versionQueryValue(programNumber_, version, OS, osVersion);
    programNumber = value.left(4);

    const QUrl url = versionQueryUrl(destination_.server, value);
    QNetworkReply* reply = network_.get(QNetworkRequest(url));
    // With this as context, the connection goes when the check is destroyed. deleteLater only
    // schedules the deletion, so the reply can still be read in the call after it.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        Event_PageReceived(*reply);
    });
    emit requestSent(url);
}

void VersionCheck::Event_PageReceived(QNetworkReply& reply) {
    if (!isSuccess(reply)) {
        end();
        return;
    }
    const QString word = firstWord(QString::fromUtf8(reply.read(kReplyBytesRead)));
    if (isLatestWord(word) || !isVersionWord(word)) {
        end();
        return;
    }
    switch (dialog_->ask(newVersionMessage(word))) {
    case NewVersionDialog::Choice::Yes:
        if (!downloadUrl.isEmpty() && !QDesktopServices::openUrl(QUrl(downloadUrl))) {
            qWarning("No web browser took the download page.");
        }
        break;
    case NewVersionDialog::Choice::NotNow:
        break;
    case NewVersionDialog::Choice::SkipThisVersion:
        // Skipping 2.7.1 stores 271, which versionField then sends in place of a running 2.5.1's
        // 251.
        settings_.lastUpdateCheckVersion = skippedVersionNumber(word);
        break;
    }
    end();
}

void VersionCheck::end() {
    if (ended_) {
        return;
    }
    // Set before the signal, so a slot that leads back here cannot cause a second finished().
    // Deletion is deferred because callers further up the stack are still running in this object.
    ended_ = true;
    emit finished();
    deleteLater();
}

} // namespace net
