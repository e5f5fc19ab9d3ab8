#include "net/UploadCURL.h"

#include <cstdio>
#include <curl/curl.h>

namespace net {

namespace {

size_t readCallback(char* buffer, size_t size, size_t count, void* transfer) noexcept {
    const qint64 read = static_cast<UploadCURL*>(transfer)->Event_Read(buffer, qint64(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

int seekCallback(void* transfer, curl_off_t offset, int origin) noexcept {
    // libcurl only rewinds an upload to its start; any other position is refused.
    if (origin != SEEK_SET || offset != 0) {
        return CURL_SEEKFUNC_CANTSEEK;
    }
    return static_cast<UploadCURL*>(transfer)->Event_RestartRead() ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

int progressCallback(void* transfer, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t uploadTotal,
                     curl_off_t uploadNow) noexcept {
    const double percent = uploadTotal > 0 ? 100.0 * double(uploadNow) / double(uploadTotal) : 0.0;
    return static_cast<UploadCURL*>(transfer)->Event_Progress(downloadTotal, downloadNow, uploadTotal,
                                                              uploadNow, percent)
               ? 1
               : 0;
}

// Trust on first use: a host met for the first time is accepted and remembered in the known-hosts
// file, a remembered key is accepted, and a changed key is refused (the upload ends with 60).
int hostKeyCallback(CURL*, const curl_khkey*, const curl_khkey*, curl_khmatch match, void* transfer) noexcept {
    switch (match) {
    case CURLKHMATCH_OK:
        return CURLKHSTAT_FINE;
    case CURLKHMATCH_MISSING:
        return CURLKHSTAT_FINE_ADD_TO_FILE;
    default:
        static_cast<UploadCURL*>(transfer)->Event_HostKeyChanged();
        return CURLKHSTAT_REJECT;
    }
}

} // namespace

QString uploadResultInWords(qint64 code) {
    return QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(code)));
}

void UploadCURL::EasyHandleCleanup::operator()(void* handle) const {
    curl_easy_cleanup(static_cast<CURL*>(handle));
}

UploadCURL::UploadCURL(QIODevice& stream, const UploadRequest& request)
    : stream(stream), handle_(curl_easy_init()) {
    CURL* curl = handle_.get();
    if (curl == nullptr) {
        setupError_ = CURLE_FAILED_INIT;
        return;
    }
    const auto set = [this, curl](CURLoption option, auto value) {
        if (setupError_ == CURLE_OK) {
            setupError_ = curl_easy_setopt(curl, option, value);
        }
    };
    const QByteArray url = request.url.toUtf8();
    const QByteArray username = request.username.toUtf8();
    const QByteArray password = request.password.toUtf8();
    set(CURLOPT_URL, url.constData());
    set(CURLOPT_UPLOAD, 1L);
    // Off on purpose: libcurl's verbose text includes the FTP "PASS" line.
    set(CURLOPT_VERBOSE, 0L);
    // Many transfers run on their own threads; libcurl must not use signals for its time-outs.
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_INFILESIZE_LARGE, curl_off_t(request.size));
    set(CURLOPT_USERNAME, username.constData());
    set(CURLOPT_PASSWORD, password.constData());
    set(CURLOPT_READFUNCTION, &readCallback);
    set(CURLOPT_READDATA, static_cast<void*>(this));
    set(CURLOPT_SEEKFUNCTION, &seekCallback);
    set(CURLOPT_SEEKDATA, static_cast<void*>(this));
    set(CURLOPT_XFERINFOFUNCTION, &progressCallback);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_CONNECTTIMEOUT, request.connectSeconds);
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, request.stallSeconds);
    if (request.url.startsWith(QStringLiteral("sftp://"))) {
        if (request.knownHostsFile.isEmpty()) {
            // libcurl would take a file it cannot read as an empty one and a key it cannot write as
            // remembered, and so trust every server as met for the first time: refused before
            // connecting, with the code a server that fails its check gets.
            hostKeyUncheckable_ = true;
            setupError_ = CURLE_PEER_FAILED_VERIFICATION;
            return;
        }
        // Without these libcurl accepts any host key and hands the password to whoever answers.
        const QByteArray knownHosts = request.knownHostsFile.toLocal8Bit();
        set(CURLOPT_SSH_KNOWNHOSTS, knownHosts.constData());
        set(CURLOPT_SSH_KEYFUNCTION, &hostKeyCallback);
        set(CURLOPT_SSH_KEYDATA, static_cast<void*>(this));
    }
}

UploadCURL::~UploadCURL() = default;

qint64 UploadCURL::perform() {
    if (setupError_ != CURLE_OK) {
        handle_.reset();
        return setupError_;
    }
    const CURLcode code = curl_easy_perform(handle_.get());
    handle_.reset();
    return code;
}

bool UploadCURL::Event_Progress(qint64, qint64, qint64 uploadTotal, qint64 uploadNow, double) {
    nowBytes.store(uploadNow, std::memory_order_relaxed);
    totalBytes.store(uploadTotal, std::memory_order_relaxed);
    return stopRequested_.load(std::memory_order_relaxed);
}

qint64 UploadCURL::Event_Read(char* buffer, qint64 count) {
    return stream.read(buffer, count);
}

bool UploadCURL::Event_RestartRead() {
    return stream.seek(0);
}

} // namespace net
