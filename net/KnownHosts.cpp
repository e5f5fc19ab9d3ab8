#include "net/KnownHosts.h"

#include "app/core/PrefsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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
    if (QFileInfo::exists(path)) {
        return true;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    QFile file(path);
    // Made owner-only from its first moment: another user never gets to read or plant a key.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
           QFileInfo::exists(path);
}

} // namespace net
