// One upload of one saved file under one remote name, on a thread of its own.
//
// DoUpload, on the main thread, opens the file and prepares the transfer with everything it needs
// (URL, account, the file), so later changes of the settings or of the file never reach it, then
// starts the thread. The thread performs the transfer and publishes its result code; it touches
// nothing else. Destroying the object stops a transfer still running and waits for the thread.
#pragma once

#include "common/NetSettings.h"
#include "net/UploadCURL.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>

namespace net {

class FtpUploadThread final : public QThread {
    Q_OBJECT
public:
    // settings: read when the upload is prepared (the SFTP choice); knownHostsFile: the host keys
    // that SFTP uploads trust.
    FtpUploadThread(const NetSettings& settings, QString knownHostsFile);
    ~FtpUploadThread() override;

    // Opens the file and starts "ftp://" or "sftp://" (by prefsftpSftp now) + remotePath with the
    // account. False when the file is gone or cannot be opened: nothing is started.
    bool DoUpload(const QFileInfo& file, const QString& remotePath, const QString& username,
                  const QString& password);

    // The transfer's URL, once prepared.
    const QString& url() const { return url_; }
    // The transfer has ended and its code is in result().
    bool transferEnded() const { return d != nullptr && d->resultCode() >= 0; }
    // -1 until the transfer has ended; then 0 for success or libcurl's error code.
    qint64 result() const { return result2.load(std::memory_order_relaxed); }
    // Whether the ended transfer was refused because the SFTP server's key is not the one remembered.
    bool hostKeyChanged() const { return transferEnded() && d->hostKeyChanged(); }
    // Whether the ended transfer was refused before logging in because the file of remembered SFTP
    // keys could not be read or written.
    bool hostKeyUncheckable() const { return transferEnded() && d->hostKeyUncheckable(); }

    // Ends a transfer still running at its next progress call.
    void requestStop();
    // Waits for the thread and releases the transfer.
    void releaseTransfer();

private:
    void run() override { Event_Run(); }
    void Event_Run();

    const NetSettings& settings_;
    const QString knownHostsFile_;
    QString url_;
    // Written by the thread before the transfer's own code is published with release ordering, so
    // the main thread that sees the transfer ended also sees this.
    std::atomic<qint64> result2{-1};
    std::unique_ptr<UploadCURL> d;
    std::unique_ptr<QFile> b;
};

} // namespace net
