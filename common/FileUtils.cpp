#include "common/FileUtils.h"

#include "common/DiagnosticLog.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

std::optional<QFileInfo> TryToOpenNativePath(const QString& path) {
    if (path.size() < 3 || path.contains(QChar(0))) {
        return std::nullopt;
    }
    const QString cleaned = QDir::fromNativeSeparators(path);
    // A relative path would resolve against whatever the working directory
    // happens to be; stored folders are always absolute.
    if (QDir::isRelativePath(cleaned)) {
        return std::nullopt;
    }
    QFileInfo item(cleaned);
    item.setCaching(false);
    return item;
}

std::optional<QFileInfo> existingFolder(const QString& nativePath) {
    std::optional<QFileInfo> folder = TryToOpenNativePath(nativePath);
    if (!folder || !folder->exists() || !folder->isDir()) {
        return std::nullopt;
    }
    return folder;
}

namespace {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// Makes sure the user's home Trash ($XDG_DATA_HOME/Trash) exists. Qt falls
// back to it when no other Trash serves, and when it cannot be made Qt 6.4
// takes the working directory for the Trash instead of failing, so the file
// would vanish into a folder nobody looks in.
bool ensureHomeTrash(QString* reason) {
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString trash = dataHome + QStringLiteral("/Trash");
    if (QFileInfo(trash).isDir()) {
        return true;
    }
    if (!dataHome.isEmpty() && QDir().mkpath(trash)) {
        QFile::setPermissions(trash,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return true;
    }
    *reason = QStringLiteral("the Trash folder %1 cannot be made").arg(trash);
    return false;
}
#else
bool ensureHomeTrash(QString*) {
    return true;
}
#endif

} // namespace

bool MoveFileToTrash(const std::optional<QFileInfo>& file, QString* error) {
    if (!file || !QFileInfo::exists(file->absoluteFilePath())) {
        return true;
    }
    QFile moving(file->absoluteFilePath());
    QString why;
    if (ensureHomeTrash(&why)) {
        if (moving.moveToTrash()) {
            return true;
        }
        why = moving.errorString();
    }
    const QString reason = QStringLiteral("Could not move %1 to the Trash: %2")
                               .arg(QDir::toNativeSeparators(moving.fileName()), why);
    WriteToSyslogWindow(reason);
    if (error) {
        *error = reason;
    }
    return false;
}
