/*
 * Keeps the list of transmit pictures in step with the batches of a folder scan, and remembers
 * which one is selected. New files are appended as batches arrive, but files that have gone are
 * removed only with the last batch. Removals shift the image numbers, so the selection is held as
 * a path and turned back into a number on request.
 */
#include "images/TransmitGallery.h"

#include "common/FileUtils.h"

#include <QDir>
#include <algorithm>

namespace images {

QStringList TransmitGallery::txImageNames() const {
    QStringList names;
    for (const TransmitGalleryEntry& e : entries_) {
        names << e.entry.name;
    }
    return names;
}

QSet<QString> TransmitGallery::listedPaths() const {
    QSet<QString> paths;
    for (const TransmitGalleryEntry& e : entries_) {
        paths.insert(e.entry.file.filePath());
    }
    return paths;
}

QImage TransmitGallery::thumbnail(qsizetype i) {
    if (i < 0 || i >= entries_.size()) {
        return {};
    }
    // The serial goes along because an index can pass to another picture after a removal, while
    // take gives each entry it adds a new serial.
    return decoded_.pixels(entries_.at(i).serial, entries_.at(i).entry.thumbnail);
}

QList<QPair<QFileInfo, QString>> TransmitGallery::take(const TransmitScanBatch& batch,
                                                       const QString& prefsTransmitImageDirectory) {
    QList<QPair<QFileInfo, QString>> unreadable;
    // A batch for another folder is dropped whole, even a last one, so it can neither add its
    // files nor remove those listed.
    if (batch.folder != prefsTransmitImageDirectory) {
        return unreadable; // the setting moved on while the scan ran
    }
    const QSet<QString> listed = listedPaths();
    for (const GalleryEntry& found : batch.found) {
        const QString path = found.file.filePath();
        if (!listed.contains(path)) {
            // A file reported earlier that now joins the list loses its mark, so a later failure
            // is reported again.
            reported_.remove(path);
            entries_.append(TransmitGalleryEntry{found, nextSerial_++});
        }
    }
    for (const auto& [file, reason] : batch.unreadable) {
        if (!reported_.contains(file.filePath())) {
            reported_.insert(file.filePath());
            unreadable.append({file, reason});
        }
    }
    if (batch.last) {
        // Runs from the end so that a removal does not shift the entries still to be checked.
        for (qsizetype i = entries_.size() - 1; i >= 0; --i) {
            if (!batch.present.contains(entries_.at(i).entry.file.filePath())) {
                removeAt(i);
            }
        }
        // A file reported and then gone may come back damaged again: report it again then.
        reported_.intersect(batch.present);
    }
    return unreadable;
}

void TransmitGallery::removeAt(qsizetype i) {
    if (entries_.at(i).entry.file.filePath() == selectedPath_) {
        selectedPath_.clear(); // the picture clicked has gone: nothing stands in for it
    }
    entries_.removeAt(i);
}

int TransmitGallery::rowCount() const {
    // Rounds up: kColumns + 1 pictures need 2 rows, and an empty list has 0.
    return int((count() + kColumns - 1) / kColumns);
}

void TransmitGallery::clickCell(int row, int column) {
    selectImageNumber(imageNumberAt(row, column));
}

void TransmitGallery::selectImageNumber(int number) {
    // A number outside the list clears the selection instead of keeping the old one.
    selectedPath_ = number >= 0 && number < count() ? entries_.at(number).entry.file.filePath() : QString();
}

int TransmitGallery::selectedImageNumber() const {
    if (selectedPath_.isEmpty()) {
        return -1;
    }
    // Searched anew on each call, since the number of the selected path may have changed with the
    // last batch.
    const auto found = std::find_if(entries_.cbegin(), entries_.cend(), [&](const TransmitGalleryEntry& e) {
        return e.entry.file.filePath() == selectedPath_;
    });
    return found == entries_.cend() ? -1 : int(found - entries_.cbegin());
}

std::optional<QFileInfo> TransmitGallery::selectedFile() const {
    const int number = selectedImageNumber();
    if (number < 0) {
        return std::nullopt;
    }
    return entries_.at(number).entry.file;
}

} // namespace images
