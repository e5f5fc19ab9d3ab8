#include "images/gallery/LoadGalleryPicsThread.h"

#include "common/DiagnosticLog.h"
#include "common/FileUtils.h"
#include "common/MemoryBudget.h"
#include "images/gallery/ImageFiles.h"
#include "images/gallery/FolderListing.h"
#include "images/gallery/GalleryList.h"

#include <QDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace images {

namespace {

// Pictures gather this long between two deliveries, so that the main thread gets a few dozen
// batches a second rather than one event per picture.
constexpr std::chrono::milliseconds kDeliveryInterval{15};
// ... except the first pictures, a screen of rows and more, which go out as soon as each is there:
// the first screen of a load waits for no interval.
constexpr std::size_t kPromptPictures = 12;

struct NamedItem {
    QString name;
    QFileInfo file;
};

// Every entry of the folder, subfolders too, in name order.
std::vector<NamedItem> folderItemsByName(const QFileInfo& folder) {
    const QFileInfoList items = folderEntriesByName(folder);
    std::vector<NamedItem> named;
    named.reserve(std::size_t(items.size()));
    for (const QFileInfo& item : items) {
        named.push_back(NamedItem{item.fileName(), item});
    }
    return named;
}

// The entry of one folder item, or none for a subfolder, a file that is no image, a damaged file
// or one that cannot be read: the load leaves them out and goes on. The picture is read once its
// share of the budget is free, and holds it until its thumbnail is made.
std::optional<GalleryEntry> entryOf(const NamedItem& item, pictures::MemoryBudget& budget) {
    if (!item.file.isFile()) {
        return std::nullopt;
    }
    try {
        const pictures::MemoryBudget::Grant reading = budget.acquire(thumbnailReadingBytes(item.file));
        const std::optional<pictures::ScaledPicture> picture =
            LoadGalleryPicsThread::TryToOpenImageFile(item.file);
        if (!picture) {
            return std::nullopt;
        }
        std::optional<GalleryThumbnail> thumbnail = LoadGalleryPicsThread::CreateThumbnail(*picture, item.name);
        if (!thumbnail) {
            return std::nullopt;
        }
        return galleryEntry(item.file, std::move(*thumbnail));
    } catch (const std::exception& error) {
        // Unreadable (no permission, an input/output error) or out of memory for this one picture.
        WriteToSyslogWindow(QStringLiteral("gallery: ") + QDir::toNativeSeparators(item.file.filePath()) +
                            QStringLiteral(" left out: ") + QString::fromLocal8Bit(error.what()));
        return std::nullopt;
    }
}

} // namespace

LoadGalleryPicsThread::LoadGalleryPicsThread(GalleryList& gallery, QString prefsSaveDirectory,
                                             int decodingThreads, QObject* parent)
    : QObject(parent), gallery_(&gallery), prefsSaveDirectory_(std::move(prefsSaveDirectory)),
      decodingThreads_(std::max(1, decodingThreads)) {
    connect(this, &LoadGalleryPicsThread::picturesLoaded, this, &LoadGalleryPicsThread::takePictures,
            Qt::QueuedConnection);
    connect(this, &LoadGalleryPicsThread::runEnded, this, &LoadGalleryPicsThread::finish, Qt::QueuedConnection);
}

LoadGalleryPicsThread::~LoadGalleryPicsThread() {
    stop();
}

void LoadGalleryPicsThread::start() {
    if (started_) {
        return;
    }
    started_ = true;
    std::optional<QFileInfo> folder =
        specialImageDirectory ? specialImageDirectory : TryToOpenNativePath(prefsSaveDirectory_);
    if (folder) {
        folder->setCaching(false);
    }
    const bool usable = folder && folder->exists() && folder->isDir();
    if (gallery_) {
        gallery_->loadStarting(*this, usable);
    }
    if (!usable || !gallery_) {
        finish();
        return;
    }
    worker_ = std::jthread([this, folder = *folder, budget = gallery_->readingBudget()](
                               std::stop_token stop) { Event_Run(std::move(stop), folder, budget); });
}

void LoadGalleryPicsThread::stop() {
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
    if (started_) {
        finish();
    }
}

std::optional<pictures::ScaledPicture> LoadGalleryPicsThread::TryToOpenImageFile(const QFileInfo& file) {
    return openImageFileForThumbnail(file);
}

std::optional<GalleryThumbnail> LoadGalleryPicsThread::CreateThumbnail(const pictures::ScaledPicture& picture,
                                                                       const QString&) {
    const std::optional<QImage> pixels = thumbnailOf(picture.picture, picture.fullSize);
    if (!pixels) {
        return std::nullopt;
    }
    return compactThumbnail(*pixels);
}

void LoadGalleryPicsThread::Event_Run(std::stop_token stop, QFileInfo folder,
                                      std::shared_ptr<pictures::MemoryBudget> budget) {
    const std::vector<NamedItem> items = folderItemsByName(folder);
    const std::size_t n = items.size();

    // Decoders take the items in turn and leave each result in its place; this thread hands the
    // results over in name order as soon as the next ones are there.
    std::mutex mutex;
    std::condition_variable_any changed;
    std::vector<std::optional<GalleryEntry>> results(n);
    std::vector<char> ready(n, 0);
    // The item whose result the hand-over is waiting for (n: none). Only that result wakes it: in
    // between it rests for the delivery interval, which other results need not interrupt.
    std::size_t awaited = n;
    std::atomic<std::size_t> nextItem{0};
    const auto decode = [&] {
        for (;;) {
            if (stop.stop_requested()) {
                return;
            }
            const std::size_t i = nextItem.fetch_add(1);
            if (i >= n) {
                return;
            }
            std::optional<GalleryEntry> entry = entryOf(items[i], *budget);
            bool awaitedNow = false;
            {
                const std::lock_guard lock(mutex);
                results[i] = std::move(entry);
                ready[i] = 1;
                awaitedNow = i == awaited;
            }
            if (awaitedNow) {
                changed.notify_all();
            }
        }
    };
    {
        std::vector<std::jthread> decoders;
        const std::size_t threads = std::min<std::size_t>(std::size_t(decodingThreads_), std::max<std::size_t>(n, 1));
        for (std::size_t t = 0; t < threads; ++t) {
            decoders.emplace_back(decode);
        }
        std::unique_lock lock(mutex);
        std::size_t delivered = 0;
        while (delivered < n) {
            awaited = delivered;
            const bool arrived = changed.wait(lock, stop, [&] { return ready[delivered] != 0; });
            awaited = n;
            if (!arrived) {
                break; // stopped
            }
            QList<GalleryEntry> batch;
            for (; delivered < n && ready[delivered] != 0; ++delivered) {
                if (results[delivered]) {
                    batch.append(std::move(*results[delivered]));
                    results[delivered].reset();
                }
            }
            lock.unlock();
            if (!batch.isEmpty()) {
                emit picturesLoaded(batch);
            }
            lock.lock();
            if (delivered < n && delivered >= kPromptPictures) {
                changed.wait_for(lock, stop, kDeliveryInterval, [] { return false; });
            }
        }
    } // the decoders are joined here
    if (!stop.stop_requested()) {
        emit runEnded();
    }
}

void LoadGalleryPicsThread::takePictures(QList<GalleryEntry> entries) {
    if (loadPicsThreadDone_ || !gallery_) {
        return;
    }
    gallery_->loadDelivered(*this, std::move(entries));
}

void LoadGalleryPicsThread::finish() {
    if (loadPicsThreadDone_) {
        return;
    }
    loadPicsThreadDone_ = true;
    if (gallery_) {
        gallery_->loadEnded(*this);
    }
    emit done();
}

} // namespace images
