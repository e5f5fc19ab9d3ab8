// The transmit image and its view: the size it is shown at, the drags the view takes, and the
// pictures dropping, pasting and loading make of a file or the clipboard.
#include "TransmitTestSupport.h"
#include "common/PictureCodecs.h"
#include "support/FileBytes.h"
#include "support/FileDialogPeek.h"
#include "support/PictureLoads.h"
#include "transmit/TransmitPicture.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace transmit_test;

namespace {

// Each test runs on a fresh instance, so no image, open dialog answer or window state carries over
// from one test to the next. The helpers reach the feature from both ends: image() gives the
// control that paints the view and takes drops, picture() the station's image together with its
// queue of loads. A test that starts a load has to call settle() before it looks at the result.
class TransmitImageTest : public ::testing::Test {
protected:
    TransmitImageTest() { station_.openWindow(); }

    transmit::TransmitImageControl& image() { return station_.transmit().image(); }
    transmit::TransmitImage& picture() { return station_.station().transmitImage(); }
    // The load dialog answers with the path from now on (an empty path cancels it).
    void answerLoadDialog(const QString& path) {
        // The answering dialogs are installed once, on first use, and later calls only change the
        // path they give. A test that never calls this keeps the real dialogs, which the test of
        // the load dialog's filter depends on.
        if (answers_ == nullptr) {
            answers_ = &AnsweringTransmitDialogs::install(station_.transmit());
        }
        answers_->pictureFile = path;
    }
    // Every picture asked for has been read and applied, or dropped.
    void settle() { ASSERT_TRUE(test_support::settle(picture().loads())); }
    Canvas* view() { return station_.window().TransmitImageCanvas; }

    // A failed write is reported with EXPECT rather than ASSERT, because googletest's ASSERT
    // macros return without a value and so cannot be used in a function that returns one. The
    // caller then goes on with an empty path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = test_support::writeFileBytes(station_.folder(), name, bytes);
        EXPECT_FALSE(path.isEmpty()) << name.toStdString();
        return path;
    }

    TransmitStation station_;
    AnsweringTransmitDialogs* answers_ = nullptr; // the window's real dialogs until a test answers
};

// Red, with a transparent 10 x 10 hole at (5, 5).
QImage holedPicture() {
    // The format needs an alpha channel, or the hole could not be stored.
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QPainter g(&picture);
    // Source mode replaces pixels instead of blending. With the default mode, filling with a
    // transparent colour would leave the red untouched. The hole covers x and y from 5 to 14, so
    // the tests probe (8, 8) inside it and (30, 20) well outside.
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.fillRect(5, 5, 10, 10, Qt::transparent);
    return picture;
}

// The rectangle of the view's painted pixels.
QRect paintedArea(transmit::TransmitImageControl& control, QSize viewSize) {
    // The target starts fully transparent, so a pixel with any alpha afterwards must have been
    // painted by the control.
    QImage target(viewSize, QImage::Format_ARGB32);
    target.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read back.
        QPainter g(&target);
        control.TransmitImageCanvas_Paint(g, QRegion(QRect(QPoint(), viewSize)));
    }
    QRect area;
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            if (qAlpha(target.pixel(x, y)) != 0) {
                // Uniting with an empty rectangle gives the other one, so the first painted pixel
                // starts the area and later ones stretch it. The result is a bounding box: it
                // shows the extent of the painting but not gaps inside it, and stays empty when
                // nothing was painted.
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    return area;
}

TEST_F(TransmitImageTest, TheViewShowsTheImageByTheSmallerRatioFromTheTopLeftCorner) {
    struct Case {
        QSize image;
        QRect shown;
    };
    // The smaller of the two ratios decides. For 1000 x 100 they are 640 / 1000 = 0.64 and 512 /
    // 100 = 5.12, so 0.64 gives 640 x 64. For 512 x 1024 they are 1.25 and 0.5, so 0.5 gives 256 x
    // 512. Small images are enlarged by the same rule: 320 x 256 doubles to fill the view exactly.
    const Case cases[] = {{QSize(320, 256), QRect(0, 0, 640, 512)},
                          {QSize(1000, 100), QRect(0, 0, 640, 64)},
                          {QSize(512, 1024), QRect(0, 0, 256, 512)},
                          {QSize(3, 7), QRect(0, 0, 219, 512)}}; // 512 / 7 x 3 = 219.4
    // The expected rectangles are worked out for this view size, so another size stops the test
    // here instead of failing every row.
    ASSERT_EQ(view()->size(), QSize(640, 512));
    for (const Case& c : cases) {
        // RGB32 has no transparency, so every pixel shown counts in paintedArea().
        QImage picture(c.image, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        station_.station().transmitImage().setImageToTransmit(picture);
        EXPECT_EQ(paintedArea(image(), view()->size()), c.shown)
            << c.image.width() << "x" << c.image.height();
    }
    // Nothing to show paints nothing and divides by nothing.
    station_.station().transmitImage().setImageToTransmit(QImage());
    EXPECT_TRUE(paintedArea(image(), view()->size()).isEmpty());
    // One zero side is enough to make the shown size empty, even though the other is 5.
    EXPECT_TRUE(transmit::shownSize(QSize(0, 5), QSize(640, 512)).isEmpty());
}

TEST_F(TransmitImageTest, TheViewTakesDragsOfAPictureOrAJpegOrPngFileOnly) {
    const QString png = writeFile(QStringLiteral("a.png"), pictures::encodePng(holedPicture()));
    const QString jpeg = writeFile(QStringLiteral("b.jpg"), pictures::encodeJpeg(holedPicture(), 90));
    const QString gif = writeFile(QStringLiteral("c.gif"), QByteArray("GIF89a"));
    const QString text = writeFile(QStringLiteral("d.txt"), QByteArray("hello"));
    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
        bool accepted;
    };
    // Builds the function that fills a drag with local file URLs. The inner lambda captures the
    // paths by value, because the list passed in is a temporary that is gone by the time a row's
    // function is called.
    const auto files = [](const QStringList& paths) {
        return [paths](QMimeData& m) {
            QList<QUrl> urls;
            for (const QString& p : paths) {
                urls << QUrl::fromLocalFile(p);
            }
            m.setUrls(urls);
        };
    };
    // A PNG that follows a text file does not make the drag acceptable, and neither does plain
    // text. Picture data is accepted without any file behind it.
    const Case cases[] = {
        {"picture", [](QMimeData& m) { m.setImageData(holedPicture()); }, true},
        {"png file", files({png}), true},
        {"jpeg file", files({jpeg}), true},
        {"png after a text file", files({text, png}), false},
        {"gif file", files({gif}), false},
        {"text file", files({text}), false},
        {"text", [](QMimeData& m) { m.setText(QStringLiteral("hello")); }, false},
    };
    // Qt delivers drags only to widgets that accept drops. Without this check, the rows expecting
    // a refusal could pass without the view having judged anything.
    ASSERT_TRUE(view()->acceptDrops());
    for (const Case& c : cases) {
        QMimeData data;
        c.fill(data);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Starting from refused means that an accepted event can only be the view's doing.
        enter.setAccepted(false);
        QCoreApplication::sendEvent(view(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.name;
    }
}

TEST_F(TransmitImageTest, DropAndPasteKeepTransparencyAndLoadingMakesThePictureOpaque) {
    const QString png = writeFile(QStringLiteral("holed.png"), pictures::encodePng(holedPicture()));

    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(png)});
    image().TransmitImageCanvas_DropObject(file, Qt::CopyAction);
    // A dropped file is read asynchronously, so the image is examined only after the load has been
    // applied.
    settle();
    QImage now = station_.station().transmitImage().imageToTransmit();
    EXPECT_EQ(now.size(), QSize(40, 30));
    EXPECT_EQ(qAlpha(now.pixel(8, 8)), 0);
    EXPECT_EQ(now.pixel(30, 20), qRgba(255, 0, 0, 255));

    // The image is cleared before each new source. Otherwise the same holed picture left by the
    // step before would satisfy the checks even if this drop did nothing.
    station_.station().transmitImage().setImageToTransmit(QImage());
    QMimeData picture;
    picture.setImageData(holedPicture());
    image().TransmitImageCanvas_DropObject(picture, Qt::CopyAction);
    settle();
    EXPECT_EQ(qAlpha(station_.station().transmitImage().imageToTransmit().pixel(8, 8)), 0);

    station_.station().transmitImage().setImageToTransmit(QImage());
    QApplication::clipboard()->setImage(holedPicture());
    station_.window().PushButtonPasteImage->click();
    settle();
    // This pasted picture is also the reference for the steps below, which must leave it as it is.
    now = station_.station().transmitImage().imageToTransmit();
    EXPECT_EQ(now.size(), QSize(40, 30));
    EXPECT_EQ(qAlpha(now.pixel(8, 8)), 0);

    // Neither a picture nor a file, or a picture without pixels, changes nothing.
    QMimeData words;
    words.setText(QStringLiteral("hello"));
    image().TransmitImageCanvas_DropObject(words, Qt::CopyAction);
    QMimeData empty;
    empty.setImageData(QImage());
    image().TransmitImageCanvas_DropObject(empty, Qt::CopyAction);
    QApplication::clipboard()->setText(QStringLiteral("just text"));
    // The menu command is expected to run even though the clipboard holds only text; it is the
    // paste itself that has no effect.
    EXPECT_TRUE(station_.choose(QStringLiteral("EditPasteImageToTransmitBuffer")));
    settle();
    EXPECT_EQ(station_.station().transmitImage().imageToTransmit(), now);

    // Loaded, the same file is opaque, white where it was transparent.
    answerLoadDialog(png);
    EXPECT_TRUE(station_.choose(QStringLiteral("FileLoadTransmitImage")));
    settle();
    now = station_.station().transmitImage().imageToTransmit();
    // Unlike dropping and pasting, loading leaves no alpha channel at all. The hole therefore
    // reads as opaque white, and the red around it is unchanged.
    EXPECT_FALSE(now.hasAlphaChannel());
    EXPECT_EQ(now.pixel(8, 8), qRgb(255, 255, 255));
    EXPECT_EQ(now.pixel(30, 20), qRgb(255, 0, 0));
    // One check covers the whole test: the drops and the paste that had nothing to offer must also
    // have been silent.
    EXPECT_TRUE(openMessageBoxes().isEmpty());
}

TEST_F(TransmitImageTest, TheLoadDialogListsJpegAndPngFilesInOneFilter) {
    QTemporaryDir folder;
    // The files are empty, since the listing goes by name alone. The GIF and the name without an
    // extension are there to be hidden by the filter.
    for (const char* name : {"a.png", "b.jpeg", "c.jpg", "d.gif", "e"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QImage before = station_.station().transmitImage().imageToTransmit();
    // No answer has been set up, so the menu command opens the real dialog, and the peek reports
    // the names and the filter it shows.
    const FileDialogSight sight = peekAtNextFileDialog(
        folder.path(), [&] { EXPECT_TRUE(station_.choose(QStringLiteral("FileLoadTransmitImage"))); });
    EXPECT_EQ(sight.names,
              (QStringList{QStringLiteral("a.png"), QStringLiteral("b.jpeg"), QStringLiteral("c.jpg")}));
    EXPECT_EQ(sight.filter, QStringLiteral("Pictures (*.jpg *.jpeg *.png)"));
    EXPECT_EQ(station_.station().transmitImage().imageToTransmit(), before) << "cancelled: nothing changes";
    EXPECT_TRUE(openMessageBoxes().isEmpty());
}

TEST_F(TransmitImageTest, ALoadedFileIsJudgedByTheLastPartOfItsName) {
    QImage green(16, 8, QImage::Format_RGB32);
    green.fill(Qt::green);
    const QByteArray png = pictures::encodePng(green);
    const QByteArray jpeg = pictures::encodeJpeg(green, 95);
    struct Case {
        QString name;
        QByteArray bytes;
        bool loads;
    };
    // The name and the bytes must both fit. "photo.JPG" shows that case does not matter, and
    // "scan.tar.png" that only the part after the last dot counts. "picture.gif" holds a valid PNG
    // and is still refused for its name, while "broken.jpeg" has a good name but cannot be
    // decoded.
    const Case cases[] = {
        {QStringLiteral("photo.JPG"), jpeg, true},
        {QStringLiteral("scan.tar.png"), png, true},
        {QStringLiteral("png"), png, true}, // no ".": the whole name is the extension
        {QStringLiteral("picture.gif"), png, false},
        {QStringLiteral("fake.png"), jpeg, false}, // a JPEG under a PNG name is no PNG
        {QStringLiteral("broken.jpeg"), QByteArray("not a picture"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Every row starts from a 4 x 4 black image, so the 16 x 8 picture loaded by an earlier
        // row cannot pass for this row's result.
        QImage before(4, 4, QImage::Format_RGB32);
        before.fill(Qt::black);
        station_.station().transmitImage().setImageToTransmit(before);
        const QString path = writeFile(c.name, c.bytes);
        answerLoadDialog(path);
        EXPECT_TRUE(station_.choose(QStringLiteral("FileLoadTransmitImage")));
        settle();
        const QImage now = station_.station().transmitImage().imageToTransmit();
        if (c.loads) {
            EXPECT_EQ(now.size(), QSize(16, 8));
            EXPECT_TRUE(openMessageBoxes().isEmpty());
        } else {
            EXPECT_EQ(now, before);
            // The count is asserted because the next line indexes the first box. A refused file
            // gives exactly one message, which names its path.
            ASSERT_EQ(openMessageBoxes().size(), 1);
            EXPECT_TRUE(openMessageBoxes()[0].contains(QDir::toNativeSeparators(path)));
        }
        // Boxes left open would be counted against the next row.
        closeMessageBoxes();
    }
    // Cancel is silent and changes nothing.
    const QImage before = station_.station().transmitImage().imageToTransmit();
    answerLoadDialog(QString());
    EXPECT_TRUE(station_.choose(QStringLiteral("FileLoadTransmitImage")));
    // There is no settle() before this check: a cancelled dialog must not have started a read in
    // the first place.
    EXPECT_TRUE(picture().loads().idle());
    EXPECT_EQ(station_.station().transmitImage().imageToTransmit(), before);
    EXPECT_TRUE(openMessageBoxes().isEmpty());
}

// Files are read off the window's thread: the image changes when the event loop brings it, and a
// picture asked for later wins over one still being read.
TEST_F(TransmitImageTest, LoadingReturnsAtOnceAndTheNewestSourceWins) {
    QImage blue(64, 48, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString file = writeFile(QStringLiteral("blue.png"), pictures::encodePng(blue));
    QImage before(4, 4, QImage::Format_RGB32);
    before.fill(Qt::black);
    station_.station().transmitImage().setImageToTransmit(before);
    answerLoadDialog(file);
    EXPECT_TRUE(station_.choose(QStringLiteral("FileLoadTransmitImage")));
    // The event loop has not run since the menu command, so a finished read could not have been
    // applied yet. A changed image here would mean the file was read within the call.
    EXPECT_EQ(station_.station().transmitImage().imageToTransmit(), before)
        << "not read inside the menu's call";
    settle();
    EXPECT_EQ(station_.station().transmitImage().imageToTransmit().size(), QSize(64, 48));

    // A paste after the load, and the editor's picture after a paste: the later one stays, whichever
    // is read first.
    EXPECT_TRUE(station_.choose(QStringLiteral("FileLoadTransmitImage")));
    // The load just asked for would give 64 x 48 and the paste gives 40 x 30, so the size tells
    // which one won.
    QApplication::clipboard()->setImage(holedPicture());
    station_.window().PushButtonPasteImage->click();
    settle();
    EXPECT_EQ(station_.station().transmitImage().imageToTransmit().size(), QSize(40, 30));
    EXPECT_TRUE(station_.choose(QStringLiteral("FileLoadTransmitImage")));
    // Setting the image directly also supersedes a load that is still pending. settle() then waits
    // until that load has been dealt with, so a late result would have replaced the 4 x 4 image by
    // the time it is compared.
    station_.station().transmitImage().setImageToTransmit(before);
    settle();
    EXPECT_EQ(station_.station().transmitImage().imageToTransmit(), before);
    // A load that was overtaken is dropped without a message.
    EXPECT_TRUE(openMessageBoxes().isEmpty());
}

// A file that declares a picture beyond the limits (a valid, blank 20000 x 20000 PNG of some 50 KB)
// is named too large from its header, loaded or dropped, and changes nothing.
TEST_F(TransmitImageTest, APictureBeyondTheLimitsIsNamedTooLarge) {
    // Decoded at four bytes a pixel, this picture would take 20000 x 20000 x 4 bytes, about 1.6
    // GB.
    const QString huge = writeFile(QStringLiteral("huge.png"), test_support::blankPng(20000, 20000));
    // The message is compared whole, so its wording, the path with native separators and the
    // declared size all have to match.
    const QString expected = QStringLiteral("The picture could not be loaded | ") +
                             QDir::toNativeSeparators(huge) +
                             QStringLiteral("\nThe picture is too large: 20000 x 20000 pixels");
    const QImage before = station_.station().transmitImage().imageToTransmit();
    answerLoadDialog(huge);
    EXPECT_TRUE(station_.choose(QStringLiteral("FileLoadTransmitImage")));
    settle();
    EXPECT_EQ(openMessageBoxes(), QStringList{expected});
    // Closed here so that the drop below has to bring up its own message; comparing with a list of
    // one also rules out a second box.
    closeMessageBoxes();
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(huge)});
    image().TransmitImageCanvas_DropObject(dropped, Qt::CopyAction);
    settle();
    EXPECT_EQ(openMessageBoxes(), QStringList{expected});
    closeMessageBoxes();
    // Checked once at the end, for both the refused load and the refused drop.
    EXPECT_EQ(station_.station().transmitImage().imageToTransmit(), before);
}

} // namespace
