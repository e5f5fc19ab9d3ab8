/*
 * Reads a folder on a worker thread and hands its pictures over as thumbnails in batches.
 * scanTransmitFolder does the reading and passes each batch to a callback. The class runs it on a
 * jthread with a callback that emits workerFound, which a queued connection forwards as batchFound
 * on the object's own thread. The end travels the same way through workerEnded, so ended() comes
 * after the last batch.
 */
#include "images/TransmitGalleryScan.h"

#include "common/FileUtils.h"
#include "common/PictureFiles.h"
#include "images/gallery/ImageFiles.h"
#include "images/gallery/FolderListing.h"

#include <chrono>

namespace images {

namespace {
// Pictures gather this long, or this many, between two batches: the grid fills as the scan goes
// without an event per picture.
constexpr std::chrono::milliseconds kBatchInterval{100};
// 100 new pictures read faster than the interval go out as 48, 48 and a last batch of 4.
constexpr qsizetype kBatchPictures = 48;
} // namespace

void scanTransmitFolder(const QString& prefsTransmitImageDirectory, const QSet<QString>& listed,
                        const std::stop_token& stop, const std::function<void(TransmitScanBatch)>& deliver) {
    const std::optional<QFileInfo> folder = existingFolder(prefsTransmitImageDirectory);
    if (!folder) {
        return; // the grid keeps what it shows
    }
    TransmitScanBatch batch;
    batch.folder = prefsTransmitImageDirectory;
    QSet<QString> present;
    auto lastDelivery = std::chrono::steady_clock::now();
    for (const QFileInfo& item : folderEntriesByName(*folder)) {
        // Leaves without a last batch: present is incomplete here, and the gallery would remove
        // the entries it does not name.
        if (stop.stop_requested()) {
            return;
        }
        const QString path = item.filePath();
        // Noted before the filters, so that pictures already listed or unreadable still count as
        // being in the folder.
        present.insert(path);
        if (listed.contains(path) || !item.isFile() || pictures::pictureFormatOfNameEnding(item.fileName()) == pictures::PictureFormat::None) {
            continue;
        }
        // An empty result from any of the three steps skips the file silently; only an
        // ImageReadError is reported, with its reason.
        try {
            const std::optional<pictures::ScaledPicture> picture = openImageFileForThumbnail(item);
            const std::optional<QImage> pixels = picture ? thumbnailOf(picture->picture, picture->fullSize) : std::nullopt;
            std::optional<GalleryThumbnail> kept = pixels ? compactThumbnail(*pixels) : std::nullopt;
            if (!kept) {
                continue; // tried again at the next scan
            }
            batch.found.append(galleryEntry(item, std::move(*kept)));
        } catch (const ImageReadError& error) {
            batch.unreadable.append({item, QString::fromStdString(error.what())});
        }
        const auto now = std::chrono::steady_clock::now();
        if (batch.found.size() >= kBatchPictures || now - lastDelivery >= kBatchInterval) {
            deliver(std::exchange(batch, TransmitScanBatch{prefsTransmitImageDirectory, {}, {}, false, {}}));
            lastDelivery = now;
        }
    }
    batch.last = true;
    batch.present = std::move(present);
    deliver(std::move(batch));
}

TransmitGalleryScan::TransmitGalleryScan(QObject* parent) : QObject(parent) {
    qRegisterMetaType<images::TransmitScanBatch>();
    connect(this, &TransmitGalleryScan::workerFound, this, &TransmitGalleryScan::batchFound, Qt::QueuedConnection);
    // running_ falls only after the join, so start() never assigns a new thread over one still
    // joinable.
    connect(this, &TransmitGalleryScan::workerEnded, this, [this] {
        worker_.join();
        running_ = false;
        emit ended();
    }, Qt::QueuedConnection);
}

TransmitGalleryScan::~TransmitGalleryScan() {
    // Joined while the object is still whole, because the worker emits its signals through it.
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
}

void TransmitGalleryScan::start(const QString& prefsTransmitImageDirectory, const QSet<QString>& listed) {
    if (running_) {
        return;
    }
    running_ = true;
    worker_ = std::jthread([this, folder = prefsTransmitImageDirectory, listed](std::stop_token stop) {
        scanTransmitFolder(folder, listed, stop, [this](TransmitScanBatch batch) { emit workerFound(batch); });
        if (!stop.stop_requested()) {
            emit workerEnded();
        }
    });
}

} // namespace images
