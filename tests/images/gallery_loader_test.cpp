// Loads of the received gallery from real folders: which files become entries and in which order,
// what a missing folder leaves, thumbnails from reduced JPEG decoding, one load per list (a newer
// one stops the older and drops its late pictures), a picture saved during a load of its folder,
// and loaders stopped or outlived mid-way.
#include "GalleryTestSupport.h"
#include "images/gallery/ImageFiles.h"
#include "images/gallery/GalleryList.h"
#include "images/gallery/LoadGalleryPicsThread.h"

#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

using images::GalleryList;
using images::LoadGalleryPicsThread;
using images_test::meanDifference;
using images_test::namesOf;
using images_test::photoLikePicture;
using images_test::PictureFolder;
using images_test::Unprivileged;
using images_test::waitUntil;

// Gives the list one entry of its own, so that a test sees whether a load emptied it.
void addEarlierEntry(GalleryList& gallery, const PictureFolder& elsewhere) {
    const QFileInfo file = elsewhere.addPicture(QStringLiteral("earlier.png"));
    // A failed assertion leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(gallery.AddNewFile(file, photoLikePicture(160, 128)));
}

// Starts a load of the folder and waits for its end; whether it ended.
bool loadAndWait(LoadGalleryPicsThread& loader) {
    loader.start();
    // The wait is on the loader's own flag, not on a number of entries, because a load may rightly
    // end with none.
    return waitUntil([&] { return loader.loadPicsThreadDone(); });
}

// Writes count copies of one picture file, prefix0000.jpg (or .png), prefix0001.jpg, ...; their
// names in order. Small JPEG files load in a blink, large PNG files take a while.
enum class Kind { SmallJpeg, LargePng };
// The zero-padded number makes name order equal to counting order, so the returned list can be
// compared directly with a loaded gallery. With the prefix "second", i = 7 gives second0007.jpg.
// This holds up to 10000 files, after which a fifth digit would break the order.
QStringList addNumberedPictures(const PictureFolder& folder, const QString& prefix, int count,
                                Kind kind = Kind::SmallJpeg) {
    // Encoded once, outside the loop, so that hundreds of files cost one encoding and differ only
    // in name.
    const QByteArray bytes = kind == Kind::SmallJpeg ? pictures::encodeJpeg(photoLikePicture(96, 64), 80)
                                                     : pictures::encodePng(photoLikePicture(640, 496));
    const QString ending = kind == Kind::SmallJpeg ? QStringLiteral(".jpg") : QStringLiteral(".png");
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = prefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')) + ending;
        folder.addBytes(name, bytes);
        names << name;
    }
    return names;
}

TEST(GalleryLoad, TakesTheReadablePicturesOfTheFolderInNameOrder) {
    PictureFolder elsewhere;
    PictureFolder folder;
    folder.addPicture(QStringLiteral("b.png"));
    folder.addPicture(QStringLiteral("a.JPG"));
    folder.addPicture(QStringLiteral("c.jpeg"));
    folder.addBytes(QStringLiteral("notes.txt"), "not a picture");
    // The bytes are a valid PNG, so only the name's ending can keep this file out.
    folder.addBytes(QStringLiteral("d.gif"), pictures::encodePng(photoLikePicture(32, 32)));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("e.png"))); // a subfolder named like a picture
    // Half of a valid PNG keeps the right ending and the right first bytes, so it has to be turned
    // away by decoding, not by its name or header.
    QByteArray damaged = pictures::encodePng(photoLikePicture(160, 128));
    damaged.truncate(damaged.size() / 2);
    folder.addBytes(QStringLiteral("f.png"), damaged);
    const QFileInfo unreadable = folder.addPicture(QStringLiteral("g.jpg"));
    // With only the write permission left, the file is still listed in the folder but cannot be
    // opened for reading.
    ASSERT_TRUE(QFile::setPermissions(unreadable.filePath(), QFileDevice::WriteOwner));

    GalleryList gallery;
    addEarlierEntry(gallery, elsewhere);
    LoadGalleryPicsThread loader(gallery, folder.path());
    EXPECT_FALSE(loader.loadPicsThreadDone());
    {
        // Root may read a file whatever its permissions say, so g.jpg is unreadable only while the
        // load runs without those rights. The block ends before the checks.
        Unprivileged asUser;
        ASSERT_TRUE(loadAndWait(loader));
    }
    // The exact comparison also shows that earlier.png, which was in the list before the load, has
    // gone.
    EXPECT_EQ(namesOf(gallery), (QStringList{"a.JPG", "b.png", "c.jpeg"}));
    ASSERT_EQ(gallery.count(), 3);
    EXPECT_EQ(gallery.imageFile(1).filePath(), folder.filePath(QStringLiteral("b.png")));
    EXPECT_EQ(gallery.thumbnailSize(2), QSize(160, 128));
    EXPECT_EQ(gallery.thumbnail(2).size(), QSize(160, 128));
    EXPECT_EQ(gallery.runningLoad(), nullptr);
}

// Digits compare as characters, so "10" comes before "9". The underscore (95) lies between "A"
// (65) and "a" (97), and its place before both a.jpg names shows that letters are compared in
// lower case. Names equal but for case then follow their code points, so A.jpg precedes a.jpg.
TEST(GalleryLoad, NamesSortIgnoringCaseThenByCodePoint) {
    PictureFolder folder;
    for (const char* name : {"b.jpg", "B.jpg", "10.png", "a.jpg", "9.png", "A.jpg", "_x.png"}) {
        // Needs a file system that tells case apart; otherwise B.jpg would overwrite b.jpg and the
        // list would come out shorter.
        folder.addPicture(QString::fromLatin1(name), QSize(32, 32));
    }
    GalleryList gallery;
    LoadGalleryPicsThread loader(gallery, folder.path());
    ASSERT_TRUE(loadAndWait(loader));
    EXPECT_EQ(namesOf(gallery), (QStringList{"10.png", "9.png", "_x.png", "A.jpg", "a.jpg", "B.jpg", "b.jpg"}));
}

TEST(GalleryLoad, AnEmptyFolderEmptiesTheListAndNoFolderLeavesIt) {
    PictureFolder elsewhere;
    PictureFolder empty;
    // Kept in the other folder, since the folder named empty must hold nothing.
    const QFileInfo notAFolder = elsewhere.addPicture(QStringLiteral("plain.png"));
    struct Case {
        const char* what;
        QString saveDirectory;
        std::optional<QFileInfo> specialImageDirectory;
        bool emptied;
    };
    // A folder that exists but holds nothing empties the list, while one that cannot be listed
    // leaves it. In "chosen folder gone" the save folder is a real one with earlier.png and
    // plain.png, so falling back to it would show plain.png as well.
    const Case cases[] = {
        {"empty save folder", empty.path(), std::nullopt, true},
        {"empty chosen folder", QString(), empty.info(), true},
        {"save folder not set", QString(), std::nullopt, false},
        {"save folder gone", empty.path() + QStringLiteral("/gone"), std::nullopt, false},
        {"chosen folder gone", elsewhere.path(), QFileInfo(empty.path() + QStringLiteral("/gone")), false},
        {"a file, not a folder", notAFolder.filePath(), std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GalleryList gallery;
        addEarlierEntry(gallery, elsewhere);
        LoadGalleryPicsThread loader(gallery, c.saveDirectory);
        loader.specialImageDirectory = c.specialImageDirectory;
        int doneSignals = 0;
        // Connected before the start, so that a load which ends at once is still counted.
        QObject::connect(&loader, &LoadGalleryPicsThread::done, [&] { ++doneSignals; });
        ASSERT_TRUE(loadAndWait(loader));
        EXPECT_EQ(namesOf(gallery), c.emptied ? QStringList() : QStringList{"earlier.png"});
        // Read without a further wait: the signal has to be out by the time the loader reports
        // itself done, also when there was no folder to load.
        EXPECT_EQ(doneSignals, 1);
        // A loader runs once.
        loader.start();
        EXPECT_EQ(namesOf(gallery), c.emptied ? QStringList() : QStringList{"earlier.png"});
    }
}

TEST(GalleryLoad, JpegThumbnailsComeFromReducedDecodingWithTheFullSizesWidth) {
    PictureFolder folder;
    struct Case {
        QSize picture;
        QSize decoded;
        int width;
    };
    // The decoded size is the smallest reduction that keeps at least 128 lines: 496 lines halve to
    // 248, but a quarter would be 124; 768 lines go to a quarter, 192. The width is full width *
    // 128 / full height, rounded down: 1024 * 128 / 768 = 170.67 gives 170.
    const Case cases[] = {
        {{320, 256}, {160, 128}, 160},
        {{640, 496}, {320, 248}, 165},
        {{1024, 768}, {256, 192}, 170},
        {{200, 100}, {200, 100}, 256}, // under 128 lines: decoded whole
    };
    for (const Case& c : cases) {
        const QString name = QStringLiteral("p%1x%2.jpg").arg(c.picture.width()).arg(c.picture.height());
        SCOPED_TRACE(name.toStdString());
        const QFileInfo file = folder.addPicture(name, c.picture);
        const std::optional<pictures::ScaledPicture> decoded =
            LoadGalleryPicsThread::TryToOpenImageFile(file);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->picture.size(), c.decoded);
        EXPECT_EQ(decoded->fullSize, c.picture);

        // The kept thumbnail looks like one made from the whole picture.
        const std::optional<images::GalleryThumbnail> kept = LoadGalleryPicsThread::CreateThumbnail(*decoded, name);
        ASSERT_TRUE(kept);
        const QImage reduced = images::expandThumbnail(*kept);
        // The functions of the same names in the namespace start from the whole picture, while the
        // loader's static ones start from the reduced decoding.
        const std::optional<QImage> whole = images::CreateThumbnail(*images::TryToOpenImageFile(file), name);
        ASSERT_TRUE(whole);
        ASSERT_EQ(reduced.size(), QSize(c.width, 128));
        ASSERT_EQ(whole->size(), QSize(c.width, 128));
        // Pixels are averaged at different stages in the two ways, so closeness is asked for, not
        // equality.
        EXPECT_LT(meanDifference(reduced, *whole), 3.0);
    }
    GalleryList gallery;
    LoadGalleryPicsThread loader(gallery, folder.path());
    ASSERT_TRUE(loadAndWait(loader));
    ASSERT_EQ(gallery.count(), 4);
    // Character order puts p1024x768 first, then p200x100, p320x256 and p640x496.
    EXPECT_EQ(gallery.thumbnailSize(0).width(), 170); // p1024x768
    EXPECT_EQ(gallery.thumbnailSize(3).width(), 165); // p640x496
}

TEST(GalleryLoad, ANewLoadStopsTheRunningOneAndTheFoldersNeverMix) {
    PictureFolder first;
    PictureFolder second;
    addNumberedPictures(first, QStringLiteral("first"), 300);
    const QStringList secondNames = addNumberedPictures(second, QStringLiteral("second"), 300);

    // The older load is replaced once right after its start, and once when its pictures are
    // already in the list and have to be cleared out.
    for (const bool waitForFirstPictures : {false, true}) {
        SCOPED_TRACE(waitForFirstPictures ? "after the first pictures came" : "at once");
        GalleryList gallery;
        LoadGalleryPicsThread older(gallery, first.path());
        older.start();
        if (waitForFirstPictures) {
            ASSERT_TRUE(waitUntil([&] { return gallery.count() > 0; }));
        }
        LoadGalleryPicsThread newer(gallery, second.path());
        ASSERT_TRUE(loadAndWait(newer));
        // No wait of its own: the older load must already be over when the newer one is.
        EXPECT_TRUE(older.loadPicsThreadDone());
        // Whatever the older load still had on its way arrives now, and is dropped.
        waitUntil([] { return false; }, 100);
        EXPECT_EQ(namesOf(gallery), secondNames);
    }
}

TEST(GalleryLoad, APictureSavedDuringALoadOfItsFolderAppearsOnce) {
    for (const bool savedBeforeTheLoadListed : {true, false}) {
        SCOPED_TRACE(savedBeforeTheLoadListed ? "saved before the load began" : "saved while it runs");
        PictureFolder folder;
        addNumberedPictures(folder, QStringLiteral("old"), 300);
        GalleryList gallery;
        LoadGalleryPicsThread loader(gallery, folder.path());
        QFileInfo saved;
        // Saved first, the file is sure to be in the folder when the load lists it; saved after
        // the start, it may or may not be, depending on timing. Both must give one entry.
        if (savedBeforeTheLoadListed) {
            saved = folder.addPicture(QStringLiteral("new.jpg"));
            loader.start();
        } else {
            loader.start();
            saved = folder.addPicture(QStringLiteral("new.jpg"));
        }
        EXPECT_TRUE(gallery.AddNewFile(saved, photoLikePicture(160, 128)));
        ASSERT_TRUE(waitUntil([&] { return loader.loadPicsThreadDone(); }));
        const QStringList names = namesOf(gallery);
        EXPECT_EQ(names.count(QStringLiteral("new.jpg")), 1);
        // The 300 old pictures and the new one: the saved picture may not push out a loaded one
        // either.
        EXPECT_EQ(names.size(), 301);
    }
}

TEST(GalleryLoad, AStoppedLoadEndsDoneAndDeliversNothingMore) {
    PictureFolder folder;
    // Large files keep the load busy long enough for the stop to land in the middle of it, which
    // the check for fewer than 300 entries relies on.
    addNumberedPictures(folder, QStringLiteral("p"), 300, Kind::LargePng);
    GalleryList gallery;
    auto loader = std::make_unique<LoadGalleryPicsThread>(gallery, folder.path());
    int doneSignals = 0;
    QObject::connect(loader.get(), &LoadGalleryPicsThread::done, [&] { ++doneSignals; });
    loader->start();
    ASSERT_TRUE(waitUntil([&] { return gallery.count() > 0; }));
    loader->stop();
    // Checked right after stop() returns, so stopping has to leave the loader done by then, not at
    // some later moment.
    EXPECT_TRUE(loader->loadPicsThreadDone());
    EXPECT_EQ(doneSignals, 1);
    const qsizetype afterStop = gallery.count();
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(gallery.count(), afterStop);
    EXPECT_LT(afterStop, 300);
    EXPECT_EQ(gallery.runningLoad(), nullptr);

    // Destroyed while it runs: joined, and the list takes nothing from it afterwards.
    auto another = std::make_unique<LoadGalleryPicsThread>(gallery, folder.path());
    another->start();
    // The entries left by the stopped load are gone as soon as start() returns, before any new
    // picture is waited for.
    EXPECT_EQ(gallery.count(), 0);
    another.reset();
    waitUntil([] { return false; }, 100);
    EXPECT_LT(gallery.count(), 300);

    // A list that goes first stops its load; the loader outlives it harmlessly.
    auto shortLived = std::make_unique<GalleryList>();
    // The loader refers to the list, and here the list is destroyed first, the reverse of the
    // usual order in these tests.
    LoadGalleryPicsThread orphan(*shortLived, folder.path());
    orphan.start();
    shortLived.reset();
    EXPECT_TRUE(orphan.loadPicsThreadDone());
    // Gives pictures still on their way time to arrive while their list no longer exists.
    waitUntil([] { return false; }, 50);
}

} // namespace
