#include "images/TransmitGallery.h"

#include "app/core/FileUtils.h"
#include "images/ImageFiles.h"
#include "images/gallery/FolderListing.h"

#include <QHash>
#include <vector>

namespace images {

QList<TransmitGallery::Unreadable> TransmitGallery::UpdateListBox(const QString& prefsTransmitImageDirectory) {
    QList<Unreadable> unreadable;
    const std::optional<QFileInfo> folder = existingFolder(prefsTransmitImageDirectory);
    if (!folder) {
        return unreadable;
    }
    std::vector<char> seen(std::size_t(txImageFiles.size()), 0);
    // A listed path costs one lookup per scan.
    QHash<QString, qsizetype> listedAt;
    for (qsizetype i = 0; i < txImageFiles.size(); ++i) {
        listedAt.insert(txImageFiles.at(i).filePath(), i);
    }
    QSet<QString> present;
    for (const QFileInfo& item : folderEntriesByName(*folder)) {
        const QString path = item.filePath();
        present.insert(path);
        const qsizetype listed = listedAt.value(path, -1);
        if (listed >= 0) {
            seen[std::size_t(listed)] = 1;
            continue;
        }
        if (!item.isFile() ||
            pictures::pictureFormatOfNameEnding(item.fileName()) == pictures::PictureFormat::None) {
            continue;
        }
        std::optional<QImage> picture;
        try {
            picture = TryToOpenImageFile(item);
        } catch (const ImageReadError& error) {
            if (!reported_.contains(path)) {
                reported_.insert(path);
                unreadable.append(Unreadable{item, QString::fromStdString(error.what())});
            }
            continue;
        }
        if (!picture) {
            continue; // tried again at the next scan
        }
        const std::optional<QImage> thumbnail = CreateThumbnail(*picture, item.fileName());
        if (!thumbnail) {
            continue;
        }
        reported_.remove(path);
        txImageNames.append(item.fileName());
        txImageFiles.append(item);
        txImageThumbnails.append(*thumbnail);
        txImages.append(*picture);
    }
    for (qsizetype i = qsizetype(seen.size()) - 1; i >= 0; --i) {
        if (seen[std::size_t(i)] == 0) {
            removeAt(i);
        }
    }
    // A file reported and then gone may come back damaged again: report it again then.
    reported_.intersect(present);
    return unreadable;
}

void TransmitGallery::removeAt(qsizetype i) {
    txImageNames.removeAt(i);
    txImageFiles.removeAt(i);
    txImageThumbnails.removeAt(i);
    txImages.removeAt(i);
}

int TransmitGallery::rowCount() const {
    return int((count() + kColumns - 1) / kColumns);
}

void TransmitGallery::clickCell(int row, int column) {
    const int number = imageNumberAt(row, column);
    selectedImageNumber = number < count() ? number : -1;
}

std::optional<QImage> TransmitGallery::selectedImage() const {
    if (selectedImageNumber < 0 || selectedImageNumber >= count()) {
        return std::nullopt;
    }
    return txImages.at(selectedImageNumber);
}

} // namespace images
