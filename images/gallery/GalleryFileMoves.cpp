/*
 * Moves or copies one file into a folder through a single shared routine, so both operations build
 * the target path, test for a clash and word their failures alike. A failure comes back as text
 * naming source and folder.
 */
#include "images/gallery/GalleryFileMoves.h"

#include <QDir>
#include <QFile>

namespace images {

namespace {

enum class Transfer { Move, Copy };

FileMoveOutcome transfer(Transfer kind, const QFileInfo& file, const QFileInfo& folder) {
    const QString source = file.absoluteFilePath();
    const QString target = QDir(folder.absoluteFilePath()).filePath(file.fileName());
    const QString what = kind == Transfer::Move ? QStringLiteral("moved") : QStringLiteral("copied");
    // Serves both failure exits; source was taken before the transfer, so the message names the
    // path the file started from.
    const auto failed = [&](const QString& why) {
        return FileMoveOutcome{false, QStringLiteral("%1 could not be %2 to %3: %4")
                                          .arg(QDir::toNativeSeparators(source), what,
                                               QDir::toNativeSeparators(folder.absoluteFilePath()), why)};
    };
    // QFile refuses an existing target as well; asking first gives the user the plain reason.
    if (QFileInfo::exists(target)) {
        return failed(QStringLiteral("a file of that name is already there"));
    }
    QFile moving(source);
    // A rename across file systems falls back to copying and then deleting the source, so a move
    // can take as long as a copy.
    const bool ok = kind == Transfer::Move ? moving.rename(target) : moving.copy(target);
    if (!ok) {
        // The error text belongs to this QFile, so it is read from the object that made the
        // attempt.
        return failed(moving.errorString());
    }
    return FileMoveOutcome{true, {}};
}

} // namespace

FileMoveOutcome moveFileInto(const QFileInfo& file, const QFileInfo& folder) {
    return transfer(Transfer::Move, file, folder);
}

FileMoveOutcome copyFileInto(const QFileInfo& file, const QFileInfo& folder) {
    return transfer(Transfer::Copy, file, folder);
}

} // namespace images
