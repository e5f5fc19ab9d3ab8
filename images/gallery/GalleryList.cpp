/*
 * Holds the gallery's rows and signals each change after the rows have changed, so a receiver
 * already reads the new state. Saved pictures and load batches both enter through append, which
 * gives every row a serial for finding its decoded thumbnail. load_ names the one loader whose
 * deliveries count.
 */
#include "images/gallery/GalleryList.h"

#include "images/gallery/ImageFiles.h"
#include "images/gallery/LoadGalleryPicsThread.h"

#include <algorithm>
#include <utility>

namespace images {

GalleryList::GalleryList(QObject* parent) : QObject(parent), decoded_(kDecodedThumbnails) {}

GalleryList::~GalleryList() {
    if (load_) {
        load_->stop();
    }
}

LoadGalleryPicsThread* GalleryList::runningLoad() const {
    return load_.data();
}

QImage GalleryList::thumbnail(qsizetype row) {
    if (row < 0 || row >= rows_.size()) {
        return {};
    }
    const Row& wanted = rows_.at(row);
    return decoded_.pixels(wanted.serial, wanted.entry.thumbnail);
}

bool GalleryList::AddNewFile(const QFileInfo& file, const QImage& picture) {
    // Checked only while a load runs; otherwise the same path can be appended twice.
    if (load_ && listed(file.filePath())) {
        return false;
    }
    const std::optional<QImage> pixels = CreateThumbnail(picture, file.fileName());
    if (!pixels) {
        return false;
    }
    std::optional<GalleryThumbnail> kept = compactThumbnail(*pixels);
    if (!kept) {
        return false;
    }
    // The load may reach this file later; loadDelivered then drops its entry, so the file gets one
    // row.
    if (load_) {
        addedDuringLoad_.insert(file.filePath());
    }
    append({galleryEntry(file, std::move(*kept))});
    return true;
}

void GalleryList::removeAt(qsizetype row) {
    if (row < 0 || row >= rows_.size()) {
        return;
    }
    rows_.removeAt(row);
    emit removed(row);
}

void GalleryList::clear() {
    rows_.clear();
    decoded_.clear();
    emit cleared();
}

void GalleryList::loadStarting(LoadGalleryPicsThread& loader, bool emptying) {
    // Stopping comes before load_ changes hands: stop() ends in loadEnded, which still matches the
    // old loader and clears its state.
    if (load_ && load_ != &loader) {
        load_->stop();
    }
    load_ = &loader;
    addedDuringLoad_.clear();
    if (emptying) {
        clear();
    }
}

void GalleryList::loadDelivered(const LoadGalleryPicsThread& loader, QList<GalleryEntry> entries) {
    if (load_ != &loader) {
        return;
    }
    if (!addedDuringLoad_.isEmpty()) {
        entries.removeIf([this](const GalleryEntry& e) { return addedDuringLoad_.contains(e.file.filePath()); });
    }
    append(std::move(entries));
}

void GalleryList::loadEnded(const LoadGalleryPicsThread& loader) {
    // An end reported by a replaced loader must not clear the state of its successor.
    if (load_ == &loader) {
        load_ = nullptr;
        addedDuringLoad_.clear();
    }
}

void GalleryList::append(QList<GalleryEntry> entries) {
    if (entries.isEmpty()) {
        return;
    }
    const qsizetype first = rows_.size();
    for (GalleryEntry& entry : entries) {
        // Serials keep counting through removeAt and clear, so pixels cached for a removed row
        // never match a later one.
        rows_.append(Row{std::move(entry), nextSerial_++});
    }
    // With 5 rows and 3 new entries this reports first 5, count 3.
    emit appended(first, entries.size());
}

qsizetype GalleryList::indexOf(const QString& filePath) const {
    const auto found = std::find_if(rows_.cbegin(), rows_.cend(),
                                    [&](const Row& row) { return row.entry.file.filePath() == filePath; });
    return found == rows_.cend() ? -1 : qsizetype(found - rows_.cbegin());
}

bool GalleryList::listed(const QString& filePath) const {
    return indexOf(filePath) >= 0;
}

} // namespace images
