/*
 * Sends one picture at a time from a worker thread and turns the reply into a link. UploadToImgur
 * fills the request and starts the worker, which writes reply_; transferEnded then runs on this
 * object's thread, reads reply_ and emits the result. A set worker_ marks the upload as running
 * and bars a second one.
 */
#include "net/ImageHostUpload.h"

#include "net/ImageHostReply.h"

#include <QFile>
#include <utility>

namespace net {

ImageHostUpload::ImageHostUpload(ImageHostEndpoint endpoint, QObject* parent)
    : QObject(parent), endpoint_(std::move(endpoint)) {}

ImageHostUpload::~ImageHostUpload() {
    stop_.store(true, std::memory_order_relaxed);
    if (worker_) {
        worker_->wait();
    }
}

QByteArray ImageHostUpload::url() const {
    return QByteArrayLiteral("https://") + endpoint_.host.toUtf8() + QByteArrayLiteral("/3/image.json");
}

bool ImageHostUpload::UploadToImgur(const QFileInfo& file) {
    if (worker_ || endpoint_.clientId.isEmpty()) {
        return false;
    }
    QFile stream(file.filePath());
    if (!stream.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = stream.readAll();
    if (stream.error() != QFileDevice::NoError || bytes.size() < kMinimumUploadBytes) {
        return false;
    }

    HttpsPostRequest request;
    request.url = url();
    request.header = QByteArrayLiteral("Authorization: Client-ID ") + endpoint_.clientId;
    request.body = bytes.toBase64();
    request.caFile = endpoint_.caFile;
    request.timeout = endpoint_.timeout;

    stop_.store(false, std::memory_order_relaxed);
    worker_.reset(
        QThread::create([this, request = std::move(request)] { reply_ = performHttpsPost(request, stop_); }));
    // Queued: the worker's finished() comes from its own thread; the rest runs on this object's.
    connect(worker_.get(), &QThread::finished, this, &ImageHostUpload::transferEnded, Qt::QueuedConnection);
    worker_->start();
    return true;
}

void ImageHostUpload::transferEnded() {
    // finished() is emitted while the thread is still winding down, so it is waited for before
    // being deleted. The worker is cleared before the signal goes out, so a receiver can start the
    // next upload at once.
    worker_->wait();
    worker_.reset();
    const QByteArray body = std::exchange(reply_.body, QByteArray());
    emit finished(linkOfReply(body));
}

} // namespace net
