// A file with exactly the given bytes, for tests that hand the station a file to read.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace test_support {

// Writes `bytes` to `name` in `folder` and gives the file's path; empty when the file could not
// be written whole.
inline QString writeFileBytes(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return QString();
    }
    return path;
}

} // namespace test_support
