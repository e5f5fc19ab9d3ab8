// The upload of one picture file to the image host, whose reply gives the picture's link.
//
// The file is read whole on the calling thread, then one POST goes to "https://" + host +
// "/3/image.json" on a worker thread: the only header the program adds is "Authorization: Client-ID "
// + the client identifier, the body is the file's standard base64 with no line break. Only the reply
// body is read (linkOfReply); libcurl's result and the HTTP status are not. finished() reports the
// link, or an empty text, on this object's thread. Destroying the object ends a transfer still
// running and waits for its thread.
#pragma once

#include "net/HttpsPost.h"
#include "net/WebDestinations.h"

#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>

namespace net {

// A file shorter than this holds no picture: it is not sent.
inline constexpr qsizetype kMinimumUploadBytes = 10;

class ImageHostUpload final : public QObject {
    Q_OBJECT
public:
    explicit ImageHostUpload(ImageHostEndpoint endpoint, QObject* parent = nullptr);
    ~ImageHostUpload() override;

    // Sends the file. False when nothing was sent, and finished() will not come: an upload is still
    // running, no client identifier is built in, or the file cannot be read or is shorter than
    // kMinimumUploadBytes.
    bool UploadToImgur(const QFileInfo& file);

    bool isRunning() const { return worker_ != nullptr; }

    // The endpoint's address.
    QByteArray url() const;

signals:
    // The transfer has ended: the picture's link, or an empty text when the reply gave none.
    void finished(const QString& link);

private:
    void transferEnded();

    const ImageHostEndpoint endpoint_;
    std::atomic<bool> stop_{false};
    // Written by the worker; read on this object's thread once the worker has been waited for.
    HttpsPostReply reply_;
    std::unique_ptr<QThread> worker_;
};

} // namespace net
