/*
 * Chooses the folder for a saved picture and a free name in it. Both answers describe the disk at
 * the moment of the call and reserve nothing.
 */
#include "images/SaveFolder.h"

#include "common/FileUtils.h"
#include "images/SavedImageName.h"

#include <QStandardPaths>

namespace images {

QDir documentsFolder() {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir folder(path);
    if (!folder.exists()) {
        QDir().mkpath(path);
    }
    return folder;
}

SaveFolderChoice chooseSaveFolder(const QString& prefsSaveDirectory) {
    const std::optional<QFileInfo> item = TryToOpenNativePath(prefsSaveDirectory);
    if (item && item->isDir()) {
        return SaveFolderChoice{QDir(item->absoluteFilePath()), true};
    }
    // settingGaveItem can be true here as well: the path may name a missing folder or a plain
    // file.
    return SaveFolderChoice{documentsFolder(), item.has_value()};
}

QFileInfo firstFreeFile(const QDir& folder, const QString& name) {
    for (int n = 1;; ++n) {
        QFileInfo candidate(folder.filePath(numberedFileName(name, n)));
        // Without caching, exists() asks the disk again when the caller uses the returned item.
        candidate.setCaching(false);
        // A dangling symbolic link counts as taken: writing through it would create its target.
        if (!candidate.exists() && !candidate.isSymLink()) {
            return candidate;
        }
    }
}

} // namespace images
