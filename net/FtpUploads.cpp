/*
 * Turns each saved file into uploads and later gathers their results. DoFtpUpload gets the remote
 * names for the file and starts one thread per name; the list owns these threads until a
 * collectFinished pass finds their transfers ended, reports them and drops them. Starting and
 * collecting change the same list without a lock, so both belong on one thread.
 */
#include "net/FtpUploads.h"

#include "common/DiagnosticLog.h"
#include "net/RemoteNames.h"

#include <QDir>
#include <QStringList>
#include <QUrl>

namespace net {

FtpUploads::FtpUploads(NetSettings& settings, QString knownHostsFile, QObject* parent)
    : QObject(parent), settings_(settings), knownHostsFile_(std::move(knownHostsFile)) {}

FtpUploads::~FtpUploads() {
    // All are asked first, so closing waits about as long as the slowest stop, not their sum.
    for (const auto& upload : ftpUploadThreads) {
        upload->requestStop();
    }
    ftpUploadThreads.clear();
}

void FtpUploads::DoFtpUpload(const QFileInfo& file) {
    if (file.filePath().isEmpty() || !QFileInfo::exists(file.filePath())) {
        return;
    }
    if (settings_.prefsFtpMode < UploadJustLatest) {
        return;
    }
    // The plan holds the names and the rotating number to go on from. The number is stored before
    // any upload starts, so it advances even when the file then cannot be opened.
    const RemoteNamePlan plan =
        remoteNamesFor(file.fileName(), settings_.prefsFtpMode, settings_.prefsFtpN, settings_.prefsFtpLastN);
    settings_.prefsFtpLastN = plan.lastN;
    for (const QString& name : plan.names) {
        startUpload(file, name);
    }
}

void FtpUploads::startUpload(const QFileInfo& file, const QString& remoteName) {
    // Listed first, then started. The reference holds only until the list changes, and a failed
    // start removes the last entry, which is the one just added.
    auto& upload =
        ftpUploadThreads.emplace_back(std::make_unique<FtpUploadThread>(settings_, knownHostsFile_));
    if (!upload->DoUpload(file, settings_.prefsFtpUrl + remotePathSegment(remoteName),
                          settings_.prefsFtpUsername, settings_.prefsFtpPassword)) {
        // Never started: nothing to wait for or report.
        ftpUploadThreads.pop_back();
        return;
    }
    emit statusChanged(upload->url());
}

QString changedHostKeyExplanation(const QString& url, const QString& knownHostsFile) {
    const QString host = QUrl(url).host();
    const QString server = host.isEmpty() ? url : host;
    const QString file = QDir::toNativeSeparators(knownHostsFile);
    // One arg call fills in both texts in a single pass, so a "%2" that happens to stand inside
    // the server text is not replaced.
    return QStringLiteral("The upload to the SFTP server %1 was refused: the server's key differs from the key "
                          "remembered for it in %2. Someone may be posing as the server. If its key was changed on "
                          "purpose, delete the line for %1 from %2; the next upload then remembers the new key.")
        .arg(server, file);
}

QString uncheckableHostKeyExplanation(const QString& url, const QString& knownHostsFile) {
    const QString host = QUrl(url).host();
    const QString server = host.isEmpty() ? url : host;
    const QString file = knownHostsFile.isEmpty() ? QStringLiteral("(no configuration folder)")
                                                  : QDir::toNativeSeparators(knownHostsFile);
    return QStringLiteral("The upload to the SFTP server %1 was refused before logging in: the file of remembered "
                          "server keys %2 cannot be read and written, or its disk has no room for a new key, so the "
                          "server's key cannot be checked. Make %2 a file that you can read and write, free some "
                          "room on its disk, or remove it so that it is made again.")
        .arg(server, file);
}

void FtpUploads::collectFinished() {
    QStringList reports;
    // Going down, an erase shifts only entries already visited. With entries 0 and 2 of three
    // ended, 2 is erased, 1 is kept and 0 is erased. The index is signed, so an empty list starts
    // at -1 and the loop never runs.
    for (auto index = qsizetype(ftpUploadThreads.size()) - 1; index >= 0; --index) {
        FtpUploadThread& upload = *ftpUploadThreads[size_t(index)];
        if (!upload.transferEnded()) {
            continue;
        }
        reports << QStringLiteral("FTP Status: ") + QString::number(upload.result());
        // The status line keeps libcurl's bare code; the log says what it means and what to do.
        if (upload.hostKeyChanged()) {
            WriteToSyslogWindow(changedHostKeyExplanation(upload.url(), knownHostsFile_));
        }
        if (upload.hostKeyUncheckable()) {
            WriteToSyslogWindow(uncheckableHostKeyExplanation(upload.url(), knownHostsFile_));
        }
        if (upload.result() != 0) {
            WriteToSyslogWindow(QStringLiteral("The upload to %1 failed: FTP Status: %2 (%3).")
                                    .arg(upload.url())
                                    .arg(upload.result())
                                    .arg(uploadResultInWords(upload.result())));
        }
        // Comes after the host key questions, which answer false once the transfer is released.
        // The result code is published shortly before the thread returns, so the wait inside is
        // brief but needed before the erase destroys the thread object.
        upload.releaseTransfer();
        ftpUploadThreads.erase(ftpUploadThreads.begin() + index);
    }
    // Reported after the pass, so whatever a receiver does meets a list no longer walked.
    for (const QString& report : reports) {
        emit statusChanged(report);
    }
}

} // namespace net
