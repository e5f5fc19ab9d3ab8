// The transmit gallery on real folders, offscreen: the grid's rows, clicks, the pictures handed on,
// the folder followed once a second, and an unreadable file reported once while it stays.
#include "GalleryTestSupport.h"
#include "images/gallery/ImageFiles.h"
#include "images/TransmitGallery.h"
#include "images/TransmitGalleryNeighbours.h"
#include "images/panel/TXGalleryContainerControl.h"
#include "support/LogCapture.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

using images_test::MessageBoxAnswerer;
using images_test::PictureFolder;

// The files the gallery hands on, by name.
class RecordingTransmitNeighbours : public images::TransmitGalleryNeighbours {
public:
    QStringList toTransmit;
    QStringList backgrounds;
    void loadImageToTransmit(const QString& path) override { toTransmit << QFileInfo(path).fileName(); }
    void loadEditorBackground(const QString& path) override { backgrounds << QFileInfo(path).fileName(); }
};

struct TransmitFixture {
    TransmitFixture() {
        grid.Timer1->stop();
        grid.attach(settings, neighbours);
        settings.prefsTransmitImageDirectory = folder.path();
    }
    int rows() const { return grid.Listbox1->model()->rowCount(); }
    // One tick of the timer, and its reading of the folder run to its end.
    void scan() {
        grid.Timer1_Action();
        ASSERT_TRUE(images_test::waitUntil([&] { return !grid.scanning(); }));
    }
    // The menu's item texts, choosing the one of that text when given.
    QStringList menu(const QString& choose = {}) {
        QMenu m;
        QStringList texts;
        if (!grid.Listbox1_ConstructContextualMenu(m, 5, 5)) {
            return texts;
        }
        for (QAction* item : m.actions()) {
            texts << item->text();
            if (item->text() == choose) {
                EXPECT_TRUE(grid.Listbox1_ContextualMenuAction(*item));
            }
        }
        return texts;
    }

    PictureFolder folder;
    ImagesSettings settings;
    RecordingTransmitNeighbours neighbours;
    TXGalleryContainerControl grid;
};

TEST(TransmitGallery, FiveImagesMakeTwoRowsAndAClickSelectsOrClears) {
    TransmitFixture t;
    EXPECT_EQ(t.grid.selectedImageNumber(), -1); // the list has opened
    EXPECT_EQ(t.grid.Listbox1->verticalHeader()->defaultSectionSize(), 148);
    EXPECT_EQ(t.grid.Listbox1->model()->columnCount(), 4);
    for (const char* name : {"e.png", "a.jpg", "c.JPG", "b.PNG", "d.jpeg"}) {
        t.folder.addPicture(QString::fromLatin1(name), QSize(256, 128));
    }
    t.folder.addBytes(QStringLiteral("notes.txt"), "no picture");
    ASSERT_TRUE(QDir(t.folder.path()).mkdir(QStringLiteral("sub.png")));
    t.scan();
    EXPECT_EQ(t.grid.pictures().txImageNames(), (QStringList{"a.jpg", "b.PNG", "c.JPG", "d.jpeg", "e.png"}));
    EXPECT_EQ(t.rows(), 2);
    EXPECT_EQ(t.grid.pictures().thumbnailSize(0), QSize(256, 128));

    EXPECT_TRUE(t.menu().isEmpty()); // nothing selected: no menu
    t.grid.Listbox1_CellClick(1, 0);
    EXPECT_EQ(t.grid.selectedImageNumber(), 4);
    EXPECT_EQ(t.menu(), (QStringList{"Make transmit image", "Make editor background image"}));
    t.grid.Listbox1_CellClick(1, 2); // an empty cell of the last row
    EXPECT_EQ(t.grid.selectedImageNumber(), -1);
    EXPECT_TRUE(t.menu().isEmpty());
}

TEST(TransmitGallery, TheSelectedPicturesFileIsHandedOn) {
    TransmitFixture t;
    t.folder.addPicture(QStringLiteral("a.png"), QSize(320, 256));
    t.folder.addPicture(QStringLiteral("b.png"), QSize(640, 496));
    t.scan();
    t.grid.Listbox1_CellClick(0, 1);
    t.menu(QStringLiteral("Make transmit image"));
    t.grid.Listbox1_CellClick(0, 0);
    t.menu(QStringLiteral("Make transmit image"));
    t.menu(QStringLiteral("Make editor background image"));
    EXPECT_EQ(t.neighbours.toTransmit, (QStringList{"b.png", "a.png"}));
    EXPECT_EQ(t.neighbours.backgrounds, QStringList{"a.png"});
    // Another item of the menu is not handled.
    QAction other(QStringLiteral("other"));
    EXPECT_FALSE(t.grid.Listbox1_ContextualMenuAction(other));
}

TEST(TransmitGallery, AFolderChangedUnderASelectionSendsTheClickedPictureOrNothing) {
    TransmitFixture t;
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        t.folder.addPicture(QString::fromLatin1(name), QSize(64 + 32 * int(name[0] - 'a'), 48));
    }
    t.scan();
    t.grid.Listbox1_CellClick(0, 2); // c.png, 128 x 48
    ASSERT_TRUE(QFile::remove(t.folder.filePath("a.png")));
    t.scan();
    // The frame and the menu stay on c.png, now number 1.
    EXPECT_EQ(t.grid.selectedImageNumber(), 1);
    t.menu(QStringLiteral("Make transmit image"));
    EXPECT_EQ(t.neighbours.toTransmit, QStringList{"c.png"});

    // Another folder holding a picture of that name: not the one clicked, so no selection at all.
    PictureFolder other;
    other.addPicture(QStringLiteral("c.png"), QSize(200, 100));
    other.addPicture(QStringLiteral("d.png"), QSize(300, 100));
    t.settings.prefsTransmitImageDirectory = other.path();
    t.scan();
    EXPECT_EQ(t.grid.pictures().txImageNames(), (QStringList{"c.png", "d.png"}));
    EXPECT_EQ(t.grid.selectedImageNumber(), -1);
    EXPECT_TRUE(t.menu().isEmpty());
    EXPECT_EQ(t.neighbours.toTransmit.size(), 1);
}

TEST(TransmitGallery, TheGridFollowsTheFolderByPath) {
    TransmitFixture t;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png"}) {
        t.folder.addPicture(QString::fromLatin1(name));
    }
    t.scan();
    ASSERT_TRUE(QFile::remove(t.folder.filePath("a.png")));
    t.scan();
    EXPECT_EQ(t.grid.pictures().txImageNames(), (QStringList{"b.png", "c.png", "d.png", "e.png"}));
    EXPECT_EQ(t.rows(), 1);

    // Another folder: a picture of the same name as an old one is the new folder's.
    PictureFolder other;
    other.addPicture(QStringLiteral("b.png"), QSize(96, 64));
    t.settings.prefsTransmitImageDirectory = other.path();
    t.scan();
    ASSERT_EQ(t.grid.pictures().count(), 1);
    EXPECT_EQ(t.grid.pictures().txImageFile(0).filePath(), other.filePath("b.png"));
    EXPECT_EQ(t.grid.pictures().thumbnailSize(0), QSize(192, 128));

    // A setting that names no folder leaves the grid; an empty folder empties it.
    t.settings.prefsTransmitImageDirectory = other.filePath("missing");
    t.scan();
    EXPECT_EQ(t.grid.pictures().count(), 1);
    PictureFolder empty;
    t.settings.prefsTransmitImageDirectory = empty.path();
    t.scan();
    EXPECT_EQ(t.grid.pictures().count(), 0);
    EXPECT_EQ(t.rows(), 0);
}

TEST(TransmitGallery, AnUnreadableFileIsNamedInTheLogOnceWhileItStaysWithoutABox) {
    TransmitFixture t;
    t.folder.addPicture(QStringLiteral("fine.png"));
    const QFileInfo locked = t.folder.addPicture(QStringLiteral("locked.png"));
    const QFileInfo alsoLocked = t.folder.addPicture(QStringLiteral("also-locked.png"));
    ASSERT_TRUE(QFile::setPermissions(locked.filePath(), QFileDevice::Permissions()));
    ASSERT_TRUE(QFile::setPermissions(alsoLocked.filePath(), QFileDevice::Permissions()));
    MessageBoxAnswerer answerer;
    test_support::LogCapture log;
    {
        images_test::Unprivileged nobody;
        for (int tick = 0; tick < 5; ++tick) {
            t.scan();
        }
    }
    EXPECT_TRUE(answerer.texts.isEmpty()) << answerer.texts.join(' ').toStdString();
    const QStringList named = test_support::LogCapture::lines().filter(QStringLiteral("is not listed"));
    ASSERT_EQ(named.size(), 2) << named.join('\n').toStdString();
    EXPECT_EQ(named.filter(QDir::toNativeSeparators(locked.filePath())).size(), 1);
    EXPECT_EQ(named.filter(QDir::toNativeSeparators(alsoLocked.filePath())).size(), 1);
    EXPECT_EQ(t.grid.pictures().txImageNames(), QStringList{"fine.png"});
}

} // namespace
