// The received gallery view on a real gallery list, offscreen: titles and the preview's size, rows
// following the list at the row sync, shown rows, the sweep of vanished files, a saved picture
// added, the drag file, and a second view of the same list during a load.
#include "GalleryTestSupport.h"
#include "images/gallery/GalleryPresentation.h"
#include "images/gallery/LoadGalleryPicsThread.h"
#include "images/gallery/VanishedFileSweep.h"
#include "images/panel/RxGalleryContainerControl.h"
#include "widgets/Canvas.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QItemSelectionModel>
#include <QListView>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using images::GalleryList;
using images_test::namesOf;
using images_test::photoLikePicture;
using images_test::PictureFolder;
using images_test::waitUntil;

int rowsOf(const RxGalleryContainerControl& view) {
    return view.Listbox1->model()->rowCount();
}

void selectRow(RxGalleryContainerControl& view, int row) {
    view.Listbox1->selectionModel()->select(view.Listbox1->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect);
}

TEST(GalleryView, TitlesAndPreviewSizes) {
    EXPECT_EQ(images::galleryTitle(3), QStringLiteral("Received Image Gallery [3] "));
    EXPECT_EQ(images::galleryTitle(3, QStringLiteral("X"), QSize(320, 256)),
              QStringLiteral("Received Image Gallery [3] X [320 x 256]"));
    EXPECT_EQ(images::galleryTitle(0, QStringLiteral("gone.png"), QSize(0, 0)),
              QStringLiteral("Received Image Gallery [0] gone.png [0 x 0]"));
    struct Case {
        QSize picture;
        QSize preview;
        QSize drawn;
    };
    const Case cases[] = {
        {{320, 256}, {640, 508}, {635, 508}},
        {{1600, 1200}, {640, 508}, {640, 480}},
        {{64, 64}, {640, 508}, {508, 508}}, // enlarged
        {{0, 0}, {640, 508}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(images::previewSize(c.picture, c.preview), c.drawn) << c.picture.width();
    }
}

TEST(GalleryView, RowsFollowTheListAndAShownRowTitlesWithItsPicture) {
    PictureFolder folder;
    GalleryList gallery;
    ImagesSettings settings;
    images_test::StandInGalleryNeighbours neighbours;
    RxGalleryContainerControl view;
    // The syncs and sweeps are the test's own: the timers would run while a preview is awaited.
    view.Timer1->stop();
    view.Timer3->stop();
    view.attach(gallery, settings, neighbours);
    EXPECT_EQ(view.Listbox1->geometry(), QRect(0, 0, 220, 508));
    EXPECT_EQ(view.Canvas1->geometry(), QRect(218, 0, 640, 508));
    view.resize(980, 654);
    view.show();
    EXPECT_EQ(view.Listbox1->geometry(), QRect(0, 0, 220, 654));

    const QFileInfo a = folder.addPicture(QStringLiteral("a.jpg"), QSize(320, 256));
    const QFileInfo x = folder.addPicture(QStringLiteral("Xpng"), QSize(320, 256));
    const QFileInfo c = folder.addPicture(QStringLiteral("c.png"), QSize(1600, 1200));
    for (const QFileInfo& file : {a, x, c}) {
        ASSERT_TRUE(gallery.AddNewFile(file, photoLikePicture(32, 32)));
    }
    // Rows that do not fill the view's screen yet (five rows of 148 points in 654) follow at once.
    EXPECT_EQ(rowsOf(view), 3);
    view.Timer1_Action();
    EXPECT_EQ(rowsOf(view), 3);
    EXPECT_EQ(view.theTitle, QStringLiteral("Received Image Gallery [3] "));

    selectRow(view, 1);
    ASSERT_TRUE(images_test::settled(view));
    ASSERT_TRUE(view.imageToDisplay);
    EXPECT_EQ(view.imageToDisplay->size(), QSize(320, 256));
    EXPECT_EQ(view.imageFileToDisplay->filePath(), x.filePath());
    EXPECT_EQ(view.theTitle, QStringLiteral("Received Image Gallery [3] Xpng [320 x 256]"));
    view.Timer1_Action();
    EXPECT_EQ(view.theTitle, QStringLiteral("Received Image Gallery [3] Xpng [320 x 256]"));

    // A shown row whose file has gone: no picture, "[0 x 0]", and no file named under the gallery
    // (the row shown before is not this one).
    ASSERT_TRUE(QFile::remove(c.filePath()));
    view.Listbox1_CellClick(2);
    ASSERT_TRUE(images_test::settled(view));
    EXPECT_FALSE(view.imageToDisplay);
    EXPECT_EQ(view.theTitle, QStringLiteral("Received Image Gallery [3] c.png [0 x 0]"));
    EXPECT_FALSE(view.imageFileToDisplay);
    // Rows outside the list show nothing.
    view.Listbox1_CellClick(7);
    EXPECT_EQ(view.theTitle, QStringLiteral("Received Image Gallery [3] c.png [0 x 0]"));

    // A load that empties the list: every row goes at once, and with it the picture it showed.
    selectRow(view, 0);
    ASSERT_TRUE(images_test::settled(view));
    ASSERT_TRUE(view.imageToDisplay);
    PictureFolder empty;
    images::LoadGalleryPicsThread loader(gallery, empty.path());
    loader.start();
    EXPECT_EQ(rowsOf(view), 0);
    EXPECT_FALSE(view.imageToDisplay);
    EXPECT_FALSE(view.imageFileToDisplay);
    ASSERT_TRUE(waitUntil([&] { return loader.loadPicsThreadDone(); }));
    view.Timer1_Action();
    EXPECT_EQ(rowsOf(view), 0);
    EXPECT_EQ(view.theTitle, QStringLiteral("Received Image Gallery [0] "));

    // Once the rows fill the screen, the rest come with the sync.
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(gallery.AddNewFile(QFileInfo(folder.filePath(QStringLiteral("n%1.png").arg(i))),
                                       photoLikePicture(32, 32)));
    }
    EXPECT_EQ(rowsOf(view), 5);
    view.Timer1_Action();
    EXPECT_EQ(rowsOf(view), 8);
}

TEST(GalleryView, TheSweepRemovesOnlyVanishedFilesWithinThreeTicks) {
    PictureFolder folder;
    GalleryList gallery;
    ImagesSettings settings;
    images_test::StandInGalleryNeighbours neighbours;
    RxGalleryContainerControl view;
    view.Timer3->stop();
    view.attach(gallery, settings, neighbours);
    const QByteArray bytes = pictures::encodeJpeg(photoLikePicture(40, 32), 80);
    QStringList names;
    for (int i = 0; i < 60; ++i) {
        const QString name = QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(gallery.AddNewFile(folder.addBytes(name, bytes), photoLikePicture(40, 32)));
        names << name;
    }
    for (const int gone : {3, 31, 58}) {
        ASSERT_TRUE(QFile::remove(folder.filePath(names.at(gone))));
    }
    names.removeAt(58);
    names.removeAt(31);
    names.removeAt(3);
    for (int tick = 0; tick < 3; ++tick) {
        view.Timer3_Action();
    }
    EXPECT_EQ(namesOf(gallery), names);
    // Every tick looks at 26 entries, walking down from the end and wrapping.
    images_test::PictureFolder few;
    GalleryList five;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(five.AddNewFile(few.addBytes(QStringLiteral("f%1.jpg").arg(i), bytes), photoLikePicture(8, 8)));
    }
    int position = 0;
    images::sweepVanishedFiles(five, position);
    EXPECT_EQ(position, 4 - (26 - 1) % 5);
    EXPECT_EQ(five.count(), 5);
}

TEST(GalleryView, ASavedPictureAddsOneEntryAndRowAndBecomesTheDisplayedFile) {
    PictureFolder folder;
    GalleryList gallery;
    ImagesSettings settings;
    images_test::StandInGalleryNeighbours neighbours;
    RxGalleryContainerControl view;
    view.attach(gallery, settings, neighbours);
    const QFileInfo first = folder.addPicture(QStringLiteral("first.png"), QSize(320, 256));
    view.AddNewFile(first);
    view.Listbox1_CellClick(0);
    ASSERT_TRUE(images_test::settled(view));
    ASSERT_TRUE(view.imageToDisplay);
    const QImage shown = *view.imageToDisplay;

    const QFileInfo saved =
        folder.addPicture(QStringLiteral("20261212-120000-Martin-M1.jpg"), QSize(320, 256));
    view.AddNewFile(saved);
    EXPECT_EQ(namesOf(gallery), (QStringList{"first.png", "20261212-120000-Martin-M1.jpg"}));
    EXPECT_EQ(rowsOf(view), 2);
    EXPECT_EQ(view.imageFileToDisplay->filePath(), saved.filePath());
    EXPECT_EQ(*view.imageToDisplay, shown); // the preview stays

    QByteArray damaged = pictures::encodeJpeg(photoLikePicture(320, 256), 80);
    damaged.truncate(200);
    const QFileInfo broken = folder.addBytes(QStringLiteral("broken.jpg"), damaged);
    view.AddNewFile(broken);
    EXPECT_EQ(gallery.count(), 2);
    EXPECT_EQ(rowsOf(view), 2);
    EXPECT_EQ(view.imageFileToDisplay->filePath(), saved.filePath());
}

TEST(GalleryView, TheDragCarriesTheFileOrAFreshCopyAndNothingWithoutAPicture) {
    PictureFolder folder;
    GalleryList gallery;
    ImagesSettings settings;
    images_test::StandInGalleryNeighbours neighbours;
    RxGalleryContainerControl view;
    view.attach(gallery, settings, neighbours);
    EXPECT_FALSE(view.Canvas1_MouseDown(5, 5)); // nothing shown yet: "imageToDisplay nil"

    const QFileInfo file = folder.addPicture(QStringLiteral("shown.png"), QSize(64, 48));
    view.AddNewFile(file);
    view.Listbox1_CellClick(0);
    EXPECT_EQ(view.dragFile(false)->filePath(), file.filePath());
    const std::optional<QFileInfo> copy = view.dragFile(true);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->fileName(), QStringLiteral("shown.png"));
    EXPECT_NE(copy->absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
    // A second copy replaces the first.
    folder.addPicture(QStringLiteral("shown.png"), QSize(80, 48));
    const std::optional<QFileInfo> again = view.dragFile(true);
    ASSERT_TRUE(again);
    QFile copied(again->filePath());
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    QFile original(file.filePath());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), original.readAll());
    // A file gone since: no copy, no drag.
    ASSERT_TRUE(QFile::remove(file.filePath()));
    EXPECT_FALSE(view.dragFile(true));
}

TEST(GalleryView, ASecondViewOfTheListShowsTheSameRowsAtItsSyncDuringALoad) {
    PictureFolder folder;
    const QByteArray bytes = pictures::encodePng(photoLikePicture(320, 256));
    for (int i = 0; i < 200; ++i) {
        folder.addBytes(QStringLiteral("p%1.png").arg(i, 3, 10, QLatin1Char('0')), bytes);
    }
    GalleryList gallery;
    ImagesSettings settings;
    images_test::StandInGalleryNeighbours neighbours;
    settings.prefsSaveDirectory = folder.path();
    RxGalleryContainerControl main;
    main.attach(gallery, settings, neighbours);
    main.EnableNewFileChecking();
    ASSERT_TRUE(main.loadPicsThread);
    ASSERT_TRUE(waitUntil([&] { return gallery.count() > 0; }));
    RxGalleryContainerControl window; // starts no load
    window.attach(gallery, settings, neighbours);
    EXPECT_FALSE(window.loadPicsThread);
    ASSERT_TRUE(waitUntil([&] { return main.loadPicsThread->loadPicsThreadDone(); }));
    // Both views take the rest of the list at their row sync, however late a busy machine runs it.
    ASSERT_TRUE(waitUntil([&] { return rowsOf(window) == 200 && rowsOf(main) == 200; }));
    EXPECT_EQ(gallery.count(), 200);
}

} // namespace
