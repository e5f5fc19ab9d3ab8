#include "images/gallery/DeleteSavedImages.h"

#include "app/core/FileUtils.h"

#include <QDir>
#include <QFile>

namespace images {

DeleteOutcome DeleteAllSavedImages(GalleryList& gallery, const QString& prefsSaveDirectory) {
    DeleteOutcome outcome;
    const std::optional<QFileInfo> saveFolder = existingFolder(prefsSaveDirectory);
    if (!saveFolder) {
        return outcome;
    }
    const QString savePath = saveFolder->canonicalFilePath();
    QStringList saved;
    for (qsizetype row = 0; row < gallery.count(); ++row) {
        const QFileInfo& file = gallery.imageFile(row);
        if (QFileInfo(file.absolutePath()).canonicalFilePath() == savePath) {
            saved.append(file.filePath());
        }
    }
    for (const QString& path : saved) {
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
