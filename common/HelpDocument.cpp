/*
 * Loads the bundled PDF into memory once and, on request, writes it to a file in a per-user folder
 * under the temporary directory. writeTemporaryCopy drives the rest: it takes the cached bytes,
 * has userTemporaryFolder create or check the folder, then writes there. Failures come back as an
 * empty path with the reason in *error, which must point to a string.
 */
#include "common/HelpDocument.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr char kDocumentName[] = "documentation.pdf";
constexpr char kCopyName[] = "docssstv.pdf";
constexpr char kFolderPrefix[] = "velmora-sstv-";
} // namespace

HelpDocument::HelpDocument(QString resourcesFolder) : resourcesFolder_(std::move(resourcesFolder)) {}

QString HelpDocument::resourcesFolderOf(const QString& executableFolder) {
    return QDir::cleanPath(executableFolder + QStringLiteral("/../Resources"));
}

QByteArray HelpDocument::documentation() {
    if (readAttempted_)
        return cache_;
    readAttempted_ = true;
    QFile file(QDir(resourcesFolder_).filePath(kDocumentName));
    if (file.open(QIODevice::ReadOnly))
        cache_ = file.readAll();
    return cache_;
}

QString HelpDocument::userTemporaryFolder(QString* error) {
    const QString path = QDir(QDir::tempPath()).filePath(kFolderPrefix + QString::number(getuid()));
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        *error = path + ": " + QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    // The folder may have been there before us: accept it only when it is a
    // real folder (not a link) of ours that nobody else can enter.
    struct stat info {};
    // lstat examines the name itself; stat would follow a link and report its target's type and
    // owner instead.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        *error = path + " is not a folder of this user";
        return {};
    }
    // An existing folder of mode 0755 is tightened here: 0755 & 077 is 055, not zero, so chmod
    // sets 0700.
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) {
        *error = path + ": " + QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    return path;
}

QString HelpDocument::writeTemporaryCopy(QString* error) {
    const QByteArray bytes = documentation();
    if (bytes.isEmpty()) {
        *error = QDir(resourcesFolder_).filePath(kDocumentName) + " is missing or unreadable";
        return {};
    }
    const QString folder = userTemporaryFolder(error);
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(kCopyName);
    // QSaveFile writes to a temporary file and puts it at path only in commit, so a failed write
    // leaves an earlier copy intact.
    QSaveFile copy(path);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit()) {
        *error = path + ": " + copy.errorString();
        return {};
    }
    return path;
}
