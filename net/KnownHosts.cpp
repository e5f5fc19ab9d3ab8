#include "net/KnownHosts.h"

#include "common/PrefsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

namespace net {

QString knownHostsFileForThisProgram() {
    const QString configRoot = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (configRoot.isEmpty()) {
        return {};
    }
    return QDir(configRoot)
        .filePath(QString::fromLatin1(prefs::kConfigFolderName) + QStringLiteral("/sftp_known_hosts"));
}

bool prepareKnownHostsFile(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    if (!QFileInfo::exists(path)) {
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            return false;
        }
        QFile made(path);
        // Made owner-only from its first moment: another user never gets to read or plant a key.
        made.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Opened, not judged by its permission bits, so that ownership, access lists and read-only or
    // immutable file systems all count. Append writes nothing and keeps the keys.
    if (!QFileInfo(path).isFile()) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    file.close();
    // A new key is added by rewriting the whole file: on a full disk libcurl only warns that it
    // could not, trusts the server all the same and may leave the file cut short. So the room for
    // the file again and a key line (a few hundred bytes) must be there before a server is met.
    constexpr qint64 kRoomForAKey = 64 * 1024;
    const QStorageInfo volume(QFileInfo(path).absolutePath());
    return volume.isValid() && volume.bytesAvailable() >= QFileInfo(path).size() + kRoomForAKey;
}

} // namespace net
