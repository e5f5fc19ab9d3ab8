// Ground of the gallery tests: folders of real picture files written by the station's own encoders,
// which an unprivileged user may read, and waiting for the main thread's events.
#pragma once

#include "ImagesTestSupport.h"
#include "common/PictureFileWriter.h"
#include "images/GalleryDialogs.h"
#include "images/gallery/GalleryList.h"
#include "images/panel/GalleryNeighbours.h"
#include "receive/QtPrinters.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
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
        const pictures::WriteOutcome outcome = pictures::writeImageFile(
            photoLikePicture(size.width(), size.height()), file, 85, pictures::ExistingFile::Replace);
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
// The ceiling is far above any normal wait: a machine busy with the parallel suite can hold a load or
// a timer back for seconds, and only a fault should reach it.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds = 60000) {
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Waits until a received gallery view has read what it was asked for: the picture of the row it
// shows and a picture copied to the clipboard come from a worker thread.
template <typename View> bool settled(View& view) {
    return waitUntil([&] { return !view.previewPending() && !view.rowsControl().copying(); });
}

// The names of the gallery list, row by row.
inline QStringList namesOf(const images::GalleryList& gallery) {
    QStringList names;
    for (qsizetype row = 0; row < gallery.count(); ++row) {
        names << gallery.imageName(row);
    }
    return names;
}

// Points the freedesktop Trash into a temporary data folder on the pictures' file system while it
// lives, so the user's own Trash is never touched. Qt's test folders are off meanwhile: they would
// put the Trash under the home folder instead of XDG_DATA_HOME.
class TestTrash {
public:
    TestTrash() : savedDataHome_(qgetenv("XDG_DATA_HOME")) {
        QStandardPaths::setTestModeEnabled(false);
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toLocal8Bit());
    }
    ~TestTrash() {
        if (savedDataHome_.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", savedDataHome_);
        }
        QStandardPaths::setTestModeEnabled(true);
    }
    TestTrash(const TestTrash&) = delete;
    TestTrash& operator=(const TestTrash&) = delete;

    // A plain file where the Trash folder would go: every move to the Trash fails.
    void block() const {
        QDir().mkpath(dir_.filePath(QStringLiteral("data")));
        QFile file(dir_.filePath(QStringLiteral("data/Trash")));
        file.open(QIODevice::WriteOnly);
    }

    // The names of the trashed files.
    QStringList names() const {
        return QDir(dir_.filePath(QStringLiteral("data/Trash/files"))).entryList(QDir::Files, QDir::Name);
    }
    QString filePath(const QString& name) const { return dir_.filePath(QStringLiteral("data/Trash/files/") + name); }
    // The information file of a trashed file, which says where it came from.
    QByteArray info(const QString& name) const {
        QFile file(dir_.filePath(QStringLiteral("data/Trash/info/") + name + QStringLiteral(".trashinfo")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
    QByteArray savedDataHome_;
};

inline QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the gallery's dialogs as a test says and notes what they asked and said.
class AnsweringDialogs : public images::GalleryDialogs {
public:
    std::optional<QFileInfo> folder; // the folder "chosen"; none: cancelled
    bool ok = true;                  // the answer to a question
    QList<images::FolderDialogRequest> requests;
    QStringList questions;
    QStringList problems; // each "text | details"

    std::optional<QFileInfo> chooseFolder(const images::FolderDialogRequest& request) override {
        requests << request;
        return folder;
    }
    bool confirm(const QString& question) override {
        questions << question;
        return ok;
    }
    void showProblem(const QString& text, const QString& details) override {
        problems << text + QStringLiteral(" | ") + details;
    }
};

// The gallery's neighbours without a main window: a category submenu of its own, the commands a
// test gives, and answering dialogs.
class StandInGalleryNeighbours : public images::GalleryNeighbours {
public:
    QMenu menu{QStringLiteral("Set Gallery Category")};
    images::GalleryCommands* commands = nullptr;
    AnsweringDialogs answers;

    QMenu* categoryMenu() override { return &menu; }
    images::GalleryCommands* mainWindowGallery() override { return commands; }
    images::GalleryDialogs& dialogs() override { return answers; }
};

// The texts of a menu's items, in order.
inline QStringList textsOf(const QMenu& menu) {
    QStringList texts;
    for (const QAction* item : menu.actions()) {
        texts << item->text();
    }
    return texts;
}

// The submenu of the item with that text; null when there is none.
inline QMenu* submenu(const QMenu& menu, const QString& title) {
    for (const QAction* item : menu.actions()) {
        if (item->menu() != nullptr && item->text() == title) {
            return item->menu();
        }
    }
    return nullptr;
}

} // namespace images_test
