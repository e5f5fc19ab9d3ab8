#include "net/FtpUploads.h"

#include "net/RemoteNames.h"

#include <QStringList>

namespace net {

FtpUploads::FtpUploads(AppSettings& settings, QString knownHostsFile, QObject* parent)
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
    const RemoteNamePlan plan =
        remoteNamesFor(file.fileName(), settings_.prefsFtpMode, settings_.prefsFtpN, settings_.prefsFtpLastN);
    settings_.prefsFtpLastN = plan.lastN;
    for (const QString& name : plan.names) {
        startUpload(file, name);
    }
}

void FtpUploads::startUpload(const QFileInfo& file, const QString& remoteName) {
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

void FtpUploads::collectFinished() {
    QStringList reports;
    for (auto index = qsizetype(ftpUploadThreads.size()) - 1; index >= 0; --index) {
        FtpUploadThread& upload = *ftpUploadThreads[size_t(index)];
        if (!upload.transferEnded()) {
            continue;
        }
        reports << QStringLiteral("FTP Status: ") + QString::number(upload.result());
        upload.releaseTransfer();
        ftpUploadThreads.erase(ftpUploadThreads.begin() + index);
    }
    // Reported after the pass, so whatever a receiver does meets a list no longer walked.
    for (const QString& report : reports) {
        emit statusChanged(report);
    }
}

} // namespace net
