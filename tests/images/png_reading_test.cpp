// PNG reading on its two ways: the fast reader of plain 8-bit RGB files, and libpng for every other
// kind and for any file the fast reader finds fault with. Every filter type, several data chunks and
// odd sizes read exactly as an independent reader reads them; other kinds still read; damaged files
// are refused; and the reduced reading for thumbnails averages blocks, the last ones partial.
#include "ImagesTestSupport.h"
#include "common/PictureCodecs.h"
#include "common/PlainPngReader.h"
#include "images/gallery/ImageFiles.h"

#include <QImage>
#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

namespace {

using images_test::meanDifference;
using images_test::patternBitmap;
using images_test::photoLikePicture;

struct PngLayout {
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    int filters = PNG_ALL_FILTERS;
    bool interlaced = false;
    png_size_t chunkBytes = 8192; // libpng's data chunk size
};

void appendToArray(png_structp png, png_bytep data, png_size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void flushNothing(png_structp) {}

// Samples of one row in the layout's colour type and depth, from an RGB32 row.
QByteArray samplesOf(const QRgb* row, int width, const PngLayout& layout) {
    QByteArray samples;
    for (int x = 0; x < width; ++x) {
        const QRgb p = row[x];
        QList<int> values;
        if (layout.colourType == PNG_COLOR_TYPE_GRAY) {
            values = {qGray(p)};
        } else {
            values = {qRed(p), qGreen(p), qBlue(p)};
            if (layout.colourType == PNG_COLOR_TYPE_RGB_ALPHA) {
                values << (x % 2 == 0 ? 255 : 128);
            }
        }
        for (const int v : values) {
            samples.append(char(v));
            if (layout.bitDepth == 16) {
                samples.append(char(v)); // 16-bit v * 257: stripped back to v
            }
        }
    }
    return samples;
}

// A PNG file of the picture written by libpng with the layout's filters and chunk size.
QByteArray writePng(const QImage& picture, const PngLayout& layout) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, appendToArray, flushNothing);
    png_set_compression_buffer_size(png, layout.chunkBytes);
    png_set_IHDR(png, info, png_uint_32(rgb.width()), png_uint_32(rgb.height()), layout.bitDepth,
                 layout.colourType, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, layout.filters);
    png_write_info(png, info);
    std::vector<QByteArray> rows;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < rgb.height(); ++y) {
        rows.push_back(samplesOf(reinterpret_cast<const QRgb*>(rgb.constScanLine(y)), rgb.width(), layout));
    }
    for (QByteArray& row : rows) {
        pointers.push_back(reinterpret_cast<png_bytep>(row.data()));
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

quint32 crcOf(const QByteArray& typeAndData) {
    return quint32(
        crc32(0, reinterpret_cast<const Bytef*>(typeAndData.constData()), uInt(typeAndData.size())));
}

QByteArray bigEndian(quint32 value) {
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

QByteArray chunk(const QByteArray& type, const QByteArray& data) {
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crcOf(type + data));
}

// A plain RGB file assembled by hand from its rows as stored (each with its filter byte), with
// every checksum right: a file whose only fault lies in what the rows say.
QByteArray assemblePng(int width, int height, const QByteArray& storedRows) {
    QByteArray header = bigEndian(quint32(width)) + bigEndian(quint32(height));
    header += QByteArray("\x08\x02\x00\x00\x00", 5);
    QByteArray compressed(qsizetype(compressBound(uLong(storedRows.size()))), '\0');
    uLongf length = uLongf(compressed.size());
    compress(reinterpret_cast<Bytef*>(compressed.data()), &length,
             reinterpret_cast<const Bytef*>(storedRows.constData()), uLong(storedRows.size()));
    compressed.resize(qsizetype(length));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed) +
           chunk("IEND", {});
}

// The offset of a chunk's type in the file, or -1.
qsizetype chunkAt(const QByteArray& png, const char* type) {
    return png.indexOf(type);
}

// Every byte drawn at random: each filter meets every kind of neighbourhood, ties of its
// predictor too.
QImage noisePicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    unsigned seed = 7;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = 0xff000000u | (seed >> 8);
        }
    }
    return picture;
}

// The picture as an independent reader (Qt's own) sees it, as RGB32.
QImage independentlyRead(const QByteArray& png) {
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

TEST(PngReading, PlainFilesOfEveryFilterReadExactly) {
    struct Case {
        const char* name;
        QSize size;
        int filters;
        png_size_t chunkBytes;
    };
    const Case cases[] = {
        {"none", {37, 23}, PNG_FILTER_NONE, 8192},    {"sub", {37, 23}, PNG_FILTER_SUB, 8192},
        {"up", {37, 23}, PNG_FILTER_UP, 8192},        {"average", {37, 23}, PNG_FILTER_AVG, 8192},
        {"paeth", {37, 23}, PNG_FILTER_PAETH, 8192},  {"adaptive", {640, 496}, PNG_ALL_FILTERS, 8192},
        {"one pixel", {1, 1}, PNG_ALL_FILTERS, 8192}, {"many chunks", {200, 150}, PNG_ALL_FILTERS, 97},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QImage& picture : {noisePicture(c.size.width(), c.size.height()),
                                      photoLikePicture(c.size.width(), c.size.height())}) {
            const QByteArray png = writePng(picture, {PNG_COLOR_TYPE_RGB, 8, c.filters, false, c.chunkBytes});
            ASSERT_FALSE(png.isEmpty());
            ASSERT_TRUE(pictures::readPlainPng(png, pictures::kMaxImageSide, pictures::kMaxImagePixels));
            const std::optional<QImage> read = pictures::decodePng(png);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->format(), QImage::Format_RGB32);
            EXPECT_EQ(*read, picture);
            EXPECT_EQ(*read, independentlyRead(png));
        }
    }
}

TEST(PngReading, OtherKindsOfFileReadThroughLibpng) {
    struct Case {
        const char* name;
        PngLayout layout;
    };
    const Case cases[] = {
        {"grey", {PNG_COLOR_TYPE_GRAY}},
        {"16-bit", {PNG_COLOR_TYPE_RGB, 16}},
        {"interlaced", {PNG_COLOR_TYPE_RGB, 8, PNG_ALL_FILTERS, true}},
        {"alpha", {PNG_COLOR_TYPE_RGB_ALPHA}},
    };
    const QImage picture = patternBitmap(45, 31);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray png = writePng(picture, c.layout);
        ASSERT_FALSE(png.isEmpty());
        EXPECT_FALSE(pictures::readPlainPng(png, pictures::kMaxImageSide, pictures::kMaxImagePixels));
        const std::optional<QImage> read = pictures::decodePng(png);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->size(), picture.size());
        // Decoded straight into the format the picture is kept in, pixel for pixel as another reader
        // decodes it.
        if (c.layout.colourType == PNG_COLOR_TYPE_RGB_ALPHA) {
            EXPECT_EQ(read->format(), QImage::Format_ARGB32);
            EXPECT_EQ(qAlpha(read->pixel(1, 0)), 128);
            EXPECT_EQ(*read, QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32));
        } else {
            EXPECT_EQ(read->format(), QImage::Format_RGB32);
            EXPECT_EQ(*read, independentlyRead(png));
        }
    }
}


TEST(PngReading, DamagedPlainFilesAreRefused) {
    const QImage picture = photoLikePicture(64, 48);
    const QByteArray png = writePng(picture, {});
    const qsizetype idat = chunkAt(png, "IDAT");
    ASSERT_GT(idat, 0);

    // A byte of the pixels changed, the chunk's CRC made to fit: the zlib stream no longer holds.
    QByteArray changed = png;
    const quint32 idatLength = quint32(png.mid(idat - 4, 4).toHex().toUInt(nullptr, 16));
    changed[idat + 4 + 20] = char(changed[idat + 4 + 20] ^ 0x5a);
    changed.replace(idat + 4 + qsizetype(idatLength), 4, bigEndian(crcOf(changed.mid(idat, 4 + idatLength))));

    // The pixels intact, only the data chunk's CRC wrong.
    QByteArray badCrc = png;
    badCrc[idat + 4 + qsizetype(idatLength)] = char(badCrc[idat + 4 + qsizetype(idatLength)] ^ 0x01);

    // Rows whose filter byte names no filter, every checksum right.
    QByteArray stored;
    for (int y = 0; y < 8; ++y) {
        stored += char(y == 5 ? 5 : 0) + QByteArray(8 * 3, char(y * 20));
    }
    const QByteArray badFilter = assemblePng(8, 8, stored);
    // The same rows with filters that exist read, which shows the file itself is sound.
    stored[5 * 25] = char(0);
    ASSERT_TRUE(pictures::decodePng(assemblePng(8, 8, stored)));

    // Fewer rows than the header declares.
    const QByteArray shortRows = assemblePng(8, 9, stored);

    const std::pair<const char*, QByteArray> cases[] = {
        {"pixels changed", changed},
        {"a chunk's CRC wrong", badCrc},
        {"a filter that does not exist", badFilter},
        {"rows missing", shortRows},
        {"cut inside the data", png.left(idat + 100)},
        {"no end chunk", png.left(png.size() - 12)},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_FALSE(pictures::readPlainPng(bytes, pictures::kMaxImageSide, pictures::kMaxImagePixels))
            << name;
        EXPECT_FALSE(pictures::decodePng(bytes)) << name;
    }
}

// The mean of each block of the picture, as the reduced reading should give it.
QImage blockMeans(const QImage& picture, int denominator) {
    const int width = (picture.width() + denominator - 1) / denominator;
    const int height = (picture.height() + denominator - 1) / denominator;
    QImage means(width, height, QImage::Format_RGB32);
    for (int oy = 0; oy < height; ++oy) {
        for (int ox = 0; ox < width; ++ox) {
            int sums[3] = {0, 0, 0};
            int count = 0;
            for (int y = oy * denominator; y < std::min(picture.height(), (oy + 1) * denominator); ++y) {
                for (int x = ox * denominator; x < std::min(picture.width(), (ox + 1) * denominator); ++x) {
                    const QRgb p = picture.pixel(x, y);
                    sums[0] += qRed(p);
                    sums[1] += qGreen(p);
                    sums[2] += qBlue(p);
                    ++count;
                }
            }
            means.setPixel(ox, oy,
                           qRgb((sums[0] + count / 2) / count, (sums[1] + count / 2) / count,
                                (sums[2] + count / 2) / count));
        }
    }
    return means;
}

TEST(PngReading, APlainFileTooLargeForTheFastReaderReadsThroughLibpngAlike) {
    // One pixel over 2048 x 2048 rows: the fast reader would hold all of them inflated.
    const QImage picture = photoLikePicture(2049, 2048);
    const QByteArray png = writePng(picture, {});
    ASSERT_TRUE(pictures::readPlainPng(png, pictures::kMaxImageSide, pictures::kMaxImagePixels));
    const std::optional<QImage> read = pictures::decodePng(png);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->format(), QImage::Format_RGB32);
    EXPECT_EQ(*read, picture);
    const std::optional<pictures::ScaledPicture> reduced = pictures::decodePngForHeight(png, 128);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->fullSize, picture.size());
    EXPECT_EQ(reduced->picture, blockMeans(picture, 8));
}

// The mean of each block of a picture with alpha as a smooth scaling takes it: colours weighted by
// their opacity (premultiplied), alpha averaged.
QImage premultipliedBlockMeans(const QImage& picture, int denominator) {
    const int width = (picture.width() + denominator - 1) / denominator;
    const int height = (picture.height() + denominator - 1) / denominator;
    QImage means(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int oy = 0; oy < height; ++oy) {
        for (int ox = 0; ox < width; ++ox) {
            double sums[4] = {0, 0, 0, 0};
            int count = 0;
            for (int y = oy * denominator; y < std::min(picture.height(), (oy + 1) * denominator); ++y) {
                for (int x = ox * denominator; x < std::min(picture.width(), (ox + 1) * denominator); ++x) {
                    const QRgb p = picture.pixel(x, y);
                    sums[0] += qRed(p) * qAlpha(p) / 255.0;
                    sums[1] += qGreen(p) * qAlpha(p) / 255.0;
                    sums[2] += qBlue(p) * qAlpha(p) / 255.0;
                    sums[3] += qAlpha(p);
                    ++count;
                }
            }
            reinterpret_cast<QRgb*>(means.scanLine(oy))[ox] =
                qRgba(qRound(sums[0] / count), qRound(sums[1] / count), qRound(sums[2] / count),
                      qRound(sums[3] / count));
        }
    }
    return means;
}

// The largest difference of any channel of two pictures of the same size and format.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            for (const int shift : {0, 8, 16, 24}) {
                largest = std::max(largest, std::abs(int((rowA[x] >> shift) & 0xff) - int((rowB[x] >> shift) & 0xff)));
            }
        }
    }
    return largest;
}

TEST(PngReading, ThumbnailReadingAveragesBlocksOfTheSmallestScaleWithEnoughLines) {
    struct Case {
        const char* name;
        QSize size;
        PngLayout layout;
        int denominator;
    };
    const Case cases[] = {
        {"320 x 256 by half", {320, 256}, {}, 2},
        {"640 x 496 by half", {640, 496}, {}, 2},
        {"odd sides by a quarter", {301, 517}, {}, 4},
        {"1030 x 1030 by an eighth", {1030, 1030}, {}, 8},
        {"under 128 lines: whole", {200, 100}, {}, 1},
        {"grey, through libpng", {301, 517}, {PNG_COLOR_TYPE_GRAY}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = photoLikePicture(c.size.width(), c.size.height());
        const QByteArray png = writePng(picture, c.layout);
        const std::optional<pictures::ScaledPicture> reduced = pictures::decodePngForHeight(png, 128);
        ASSERT_TRUE(reduced);
        EXPECT_EQ(reduced->fullSize, c.size);
        EXPECT_EQ(reduced->picture.format(), QImage::Format_RGB32);
        EXPECT_EQ(reduced->picture, blockMeans(*pictures::decodePng(png), c.denominator));
    }
    // A picture with alpha (every other pixel half transparent) is reduced too, by weight of opacity,
    // and its thumbnail on white is the one its whole picture gives, within rounding.
    for (const QSize size : {QSize(320, 256), QSize(1030, 1030), QSize(301, 517)}) {
        SCOPED_TRACE(size.width());
        const QByteArray translucent =
            writePng(photoLikePicture(size.width(), size.height()), {PNG_COLOR_TYPE_RGB_ALPHA});
        const std::optional<QImage> whole = pictures::decodePng(translucent);
        const std::optional<pictures::ScaledPicture> reduced = pictures::decodePngForHeight(translucent, 128);
        ASSERT_TRUE(whole && reduced);
        const int denominator = size.height() / 128 >= 8 ? 8 : size.height() / 128 >= 4 ? 4 : 2;
        EXPECT_EQ(reduced->fullSize, size);
        EXPECT_EQ(reduced->picture.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_LE(largestDifference(reduced->picture, premultipliedBlockMeans(*whole, denominator)), 1);
        const std::optional<QImage> thumbnail = images::thumbnailOf(reduced->picture, reduced->fullSize);
        const std::optional<QImage> wholeThumbnail = images::thumbnailOf(*whole, whole->size());
        ASSERT_TRUE(thumbnail && wholeThumbnail);
        ASSERT_EQ(thumbnail->size(), wholeThumbnail->size());
        // A smooth scaling of the whole picture weighs a block's edges a little otherwise than
        // averaging it first: alike on the whole, as the gallery's JPEG thumbnails are.
        EXPECT_LT(meanDifference(*thumbnail, *wholeThumbnail), 2.0);
    }
    // A damaged file is refused here too.
    EXPECT_FALSE(pictures::decodePngForHeight(writePng(photoLikePicture(320, 256), {}).left(3000), 128));
}

} // namespace
