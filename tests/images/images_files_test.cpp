// Picture files: JPEG at a quality (smaller at a low one, both readable), PNG without loss, the
// writer's refusal to overwrite, opening a file by its name's ending, damaged and unreadable files,
// and thumbnails of every proportion.
#include "ImagesTestSupport.h"
#include "common/PictureCodecs.h"
#include "common/PictureFileWriter.h"
#include "images/gallery/ImageFiles.h"
#include "images/panel/RxGalleryContainerControl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

using images_test::meanDifference;
using images_test::patternBitmap;
using images_test::photoLikePicture;

// Creates or truncates the file and writes the bytes untranslated. The ASSERT macros need a
// function that returns void; a failure ends this helper and marks the test as failed, but the
// calling test runs on. The file closes when the QFile leaves scope, so the path can be read as
// soon as this returns.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(ImageFiles, JpegAtQuality20IsMuchSmallerThanAt95AndBothRead) {
    QTemporaryDir dir;
    const QImage picture = photoLikePicture(320, 256);
    const QFileInfo low(dir.filePath("low.jpg"));
    const QFileInfo high(dir.filePath("high.jpg"));
    ASSERT_TRUE(pictures::writeImageFile(picture, low, 20, pictures::ExistingFile::Keep).written);
    ASSERT_TRUE(pictures::writeImageFile(picture, high, 95, pictures::ExistingFile::Keep).written);
    // Doubling the smaller size asks for less than half: 10 kB against 20 kB would still fail,
    // because the comparison is strict.
    EXPECT_LT(low.size() * 2, high.size()) << low.size() << " vs " << high.size();

    const std::optional<QImage> lowRead = images::TryToOpenImageFile(low);
    const std::optional<QImage> highRead = images::TryToOpenImageFile(high);
    // The pictures are dereferenced from here on, so both must be there.
    ASSERT_TRUE(lowRead && highRead);
    EXPECT_EQ(lowRead->size(), picture.size());
    EXPECT_EQ(highRead->size(), picture.size());
    // Both are the picture, the better one closer to it.
    EXPECT_LT(meanDifference(*highRead, picture), 4.0);
    EXPECT_LT(meanDifference(*lowRead, picture), 12.0);
    // The two bounds alone would accept equal errors at both qualities; this ties the higher
    // quality to the smaller difference.
    EXPECT_LT(meanDifference(*highRead, picture), meanDifference(*lowRead, picture));
}

TEST(ImageFiles, PngRoundTripIsLossless) {
    QTemporaryDir dir;
    // QImage's equality takes the format into account as well as the pixels, so this picture and
    // the one read back are both brought to RGB32 before they are compared.
    const QImage opaque = patternBitmap(333, 77).convertToFormat(QImage::Format_RGB32);
    const QFileInfo file(dir.filePath("round.png"));
    // Quality 0 is the bottom of the range, yet the picture must come back exact: for a PNG the
    // quality may not cost detail.
    ASSERT_TRUE(pictures::writeImageFile(opaque, file, 0, pictures::ExistingFile::Keep).written);
    const std::optional<QImage> read = images::TryToOpenImageFile(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->convertToFormat(QImage::Format_RGB32), opaque);

    // Transparency survives too.
    QImage translucent(5, 3, QImage::Format_ARGB32);
    // Low alpha with small colour values exposes a detour through premultiplied alpha: 10 * 40 /
    // 255 rounds to 2, and 2 * 255 / 40 comes back as 13, not 10.
    translucent.fill(qRgba(10, 20, 30, 40));
    translucent.setPixel(4, 2, qRgba(250, 0, 5, 255));
    const std::optional<QImage> back = pictures::decodePng(pictures::encodePng(translucent));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->convertToFormat(QImage::Format_ARGB32), translucent);
}

TEST(ImageFiles, TheWriterKeepsAnExistingFileOrReplacesItWhole) {
    QTemporaryDir dir;
    const QFileInfo file(dir.filePath("taken.png"));
    writeBytes(file.filePath(), "someone else's");
    // With Keep, a taken name is a failure told through the outcome, and the bytes already there
    // must survive unchanged.
    const pictures::WriteOutcome kept =
        pictures::writeImageFile(patternBitmap(8, 8), file, 0, pictures::ExistingFile::Keep);
    EXPECT_FALSE(kept.written);
    EXPECT_FALSE(kept.failure.isEmpty());
    QFile check(file.filePath());
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("someone else's"));
    check.close();

    EXPECT_TRUE(
        pictures::writeImageFile(patternBitmap(8, 8), file, 0, pictures::ExistingFile::Replace).written);
    // The old contents were plain text, so a file that opens as a picture proves the replacement
    // took place.
    EXPECT_TRUE(images::TryToOpenImageFile(file));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"taken.png"})
        << "no temporary file is left";
}

TEST(ImageFiles, ANameThatIsNeitherPngNorJpegWritesNothing) {
    QTemporaryDir dir;
    const pictures::WriteOutcome outcome = pictures::writeImageFile(
        patternBitmap(8, 8), QFileInfo(dir.filePath("picture.gif")), 80, pictures::ExistingFile::Keep);
    EXPECT_FALSE(outcome.written);
    EXPECT_FALSE(outcome.failure.isEmpty());
    // The refusal has to come before the file is created; even an empty picture.gif left behind
    // would fail here.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(ImageFiles, TheQualityTextIsItsLeadingWholeNumberWithin0To100) {
    // The number is cut, not rounded, so "85.9" gives 85. Reading stops at the first character
    // that does not belong to it ("7x" gives 7), a leading blank is skipped, and text without a
    // number counts as 0. The result is then held within the range: "150" becomes 100 and "-5"
    // becomes 0.
    const std::pair<const char*, int> cases[] = {{"85", 85}, {"85.9", 85}, {"", 0},   {"abc", 0},
                                                 {"7x", 7},  {"150", 100}, {"-5", 0}, {" 42", 42}};
    for (const auto& [text, quality] : cases) {
        EXPECT_EQ(pictures::jpegQualityOfText(QString::fromUtf8(text)), quality) << text;
    }
}

TEST(ImageFiles, TheNameAloneChoosesTheReader) {
    QTemporaryDir dir;
    const QByteArray png = pictures::encodePng(patternBitmap(6, 4));
    const QByteArray jpeg = pictures::encodeJpeg(patternBitmap(6, 4), 90);
    // The contents are pointers to the two arrays above, which must outlive the table.
    struct Case {
        const char* name;
        const QByteArray* contents;
        bool opens;
    };
    // Case does not matter and no dot is needed, so "apng" and "jpg" open, but the ending must be
    // complete: "pn" and "c.jpe" stay closed. The rows starting with "c." hold good picture data,
    // which leaves the name as the reason for their refusal. The last row shows that a wrong
    // ending is not made up for by looking at the data.
    const Case cases[] = {
        {"a.PNG", &png, true},       {"a.png", &png, true},   {"apng", &png, true},    {"b.JPG", &jpeg, true},
        {"b.jpg", &jpeg, true},      {"b.Jpeg", &jpeg, true}, {"jpg", &jpeg, true},    {"c.gif", &png, false},
        {"c.bmp", &png, false},      {"c.tif", &png, false},  {"c.jpe", &jpeg, false}, {"pn", &png, false},
        {"png-as.jpg", &png, false}, // the JPEG reader refuses PNG data
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        writeBytes(path, *c.contents);
        const std::optional<QImage> picture = images::TryToOpenImageFile(QFileInfo(path));
        EXPECT_EQ(picture.has_value(), c.opens) << c.name;
        // A refused name has no picture to measure, and the loop goes on to the remaining names
        // even after a mismatch.
        if (picture) {
            EXPECT_EQ(picture->size(), QSize(6, 4)) << c.name;
        }
    }
}

TEST(ImageFiles, NoFileAMissingFileAndDamagedDataGiveNoPicture) {
    QTemporaryDir dir;
    EXPECT_FALSE(images::TryToOpenImageFile(std::nullopt));
    // A missing file is an empty result and not an exception, unlike a file that exists but cannot
    // be read.
    EXPECT_FALSE(images::TryToOpenImageFile(QFileInfo(dir.filePath("gone.png"))));

    const QByteArray png = pictures::encodePng(patternBitmap(40, 30));
    QByteArray damaged = png;
    // XOR with a non-zero value is certain to change the byte, whatever it held; assigning a fixed
    // value might not.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55); // a chunk's CRC no longer fits
    // The endings are right for a reader to be chosen, so here it is the reader that must give up,
    // and it must do so without throwing.
    const std::pair<const char*, QByteArray> cases[] = {
        {"damaged.png", damaged},
        {"cut.png", png.left(png.size() / 2)},
        {"empty.png", QByteArray()},
        {"empty.jpg", QByteArray()},
        {"text.jpg", QByteArray("not a picture at all")},
    };
    for (const auto& [name, bytes] : cases) {
        writeBytes(dir.filePath(name), bytes);
        EXPECT_FALSE(images::TryToOpenImageFile(QFileInfo(dir.filePath(name)))) << name;
    }
}

TEST(ImageFiles, AHugeDeclaredSizeIsRefusedBeforeAnythingIsAllocated) {
    // A valid PNG header that declares 60000 x 60000 pixels.
    QByteArray png = pictures::encodePng(patternBitmap(4, 4));
    // 60000 is 0xEA60, written with the high byte first as PNG stores its integers. At four bytes
    // a pixel the declared picture would take 14.4 GB.
    const char side[4] = {0x00, 0x00, char(0xEA), 0x60};
    // The 8-byte signature and the header chunk's length and type fill bytes 0 to 15, so the width
    // lies at 16 and the height at 20.
    png.replace(16, 4, QByteArray(side, 4));
    png.replace(20, 4, QByteArray(side, 4));
    EXPECT_FALSE(pictures::decodePng(png));
}

// The figure is the process's high-water mark, in kilobytes on Linux. It never falls, so the
// difference between two readings is how far the peak rose between them.
long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Tiny files that declare far more than they hold: each is refused without the reader first
// allocating what the file declares (the process's peak memory barely moves).
TEST(ImageFiles, TinyFilesDeclaringHugeContentsAreRefusedCheaply) {
    // 57 bytes: a 4 x 4 PNG whose text chunk declares 2^31 - 1 bytes and holds 16.
    const QByteArray small = pictures::encodePng(patternBitmap(4, 4));
    // The first 33 bytes are the 8-byte signature and the 25-byte header chunk (length 4, type 4,
    // data 13, CRC 4), so the added chunk starts right behind the header.
    QByteArray hugeText = small.left(33);
    // The size is given because the text holds a zero byte, at which a plain C string would end.
    // It is 4 bytes of length, 4 of type and 16 of data.
    hugeText += QByteArray("\x7f\xff\xff\xff"
                           "tEXt"
                           "Comment\0hello!!!",
                           24);
    ASSERT_EQ(hugeText.size(), 57);
    // The same chunk declared at 100 MB with the bytes all there would still be held whole.
    QByteArray bigZtxt = small.left(33);
    // This must agree with the length spelled out in the chunk below: 100 * 1024 * 1024 is
    // 0x06400000, stored as 06 40 00 00. Change one and the other has to follow.
    const int zLength = 100 * 1024 * 1024;
    // The lower-case first letter of the type marks the chunk as ancillary, which lets a reader
    // pass over it. The last four zero bytes fill the place of the CRC.
    bigZtxt += QByteArray("\x06\x40\x00\x00"
                          "zTXt",
                          8) +
               QByteArray(zLength, 'x') + QByteArray(4, '\0');
    // The small picture's own chunks follow the large one, so its pixels are still there to be
    // read.
    bigZtxt += small.mid(33);

    // A 16 x 16 JPEG re-labelled 8000 x 8000 and cut after its first scan's header: its data ends
    // long before the picture does.
    QByteArray jpeg = pictures::encodeJpeg(patternBitmap(16, 16), 90);
    // FF C0 opens a baseline frame header and FF DA a scan. indexOf gives -1 when a marker is
    // missing, and the frame header has to precede the scan; the two assertions below check both
    // before the offsets are used.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    const qsizetype sos = jpeg.indexOf(QByteArray("\xff\xda", 2));
    ASSERT_GT(sof, 0);
    ASSERT_GT(sos, sof);
    // 8000 is 0x1F40, so the bytes are 1F and 40, high byte first.
    const char side[2] = {char(8000 >> 8), char(8000 & 0xFF)};
    // Behind the marker come a 2-byte length and a 1-byte precision, which puts the height at
    // offset 5 and the width at offset 7.
    jpeg.replace(sof + 5, 2, QByteArray(side, 2));
    jpeg.replace(sof + 7, 2, QByteArray(side, 2));
    // At most 40 bytes are kept from the scan marker on: its header and a little of the coded
    // data.
    const QByteArray cutJpeg = jpeg.left(sos + 40);

    // Taken after the test data is built, so the memory for that data is not charged to the
    // readers.
    const long before = peakResidentKilobytes();
    EXPECT_FALSE(pictures::decodePng(hugeText)) << "text chunk of 2^31 - 1 bytes";
    EXPECT_FALSE(pictures::decodeJpeg(cutJpeg)) << "8000 x 8000 JPEG of " << cutJpeg.size() << " bytes";
    const long growth = peakResidentKilobytes() - before;
    // The limit lies far below what trusting the files would cost: 8000 x 8000 pixels at four
    // bytes are 256 MB, and the text chunk declares about 2 GB.
    EXPECT_LT(growth, 10 * 1024) << "peak memory grew by " << growth << " kB";

    // A picture with a large ancillary chunk still reads: the chunk is skipped, not held.
    const std::optional<QImage> withChunk = pictures::decodePng(bigZtxt);
    ASSERT_TRUE(withChunk);
    EXPECT_EQ(withChunk->size(), QSize(4, 4));
}

// A folder under a picture's name: it exists, but cannot be read as a file.
TEST(ImageFiles, AFileThatExistsButCannotBeReadIsAReadError) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    const QFileInfo file(dir.filePath("folder.png"));
    // Absence gives an empty result, but something that is there and cannot be read throws, so a
    // caller can tell the two apart.
    EXPECT_THROW(images::TryToOpenImageFile(file), images::ImageReadError);

    // The received gallery's opener swallows it and keeps its displayed file.
    RxGalleryContainerControl gallery;
    const QString good = dir.filePath("good.png");
    writeBytes(good, pictures::encodePng(patternBitmap(4, 4)));
    // A good file has to be on display first, so that the failures below have something they could
    // wrongly replace.
    ASSERT_TRUE(gallery.TryToOpenImageFile(QFileInfo(good)));
    ASSERT_TRUE(gallery.imageFileToDisplay);
    EXPECT_EQ(gallery.imageFileToDisplay->filePath(), good);
    // Neither the read error nor the missing file may reach the caller as an exception or move
    // imageFileToDisplay.
    EXPECT_FALSE(gallery.TryToOpenImageFile(file));
    EXPECT_FALSE(gallery.TryToOpenImageFile(QFileInfo(dir.filePath("gone.jpg"))));
    EXPECT_EQ(gallery.imageFileToDisplay->filePath(), good);
}

TEST(Thumbnails, AreAlways128HighAndBoundedInWidth) {
    // An empty width means that no thumbnail is expected.
    struct Case {
        QSize picture;
        std::optional<int> width;
    };
    // The width is the picture's width * 128 / height, cut to a whole number and held within 1 to
    // 1024. 1024 x 768 gives 170.67 and so 170; 1 x 1000 gives 0.128 and is raised to 1; 10000 x
    // 10 gives 128000 and is lowered to 1024. A side of zero gives no thumbnail.
    const Case cases[] = {
        {{1024, 768}, 170},       {{320, 256}, 160},        {{640, 496}, 165}, {{100, 400}, 32},
        {{300, 128}, 300},        {{64, 64}, 128},          {{1, 1000}, 1},    {{10000, 10}, 1024},
        {{0, 100}, std::nullopt}, {{100, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        const QImage picture = c.picture.isEmpty() ? QImage(c.picture, QImage::Format_RGB32)
                                                   : patternBitmap(c.picture.width(), c.picture.height());
        const std::optional<QImage> thumbnail = images::CreateThumbnail(picture, QStringLiteral("x.png"));
        // This must stop the test on a mismatch, because the block below dereferences the expected
        // width.
        ASSERT_EQ(thumbnail.has_value(), c.width.has_value())
            << c.picture.width() << "x" << c.picture.height();
        if (thumbnail) {
            EXPECT_EQ(thumbnail->size(), QSize(*c.width, 128))
                << c.picture.width() << "x" << c.picture.height();
            EXPECT_EQ(thumbnail->depth(), 32);
        }
    }
}

TEST(Thumbnails, APictureAlready128HighIsDrawnAtItsOwnSize) {
    const QImage picture = patternBitmap(300, 128);
    const std::optional<QImage> thumbnail = images::CreateThumbnail(picture, QStringLiteral("y.jpg"));
    ASSERT_TRUE(thumbnail);
    // The width comes to 300 * 128 / 128 = 300, so nothing needs scaling, and any resampling or
    // shift would show as a changed pixel.
    EXPECT_EQ(*thumbnail, picture.convertToFormat(QImage::Format_RGB32));
    // The source is left as it was.
    EXPECT_EQ(picture, patternBitmap(300, 128));
}

} // namespace
