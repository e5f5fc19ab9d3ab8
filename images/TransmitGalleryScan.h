// One reading of the transmit-image folder on a worker: the pictures not yet listed are opened at a
// reduced scale and kept as thumbnails, and handed to the window's thread in batches through a queued
// signal, the last batch naming every entry the folder holds. A folder of thousands of pictures or of
// camera photos never holds up the window. Destroying the scan stops it between two files and joins
// its worker; nothing arrives afterwards.
#pragma once

#include "images/TransmitGallery.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <stop_token>
#include <thread>

namespace images {

// The reading itself, on the calling thread: the folder the setting names (nothing at all when it
// names no folder), its entries in name order, every PNG or JPEG file whose path is not in listed
// made a gallery entry. Batches go to deliver as they fill; the last one carries the folder's entries.
void scanTransmitFolder(const QString& prefsTransmitImageDirectory, const QSet<QString>& listed,
                        const std::stop_token& stop, const std::function<void(TransmitScanBatch)>& deliver);

class TransmitGalleryScan final : public QObject {
    Q_OBJECT
public:
    explicit TransmitGalleryScan(QObject* parent = nullptr);
    ~TransmitGalleryScan() override;
    TransmitGalleryScan(const TransmitGalleryScan&) = delete;
    TransmitGalleryScan& operator=(const TransmitGalleryScan&) = delete;

    // Starts a reading of the folder unless one runs; listed: the paths the gallery holds now.
    void start(const QString& prefsTransmitImageDirectory, const QSet<QString>& listed);
    bool running() const { return running_; }

signals:
    // On this object's thread.
    void batchFound(const images::TransmitScanBatch& batch);
    void ended();

    // From the worker; not for other receivers.
    void workerFound(const images::TransmitScanBatch& batch);
    void workerEnded();

private:
    bool running_ = false;
    std::jthread worker_;
};

} // namespace images

Q_DECLARE_METATYPE(images::TransmitScanBatch)
