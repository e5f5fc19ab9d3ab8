// The picture to transmit without its page: files and handed pictures read off the caller's thread,
// the newest source winning, and a file that gives no picture reported by name with nothing changed.
#include "common/PictureCodecs.h"
#include "support/FileBytes.h"
#include "support/PictureLoads.h"
#include "transmit/TransmitImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The page's view as the picture sees it: what it was told.
struct RecordingView final : transmit::TransmitImageNeighbours {
    // Counts the pictures that landed, whether handed over whole or read from a file; a load that
    // fails or is dropped must leave it alone.
    int changes = 0;
    QStringList failures; // "file: reason"

    void imageToTransmitChanged() override { ++changes; }
    void reportLoadFailure(const QString& file, const QString& reason) override {
        failures << file + QStringLiteral(": ") + reason;
    }
};

class TransmitImageCore : public ::testing::Test {
protected:
    // The view is attached before the black picture is handed over, so that first picture already
    // counts as a change; the count is then zeroed and each test counts from its own first step.
    TransmitImageCore() {
        picture_.useNeighbours(&view_);
        black_.fill(Qt::black);
        picture_.setImageToTransmit(black_);
        view_.changes = 0;
    }

    // Returns a value, so it can't use ASSERT; a failed write shows as an empty path, is recorded,
    // and the test runs on.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = test_support::writeFileBytes(folder_.path(), name, bytes);
        EXPECT_FALSE(path.isEmpty()) << name.toStdString();
        return path;
    }
    // ARGB32 keeps the colour's alpha, which the transparency tests rely on.
    QString pngOf(const QString& name, QSize size, QColor colour) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        return writeFile(name, pictures::encodePng(image));
    }
    // A failed ASSERT returns from this helper only, so the calling test still runs its later
    // checks.
    void settle() { ASSERT_TRUE(test_support::settle(picture_.loads())); }

    // Members are destroyed in reverse order: the picture goes before the view it points to, and
    // the folder goes last.
    QTemporaryDir folder_;
    RecordingView view_;
    transmit::TransmitImage picture_;
    QImage black_{4, 4, QImage::Format_RGB32};
};

TEST_F(TransmitImageCore, AFileBecomesThePictureOnceReadWithItsTransparencyKept) {
    const QString file = pngOf(QStringLiteral("half.png"), QSize(24, 16), QColor(255, 0, 0, 128));
    picture_.loadImageToTransmit(file);
    EXPECT_EQ(picture_.imageToTransmit(), black_) << "not read inside the call";
    settle();
    EXPECT_EQ(picture_.imageToTransmit().size(), QSize(24, 16));
    EXPECT_EQ(qAlpha(picture_.imageToTransmit().pixel(3, 3)), 128);
    EXPECT_EQ(view_.changes, 1);
    EXPECT_TRUE(view_.failures.isEmpty());
}

TEST_F(TransmitImageCore, ALoadedFileIsMadeOpaqueOnWhiteWhenAsked) {
    const QString file = pngOf(QStringLiteral("clear.png"), QSize(8, 8), Qt::transparent);
    picture_.request(pictures::PictureSource::file(file, pictures::FormatBy::Contents),
                     transmit::TransmitImage::Transparency::OnWhite, file);
    settle();
    // Fatal because the starting picture is only 4x4: without the new one, pixel(4, 4) below would
    // lie outside it.
    ASSERT_EQ(picture_.imageToTransmit().size(), QSize(8, 8));
    EXPECT_EQ(picture_.imageToTransmit().pixel(4, 4), qRgb(255, 255, 255));
}

// Whichever source is read first, the one asked for last stays: a picture handed whole drops a file
// still being read, and of two files the second wins.
TEST_F(TransmitImageCore, TheNewestSourceWins) {
    // The two sizes differ so that the final check can tell by size alone which file won.
    const QString big = pngOf(QStringLiteral("big.png"), QSize(1200, 900), Qt::blue);
    const QString small = pngOf(QStringLiteral("small.png"), QSize(30, 20), Qt::green);

    picture_.loadImageToTransmit(big);
    QImage handed(10, 10, QImage::Format_RGB32);
    handed.fill(Qt::yellow);
    picture_.setImageToTransmit(handed);
    settle();
    EXPECT_EQ(picture_.imageToTransmit(), handed);
    // The one change is the handed picture; the file landing as well would make it two.
    EXPECT_EQ(view_.changes, 1) << "the dropped file never lands";

    picture_.loadImageToTransmit(big);
    picture_.loadImageToTransmit(small);
    settle();
    EXPECT_EQ(picture_.imageToTransmit().size(), QSize(30, 20));
    EXPECT_TRUE(view_.failures.isEmpty());
}

TEST_F(TransmitImageCore, AFileThatGivesNoPictureIsReportedByNameAndChangesNothing) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"broken.png", QByteArray("not a picture")},
        {"empty.jpg", QByteArray()},
        {"huge.png", test_support::blankPng(20000, 20000)}, // a few kilobytes declaring 400 Mpixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through all the cases, so what the previous one recorded is cleared
        // first.
        view_.failures.clear();
        view_.changes = 0;
        const QString file = writeFile(QString::fromLatin1(c.name), c.bytes);
        picture_.loadImageToTransmit(file);
        settle();
        EXPECT_EQ(picture_.imageToTransmit(), black_);
        EXPECT_EQ(view_.changes, 0);
        // Fatal because the next checks index the first failure.
        ASSERT_EQ(view_.failures.size(), 1);
        EXPECT_TRUE(view_.failures[0].startsWith(file + QStringLiteral(": ")));
        // The 2 is the length of the ": " the view puts between file and reason, so anything
        // longer means a reason that isn't empty.
        EXPECT_GT(view_.failures[0].size(), file.size() + 2) << "a reason is given";
    }
    picture_.loadImageToTransmit(QDir(folder_.path()).filePath(QStringLiteral("missing.png")));
    settle();
    EXPECT_EQ(picture_.imageToTransmit(), black_);
    // The list isn't cleared after the loop: one failure from the last case plus this one makes
    // two.
    EXPECT_EQ(view_.failures.size(), 2);
}

} // namespace
