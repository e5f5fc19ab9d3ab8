/*
 * Finds the gallery entries whose files lie directly in the save folder, then counts them or
 * deletes them with their files. Both public functions use the same search, so the count matches
 * what a deletion at that moment would try.
 */
#include "images/gallery/DeleteSavedImages.h"

#include "common/FileUtils.h"

#include <QDir>
#include <QFile>

namespace images {

namespace {

// The paths of the entries whose files lie directly in the save folder, in list order.
QStringList savedFilesListed(const GalleryList& gallery, const QString& prefsSaveDirectory) {
    QStringList saved;
    const std::optional<QFileInfo> saveFolder = existingFolder(prefsSaveDirectory);
    if (!saveFolder) {
        return saved;
    }
    const QString savePath = saveFolder->canonicalFilePath();
    for (qsizetype row = 0; row < gallery.count(); ++row) {
        const QFileInfo& file = gallery.imageFile(row);
        // Canonical paths on both sides make links and ".." compare equal. A file in a subfolder
        // has another parent and does not match.
        if (QFileInfo(file.absolutePath()).canonicalFilePath() == savePath) {
            saved.append(file.filePath());
        }
    }
    return saved;
}

} // namespace

qsizetype savedImagesListed(const GalleryList& gallery, const QString& prefsSaveDirectory) {
    return savedFilesListed(gallery, prefsSaveDirectory).size();
}

DeleteOutcome DeleteAllSavedImages(GalleryList& gallery, const QString& prefsSaveDirectory) {
    DeleteOutcome outcome;
    // The paths are collected beforehand, and each row is looked up anew below, because every
    // removal shifts the rows after it.
    for (const QString& path : savedFilesListed(gallery, prefsSaveDirectory)) {
        QFile file(path);
        const bool gone = !file.exists() || file.remove();
        if (!gone) {
            outcome.failures.append(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
            continue;
        }
        ++outcome.deleted;
        gallery.removeAt(gallery.indexOf(path));
    }
    return outcome;
}

} // namespace images
