#include "net/FtpUploadThread.h"

#include "net/KnownHosts.h"

namespace net {

FtpUploadThread::FtpUploadThread(const NetSettings& settings, QString knownHostsFile)
    : settings_(settings), knownHostsFile_(std::move(knownHostsFile)) {}

FtpUploadThread::~FtpUploadThread() {
    requestStop();
    releaseTransfer();
}

bool FtpUploadThread::DoUpload(const QFileInfo& file, const QString& remotePath, const QString& username,
                               const QString& password) {
    if (!QFileInfo::exists(file.filePath())) {
        return false;
    }
    // Opened now, not when the thread first reads: a file rewritten later (renamed over, as the
    // program writes its files) still goes out as it was when it was saved.
    auto stream = std::make_unique<QFile>(file.filePath());
    if (!stream->open(QIODevice::ReadOnly)) {
        return false;
    }
    b = std::move(stream);

    const bool sftp = settings_.prefsftpSftp;
    url_ = (sftp ? QStringLiteral("sftp://") : QStringLiteral("ftp://")) + remotePath;
    UploadRequest request{url_, username, password, b->size(), QString()};
    if (sftp) {
        if (prepareKnownHostsFile(knownHostsFile_)) {
            request.knownHostsFile = knownHostsFile_;
        }
    }
    d = std::make_unique<UploadCURL>(*b, request);
    start();
    return true;
}

void FtpUploadThread::Event_Run() {
    const qint64 code = d->perform();
    result2.store(code, std::memory_order_relaxed);
    d->Event_Finished(code);
}

void FtpUploadThread::requestStop() {
    if (d) {
        d->requestStop();
    }
}

void FtpUploadThread::releaseTransfer() {
    wait();
    d.reset();
}

} // namespace net
