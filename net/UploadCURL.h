// One upload of one open file by libcurl: the easy transfer with its options and its callbacks.
//
// Made on the main thread when an upload is prepared, performed on the upload thread. A server
// that stops answering is given up after the request's limits; requestStop() ends a transfer sooner
// from any thread: the progress callback, which libcurl calls several times a second even on a
// silent line, reads the flag and stops the transfer.
#pragma once

#include <QIODevice>
#include <QString>
#include <atomic>
#include <memory>

namespace net {

// Everything one transfer needs, fixed when the upload is prepared.
struct UploadRequest {
    QString url; // "ftp://" or "sftp://" + the address as typed + the encoded remote name
    QString username;
    QString password;
    qint64 size = 0;        // bytes to send
    // SFTP: the host keys this program trusts; empty when that file cannot be read and written, and
    // the transfer is then refused before it connects.
    QString knownHostsFile;
    // A server that does not answer is given up: no connection within connectSeconds, or less than
    // a byte a second for stallSeconds at any time (result 28). A transfer that only goes slowly
    // goes on.
    long connectSeconds = 20;
    long stallSeconds = 30;
};

// libcurl's result code in plain words ("Timeout was reached" for 28).
QString uploadResultInWords(qint64 code);

class UploadCURL {
public:
    // stream: the open file to send, read from its current position; it must outlive the transfer.
    UploadCURL(QIODevice& stream, const UploadRequest& request);
    ~UploadCURL();
    UploadCURL(const UploadCURL&) = delete;
    UploadCURL& operator=(const UploadCURL&) = delete;

    // On the upload thread: the whole transfer, blocking. Returns libcurl's result code (0 for
    // success). The connection is closed here too, so waiting for an FTP server's goodbye never
    // falls to the main thread.
    qint64 perform();
    // Any thread: the transfer ends at its next progress call (result 42, aborted by callback).
    void requestStop() { stopRequested_.store(true, std::memory_order_relaxed); }

    // -1 until Event_Finished; then the transfer's result code. Acquire: a reader that sees the code
    // also sees everything the upload thread wrote before it.
    qint64 resultCode() const { return theResult.load(std::memory_order_acquire); }
    qint64 bytesSent() const { return nowBytes.load(std::memory_order_relaxed); }
    qint64 bytesToSend() const { return totalBytes.load(std::memory_order_relaxed); }

    // ---- libcurl's callbacks, on the upload thread
    // Records the upload's progress; true stops the transfer.
    bool Event_Progress(qint64 downloadTotal, qint64 downloadNow, qint64 uploadTotal, qint64 uploadNow,
                        double percentDone);
    // The next bytes of the file, at most count of them; 0 at its end, -1 on a read error.
    qint64 Event_Read(char* buffer, qint64 count);
    // Back to the file's first byte, for a transfer that has to send it again.
    bool Event_RestartRead();
    // The transfer has ended with this code.
    void Event_Finished(qint64 code) { theResult.store(code, std::memory_order_release); }
    // The SFTP server showed another key than the one remembered for it; the transfer is refused.
    void Event_HostKeyChanged() { hostKeyChanged_.store(true, std::memory_order_relaxed); }

    // Whether the transfer was refused for a changed host key; read once resultCode() is set.
    bool hostKeyChanged() const { return hostKeyChanged_.load(std::memory_order_relaxed); }
    // Whether an SFTP transfer was refused without connecting because there was no usable file of
    // remembered keys to check the server's key against.
    bool hostKeyUncheckable() const { return hostKeyUncheckable_; }

private:
    struct EasyHandleCleanup {
        void operator()(void* handle) const;
    };

    QIODevice& stream;
    std::atomic<qint64> theResult{-1};
    std::atomic<qint64> nowBytes{0};
    std::atomic<qint64> totalBytes{0};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> hostKeyChanged_{false};
    std::unique_ptr<void, EasyHandleCleanup> handle_;
    // The first option libcurl refused while the transfer was prepared: the transfer then never
    // starts and reports this code, rather than running without, say, its host-key check.
    int setupError_ = 0;
    bool hostKeyUncheckable_ = false;
};

} // namespace net
