// Ground of the gallery tests: folders of real picture files written by the station's own encoders,
// which an unprivileged user may read, and waiting for the main thread's events.
#pragma once

#include "ImagesTestSupport.h"
#include "receive/QtPrinters.h"
#include "images/ImageFileWriter.h"
#include "images/gallery/GalleryList.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace images_test {

// A temporary folder that everyone may list and read, so that the tests can act as an
// unprivileged user in it.
class PictureFolder {
public:
    PictureFolder() {
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                               QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
    }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    QFileInfo info() const { return QFileInfo(dir_.path()); }

    // A picture file by the station's writer: PNG or JPEG by the name's ending.
    QFileInfo addPicture(const QString& name, QSize size = QSize(160, 128)) const {
        const QFileInfo file(filePath(name));
        const images::WriteOutcome outcome = images::writeImageFile(
            photoLikePicture(size.width(), size.height()), file, 85, images::ExistingFile::Replace);
        EXPECT_TRUE(outcome.written) << name.toStdString() << ": " << outcome.failure.toStdString();
        return file;
    }
    QFileInfo addBytes(const QString& name, const QByteArray& bytes) const {
        QFile file(filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QFileInfo(file.fileName());
    }

private:
    QTemporaryDir dir_;
};

// Runs the main thread's events until the condition holds or the time is up; the condition's value.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds = 10000) {
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The names of the gallery list, row by row.
inline QStringList namesOf(const images::GalleryList& gallery) {
    QStringList names;
    for (qsizetype row = 0; row < gallery.count(); ++row) {
        names << gallery.imageName(row);
    }
    return names;
}

} // namespace images_test
