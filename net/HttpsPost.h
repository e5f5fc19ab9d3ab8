// One HTTPS POST by libcurl, performed synchronously on the calling thread (a worker's): the body
// sent as it is, one header line added, the reply body collected in memory.
//
// Only HTTPS is spoken and no redirect is followed. The time-out bounds the whole transfer; the stop
// flag, read by libcurl's progress calls several times a second, ends it sooner.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>

namespace net {

struct HttpsPostRequest {
    QByteArray url;
    QByteArray header; // one header line, "Name: value"
    QByteArray body;   // sent as posted fields, under libcurl's default content type
    QString caFile;    // the authorities to trust; empty: the system's own
    std::chrono::milliseconds timeout{30000};
};

struct HttpsPostReply {
    int code = 0;    // libcurl's result code: 0 when the transfer completed
    QByteArray body; // what arrived, possibly cut off by an error; empty when nothing did
};

// A reply body larger than this is cut off there and the transfer ended: no answer that this program
// reads comes near it.
inline constexpr qsizetype kMaxReplyBytes = 1024 * 1024;

HttpsPostReply performHttpsPost(const HttpsPostRequest& request, const std::atomic<bool>& stop);

} // namespace net
