// The gallery list itself: entries added by a save and removed one at a time keep their order and
// tell the views so; thumbnails are kept small and decode to what was made.
#include "GalleryTestSupport.h"
#include "images/gallery/ImageFiles.h"
#include "images/gallery/GalleryList.h"

#include <gtest/gtest.h>

namespace {

using images::GalleryList;
using images_test::namesOf;
using images_test::photoLikePicture;
using images_test::PictureFolder;

TEST(GalleryList, SavedPicturesGoToTheEndAndRemovalsKeepTheOrder) {
    PictureFolder folder;
    GalleryList gallery;
    QStringList events;
    QObject::connect(&gallery, &GalleryList::appended,
                     [&](qsizetype first, qsizetype count) { events << QStringLiteral("+%1,%2").arg(first).arg(count); });
    QObject::connect(&gallery, &GalleryList::removed, [&](qsizetype row) { events << QStringLiteral("-%1").arg(row); });
    QObject::connect(&gallery, &GalleryList::cleared, [&] { events << QStringLiteral("clear"); });

    for (const char* name : {"c.jpg", "a.png", "b.jpg", "d.png"}) {
        const QFileInfo file = folder.addPicture(QString::fromLatin1(name), QSize(320, 256));
        EXPECT_TRUE(gallery.AddNewFile(file, photoLikePicture(320, 256)));
    }
    EXPECT_EQ(namesOf(gallery), (QStringList{"c.jpg", "a.png", "b.jpg", "d.png"}));
    EXPECT_EQ(gallery.imageFile(2).filePath(), folder.filePath(QStringLiteral("b.jpg")));

    gallery.removeAt(1);
    gallery.removeAt(2);
    gallery.removeAt(5); // outside: nothing
    EXPECT_EQ(namesOf(gallery), (QStringList{"c.jpg", "b.jpg"}));
    gallery.clear();
    EXPECT_TRUE(gallery.isEmpty());
    EXPECT_EQ(events, (QStringList{"+0,1", "+1,1", "+2,1", "+3,1", "-1", "-2", "clear"}));

    // A picture without pixels makes no thumbnail and no entry.
    EXPECT_FALSE(gallery.AddNewFile(folder.addPicture(QStringLiteral("e.png")), QImage()));
    EXPECT_TRUE(gallery.isEmpty());
}

TEST(GalleryList, ThumbnailsAreKeptSmallAndDecodeToTheThumbnailMade) {
    PictureFolder folder;
    GalleryList gallery;
    const QImage picture = photoLikePicture(640, 496);
    const QFileInfo file = folder.addPicture(QStringLiteral("x.png"), picture.size());
    ASSERT_TRUE(gallery.AddNewFile(file, picture));
    const std::optional<QImage> made = images::CreateThumbnail(picture, file.fileName());
    ASSERT_TRUE(made);

    EXPECT_EQ(gallery.thumbnailSize(0), QSize(165, 128));
    const QImage shown = gallery.thumbnail(0);
    ASSERT_EQ(shown.size(), made->size());
    EXPECT_LT(images_test::meanDifference(shown, *made), 3.0);
    // Asked again, the same pixels; outside the list, none.
    EXPECT_EQ(gallery.thumbnail(0), shown);
    EXPECT_TRUE(gallery.thumbnail(1).isNull());
    EXPECT_TRUE(gallery.thumbnail(-1).isNull());

    // More rows than the decoded ones kept still each give their own thumbnail.
    for (int i = 0; i < GalleryList::kDecodedThumbnails + 10; ++i) {
        QImage plain(64 + i, 64, QImage::Format_RGB32);
        plain.fill(qRgb(i * 3, 0, 0));
        ASSERT_TRUE(gallery.AddNewFile(folder.addPicture(QStringLiteral("p%1.png").arg(i)), plain));
    }
    for (int i = 0; i < GalleryList::kDecodedThumbnails + 10; ++i) {
        const QImage thumbnail = gallery.thumbnail(i + 1);
        ASSERT_EQ(thumbnail.width(), (64 + i) * 128 / 64);
        EXPECT_NEAR(qRed(thumbnail.pixel(5, 5)), i * 3, 3);
    }
    EXPECT_EQ(gallery.thumbnail(0), shown);
}

} // namespace
