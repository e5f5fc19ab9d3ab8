// The uploads of saved pictures: the step after every written image file, and the collection of
// finished uploads that the upload timer runs every 100 ms.
//
// Each saved file starts one upload per remote name that the upload mode asks for (RemoteNames),
// each on its own thread, listed in start order in ftpUploadThreads. The status line is the only
// report: statusChanged carries the URL when an upload starts and "FTP Status: " with its result
// code when it is collected; there is no dialog and no retry. Destroying the uploads stops every
// transfer still running and waits for its thread, so none outlives the window or the program.
#pragma once

#include "common/NetSettings.h"
#include "net/FtpUploadThread.h"

#include <QFileInfo>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace net {

// What an SFTP upload refused for a changed host key means and how to trust the new key, for the
// diagnostic log.
QString changedHostKeyExplanation(const QString& url, const QString& knownHostsFile);
// What an SFTP upload refused because the file of remembered keys cannot be used means, for the log.
QString uncheckableHostKeyExplanation(const QString& url, const QString& knownHostsFile);

class FtpUploads final : public QObject {
    Q_OBJECT
public:
    // settings: the network settings, read at every saved file; the rotating number is advanced
    // in them. knownHostsFile: where SFTP host keys are remembered.
    FtpUploads(NetSettings& settings, QString knownHostsFile, QObject* parent = nullptr);
    ~FtpUploads() override;

    // Starts the uploads that prefsFtpMode asks for and returns at once; nothing for a missing file
    // or with uploading off.
    void DoFtpUpload(const QFileInfo& file);

    // One pass over the list from its end: every upload that has ended is reported, released and
    // taken out, so the status line is left with the earliest started among them.
    void collectFinished();

    // Uploads started and not yet collected.
    const std::vector<std::unique_ptr<FtpUploadThread>>& uploads() const { return ftpUploadThreads; }

signals:
    // The status line's new text.
    void statusChanged(const QString& text);

private:
    void startUpload(const QFileInfo& file, const QString& remoteName);

    NetSettings& settings_;
    const QString knownHostsFile_;
    std::vector<std::unique_ptr<FtpUploadThread>> ftpUploadThreads;
};

} // namespace net
