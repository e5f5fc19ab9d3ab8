// The received gallery view's preview and "Copy Image" on a picture far larger than the preview,
// offscreen: the preview is read off the window's thread at the size it is drawn, a row shown later
// wins over one still being read, a grown preview is read again, and Copy gives the whole picture.
#include "GalleryTestSupport.h"
#include "common/PictureCodecs.h"
#include "images/gallery/GalleryPresentation.h"
#include "images/panel/RxGalleryContainerControl.h"
#include "images/panel/RxGalleryRowsControl.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using images::GalleryList;
using images_test::PictureFolder;
using images_test::settled;

// A smooth picture whose every part tells where it lies, so that a picture read reduced can be held
// against the whole one scaled down.
QImage gradient(int width, int height, int blue) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            row[x] = qRgb(x * 255 / width, y * 255 / height, blue);
        }
    }
    return picture;
}

// The largest difference of one channel between two pictures of the same size; 256 when their
// sizes differ.
int largestChannelGap(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return 256;
    }
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            largest = std::max({largest, std::abs(qRed(p[col]) - qRed(q[col])),
                                std::abs(qGreen(p[col]) - qGreen(q[col])),
                                std::abs(qBlue(p[col]) - qBlue(q[col]))});
        }
    }
    return largest;
}

// The files the view said it displays, from the diagnostic log, while one lives.
class DisplayedFilesLog {
public:
    DisplayedFilesLog() {
        lines() = {};
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (text.startsWith(QStringLiteral("set imageFileToDisplay "))) {
                lines() << QFileInfo(text.mid(23)).fileName();
            }
        });
    }
    ~DisplayedFilesLog() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList seen;
        return seen;
    }

private:
    QtMessageHandler previous_;
};

struct PreviewFixture {
    PreviewFixture() {
        view.Timer1->stop();
        view.Timer3->stop();
        view.attach(gallery, settings, neighbours);
        view.show();
        for (const QFileInfo& file : {big, small}) {
            EXPECT_TRUE(gallery.AddNewFile(file, images_test::photoLikePicture(32, 32)));
        }
    }
    // Opens the row's context menu and chooses "Copy Image".
    bool copyRow(int row) {
        QMenu menu;
        const QRect cell = view.Listbox1->visualRect(view.Listbox1->model()->index(row, 0));
        if (!view.rowsControl().Listbox1_ConstructContextualMenu(menu, cell.center().x(),
                                                                 cell.center().y())) {
            return false;
        }
        for (QAction* item : menu.actions()) {
            if (item->text() == QStringLiteral("Copy Image")) {
                return view.rowsControl().Listbox1_ContextualMenuAction(*item);
            }
        }
        return false;
    }

    PictureFolder folder;
    const QImage bigPicture = gradient(3000, 2000, 60);
    const QFileInfo big = folder.addBytes(QStringLiteral("big.png"), pictures::encodePng(bigPicture));
    const QFileInfo small =
        folder.addBytes(QStringLiteral("small.png"), pictures::encodePng(gradient(320, 256, 200)));
    GalleryList gallery;
    ImagesSettings settings;
    images_test::StandInGalleryNeighbours neighbours;
    RxGalleryContainerControl view; // 858 x 508: a preview of 640 x 508
};

TEST(GalleryPreview, ABigPictureIsReadOffTheWindowsThreadAtThePreviewsSize) {
    PreviewFixture f;
    f.view.selectRow(0);
    // The selection returns before the picture is read: it comes through the event loop.
    EXPECT_TRUE(f.view.previewPending());
    ASSERT_TRUE(settled(f.view));
    ASSERT_TRUE(f.view.imageToDisplay);
    const QSize drawn = images::previewSize(QSize(3000, 2000), QSize(640, 508));
    ASSERT_EQ(drawn, QSize(640, 426));
    EXPECT_EQ(f.view.imageToDisplay->size(), drawn);
    EXPECT_EQ(f.view.imageSizeToDisplay, QSize(3000, 2000));
    EXPECT_EQ(f.view.imageFileToDisplay->filePath(), f.big.filePath());
    EXPECT_EQ(f.view.theTitle, QStringLiteral("Received Image Gallery [2] big.png [3000 x 2000]"));
    // The picture of that file: the whole one scaled down, within the rounding of the averaging.
    EXPECT_LE(largestChannelGap(*f.view.imageToDisplay,
                                f.bigPicture.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
              4);

    // The preview grown beyond it: read again at its new size, the picture staying meanwhile.
    f.view.resize(2000, 1500);
    EXPECT_TRUE(f.view.previewPending());
    EXPECT_EQ(f.view.imageToDisplay->size(), drawn);
    ASSERT_TRUE(settled(f.view));
    const QSize grown = images::previewSize(QSize(3000, 2000), f.view.Canvas1->size());
    ASSERT_EQ(grown, QSize(1782, 1188));
    EXPECT_EQ(f.view.imageToDisplay->size(), grown);
    EXPECT_LE(largestChannelGap(*f.view.imageToDisplay,
                                f.bigPicture.scaled(grown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
              4);

    // A small picture comes whole, drawn enlarged.
    f.view.selectRow(1);
    ASSERT_TRUE(settled(f.view));
    EXPECT_EQ(f.view.imageToDisplay->size(), QSize(320, 256));
    EXPECT_EQ(f.view.theTitle, QStringLiteral("Received Image Gallery [2] small.png [320 x 256]"));
}

TEST(GalleryPreview, ARowShownLaterWinsOverOneStillBeingRead) {
    PreviewFixture f;
    f.view.selectRow(1);
    ASSERT_TRUE(settled(f.view));
    DisplayedFilesLog log;
    f.view.selectRow(0); // the big picture, then at once the small one again
    f.view.selectRow(1);
    ASSERT_TRUE(settled(f.view));
    EXPECT_EQ(DisplayedFilesLog::lines(), QStringList{"small.png"}) << "the big picture never landed";
    EXPECT_EQ(f.view.imageFileToDisplay->filePath(), f.small.filePath());
    EXPECT_EQ(f.view.imageSizeToDisplay, QSize(320, 256));

    // Nothing selected while the big picture is read: it never lands either.
    DisplayedFilesLog::lines().clear();
    f.view.selectRow(0);
    f.view.selectRow(-1);
    ASSERT_TRUE(settled(f.view));
    EXPECT_TRUE(DisplayedFilesLog::lines().isEmpty());
    EXPECT_FALSE(f.view.imageToDisplay);
    EXPECT_FALSE(f.view.imageFileToDisplay);
}

TEST(GalleryPreview, CopyImageGivesTheWholePictureAndTheFilesOwnBytes) {
    PreviewFixture f;
    f.view.selectRow(1);
    ASSERT_TRUE(f.copyRow(0));
    EXPECT_TRUE(f.view.rowsControl().copying()); // read off the window's thread
    ASSERT_TRUE(settled(f.view));
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(3000, 2000));
    EXPECT_EQ(largestChannelGap(copied, f.bigPicture), 0);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    QFile file(f.big.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(data->data(QStringLiteral("image/png")), file.readAll());
    // The preview still shows the row it showed.
    EXPECT_EQ(f.view.imageFileToDisplay->filePath(), f.small.filePath());
    EXPECT_TRUE(f.neighbours.answers.problems.isEmpty());
}

} // namespace
