// The objects file: its exact bytes, a full round trip through real PNG records, the size-and-outline
// field, a table of damaged files that must be refused whole, and a table of files weighed against
// the whole file's budget of pixels (these tables also run under the address and undefined-behaviour
// sanitizers).
#include "EditorTestSupport.h"
#include "common/LittleEndianStream.h"
#include "common/PictureCodecs.h"
#include "editor/ObjectsFile.h"
#include "support/BlankPng.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <stop_token>

using editor::CanvasContents;
using editor::HeaderSettings;
using editor::ObjectsFileContents;
using editor::ObjectsFileFault;
using editor::readObjectsFile;
using editor::writeObjectsFile;

namespace {

// A canvas with nothing on it: no background picture, no objects.
struct BareCanvas : OpenCanvas {
    BareCanvas() { canvas.backgroundPic = QImage(); }
};

QByteArray written(const HeaderSettings& header, const editor::DragCanvasModel& canvas) {
    QString why;
    const std::optional<QByteArray> bytes = writeObjectsFile(header, canvas, &why);
    EXPECT_TRUE(bytes.has_value()) << why.toStdString();
    return bytes.value_or(QByteArray());
}

QByteArray le32(quint32 v) {
    char raw[4];
    qToLittleEndian(v, raw);
    return QByteArray(raw, 4);
}

QByteArray le64(double v) {
    quint64 bits = 0;
    std::memcpy(&bits, &v, 8);
    char raw[8];
    qToLittleEndian(bits, raw);
    return QByteArray(raw, 8);
}

// A 6 x 4 picture with a clear left half and a half-clear corner.
QImage pictureWithAlpha() {
    QImage picture(6, 4, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30, 255));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 3; ++x) {
            picture.setPixelColor(x, y, QColor(0, 0, 0, 0));
        }
    }
    picture.setPixelColor(5, 3, QColor(255, 0, 0, 128));
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage greyMaskOf(const QImage& picture) {
    QImage mask(picture.size(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int clear = 255 - qAlpha(picture.pixel(x, y));
            mask.setPixel(x, y, qRgb(clear, clear, clear));
        }
    }
    return mask;
}

// Straight ARGB words, to compare pictures whatever their format.
QImage straight(const QImage& picture) {
    return picture.convertToFormat(QImage::Format_ARGB32);
}

ObjectsFileFault faultOf(const QByteArray& bytes) {
    return readObjectsFile(bytes).fault;
}

// Fields 1 to 5 with an empty header text.
constexpr qsizetype kEmptyHeaderBytes = 47 - 12 - 4 - 4;

// A well-formed file of one text object with no pictures, and the offsets of its fields.
struct OneObjectFile {
    QByteArray bytes;
    qsizetype objectStart = 0;
    qsizetype countAt = 0;
    OneObjectFile() {
        BareCanvas bare;
        auto text = textObject(QStringLiteral("hi"));
        text->Image = QImage(); // no stored rendering: both picture lengths are 0
        text->mask = QImage();
        bare.canvas.AddPic(text);
        bytes = written(HeaderSettings{}, bare.canvas);
        countAt = kEmptyHeaderBytes + 12 + 4;
        objectStart = countAt + 4;
    }
    // The scale's offset inside the record: after the two picture lengths and isText.
    static constexpr qsizetype kScale = 4 + 4 + 1;
};

} // namespace

TEST(ObjectsFile, AnEmptyCompositionIsExactly47BytesAndTheHeaderTextAddsItsLength) {
    BareCanvas bare;
    bare.canvas.backgroundColor = QColor(1, 2, 3);
    const HeaderSettings header{false, QColor(255, 255, 0), true, QString(), QColor(4, 5, 6)};
    QByteArray golden;
    golden += char(0);                         // header off
    golden += le32(255) + le32(255) + le32(0); // header colour
    golden += char(1);                         // gradient on
    golden += char(0);                         // empty text
    golden += le32(4) + le32(5) + le32(6);     // header text colour
    golden += le32(1) + le32(2) + le32(3);     // background colour
    golden += le32(0);                         // no background picture
    golden += le32(0);                         // no objects
    const QByteArray bytes = written(header, bare.canvas);
    EXPECT_EQ(bytes.size(), 47);
    EXPECT_EQ(bytes, golden);

    HeaderSettings withText = header;
    withText.text = QStringLiteral("CQ de ÄB1C"); // 11 bytes in UTF-8
    EXPECT_EQ(written(withText, bare.canvas).size(), 47 + 11);
}

TEST(ObjectsFile, AFullCompositionComesBackEqualAndInStackingOrder) {
    BareCanvas source;
    source.canvas.backgroundColor = QColor(12, 34, 56);
    QImage background(640, 512, QImage::Format_RGB32);
    background.fill(QColor(90, 80, 70));
    background.setPixelColor(3, 4, QColor(1, 2, 3));
    source.canvas.backgroundPic = background;

    auto outlined = textObject(QStringLiteral("Outlined"));
    outlined->textOutline = true;
    outlined->textSize = 24;
    outlined->textBold = true;
    outlined->textColor = QColor(200, 10, 20);
    outlined->textFont = QStringLiteral("DejaVu Sans");
    outlined->x = 7;
    outlined->y = 9;
    outlined->UpdateTextPicture(false);
    const QImage alpha = pictureWithAlpha();
    auto picture = pictureObject(alpha, -40, -3, 0.75, greyMaskOf(alpha));
    auto foreign = textObject(QStringLiteral("73 de Ødegård ✓ 日本"));
    foreign->textItalic = true;
    foreign->textUnderlined = true;
    foreign->x = 100;
    foreign->y = 2000;
    foreign->UpdateTextPicture(false);
    source.canvas.AddPic(outlined);
    source.canvas.AddPic(picture);
    source.canvas.AddPic(foreign);

    const HeaderSettings header{true, QColor(1, 2, 3), true, QStringLiteral("SSTV ✓"), QColor(250, 251, 252)};
    const QByteArray bytes = written(header, source.canvas);

    const std::optional<ObjectsFileContents> read = readObjectsFile(bytes).contents;
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->header.on, true);
    EXPECT_EQ(read->header.colour, header.colour);
    EXPECT_EQ(read->header.gradient, true);
    EXPECT_EQ(read->header.text, header.text);
    EXPECT_EQ(read->header.textColour, header.textColour);
    const CanvasContents& c = read->canvas;
    EXPECT_EQ(c.backgroundColor, QColor(12, 34, 56));
    EXPECT_EQ(straight(c.backgroundPic), straight(background));
    ASSERT_EQ(c.pics.size(), 3u);

    const DragPic& first = *c.pics[0];
    EXPECT_TRUE(first.isText);
    EXPECT_EQ(first.textString, QStringLiteral("Outlined"));
    EXPECT_EQ(first.textSize, 24);
    EXPECT_TRUE(first.textOutline);
    EXPECT_TRUE(first.textBold);
    EXPECT_EQ(first.textColor, QColor(200, 10, 20));
    EXPECT_EQ(first.textFont, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(first.x, 7);
    EXPECT_EQ(first.y, 9);
    EXPECT_EQ(first.scale, 1.0);

    const DragPic& second = *c.pics[1];
    EXPECT_FALSE(second.isText);
    EXPECT_EQ(second.x, -40) << "a position left of the canvas comes back there";
    EXPECT_EQ(second.y, -3);
    EXPECT_EQ(second.scale, 0.75);
    EXPECT_EQ(second.Image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(straight(second.Image), straight(alpha)) << "transparency travels in the PNG";
    EXPECT_EQ(second.mask.convertToFormat(QImage::Format_RGB32), greyMaskOf(alpha));

    const DragPic& third = *c.pics[2];
    EXPECT_EQ(third.textString, foreign->textString);
    EXPECT_TRUE(third.textItalic);
    EXPECT_TRUE(third.textUnderlined);
    EXPECT_FALSE(third.textOutline);
    EXPECT_EQ(third.y, 2000);

    // The outlined size field holds 1048 in the file.
    const qsizetype backgroundAt = kEmptyHeaderBytes + header.text.toUtf8().size() + 12;
    const qsizetype backgroundLength = qFromLittleEndian<quint32>(bytes.constData() + backgroundAt);
    const qsizetype firstRecord = backgroundAt + 4 + backgroundLength + 4;
    const qsizetype imageLength = qFromLittleEndian<quint32>(bytes.constData() + firstRecord);
    const qsizetype maskAt = firstRecord + 4 + imageLength;
    const qsizetype maskLength = qFromLittleEndian<quint32>(bytes.constData() + maskAt);
    const qsizetype sizeAt =
        maskAt + 4 + maskLength + 1 + 8 + 1 + 12 + 1 + qsizetype(first.textFont.toUtf8().size()) + 1;
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + sizeAt), 1048u);
}

TEST(ObjectsFile, TheSizeFieldSplitsIntoSizeAndOutline) {
    struct Case {
        quint32 stored;
        qint64 size;
        bool outline;
    };
    for (const Case& c : {Case{1048, 24, true}, Case{24, 24, false}, Case{3096, 24, false},
                          Case{1024, 0, true}, Case{1023, 1023, false}, Case{0xFFFFFFFF, 1023, false}}) {
        SCOPED_TRACE(c.stored);
        const editor::SizeAndOutline split = editor::splitSizeField(c.stored);
        EXPECT_EQ(split.size, c.size);
        EXPECT_EQ(split.outline, c.outline);
    }
    EXPECT_EQ(editor::sizeField(24, true), 1048u);
    EXPECT_EQ(editor::sizeField(24, false), 24u);
}

TEST(ObjectsFile, DamagedFilesAreRefusedWhole) {
    const OneObjectFile good;
    ASSERT_TRUE(readObjectsFile(good.bytes).contents.has_value());

    // Cut anywhere, at every field boundary and inside every field.
    for (qsizetype length = 0; length < good.bytes.size(); ++length) {
        EXPECT_EQ(faultOf(good.bytes.left(length)), ObjectsFileFault::Damaged) << "cut at " << length;
    }

    struct Case {
        const char* name;
        std::function<QByteArray()> bytes;
    };
    const auto patched = [&good](qsizetype at, const QByteArray& with) {
        QByteArray bytes = good.bytes;
        bytes.replace(at, with.size(), with);
        return bytes;
    };
    const std::vector<Case> cases{
        {"a count of 0xFFFFFFFF", [&] { return patched(good.countAt, le32(0xFFFFFFFF)); }},
        {"a count one beyond the records", [&] { return patched(good.countAt, le32(2)); }},
        {"a background length beyond the end", [&] { return patched(good.countAt - 4, le32(0xFFFFFF00)); }},
        {"a picture length beyond the end", [&] { return patched(good.objectStart, le32(1000)); }},
        {"a picture of bytes that are not PNG",
         [&] {
             QByteArray bytes = good.bytes;
             bytes.replace(good.objectStart, 4, le32(16) + QByteArray(16, 'x'));
             return bytes;
         }},
        // As the background: a text object's stored rendering is not decoded, it is rendered anew.
        {"a PNG cut short",
         [&] {
             const QByteArray png = pictures::encodePng(pictureWithAlpha());
             const QByteArray cut = png.left(png.size() - 20);
             QByteArray bytes = good.bytes;
             bytes.replace(good.countAt - 4, 4, le32(quint32(cut.size())) + cut);
             return bytes;
         }},
        {"a NaN scale",
         [&] { return patched(good.objectStart + OneObjectFile::kScale, le64(std::nan(""))); }},
        {"an infinite scale",
         [&] {
             return patched(good.objectStart + OneObjectFile::kScale,
                            le64(std::numeric_limits<double>::infinity()));
         }},
        {"a header text longer than the file", [&] { return patched(1 + 12 + 1, QByteArray(1, char(200))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(faultOf(c.bytes()), ObjectsFileFault::Damaged);
    }
}

TEST(ObjectsFile, OddButHarmlessFieldsAreTakenSafely) {
    const OneObjectFile good;
    // A colour component of 300 keeps its low eight bits (44).
    QByteArray bytes = good.bytes;
    bytes.replace(good.objectStart + OneObjectFile::kScale + 8 + 1, 4, le32(300));
    std::optional<ObjectsFileContents> read = readObjectsFile(bytes).contents;
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->canvas.pics.at(0)->textColor, QColor(44, 0, 0));

    // A mask of another size than its picture is dropped, the object kept.
    BareCanvas bare;
    const QImage picture = pictureWithAlpha();
    bare.canvas.AddPic(pictureObject(picture, 5, 5, 1.0, QImage(3, 3, QImage::Format_RGB32)));
    read = readObjectsFile(written(HeaderSettings{}, bare.canvas)).contents;
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->canvas.pics.size(), 1u);
    EXPECT_TRUE(read->canvas.pics[0]->mask.isNull());
    EXPECT_EQ(straight(read->canvas.pics[0]->Image), straight(picture));
}

TEST(ObjectsFile, TakingAFileReplacesTheCanvasAndRendersTextAnew) {
    OpenCanvas open;
    auto old = textObject(QStringLiteral("old"));
    open.canvas.AddPic(old);
    open.canvas.editingPic = old;
    open.canvas.mDragging = old;

    auto text = textObject(QStringLiteral("fresh"));
    text->Image = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
    text->Image.fill(Qt::red); // a stale rendering that must not be shown
    CanvasContents contents;
    contents.backgroundColor = QColor(9, 9, 9);
    contents.pics = {text};
    const int repaints = open.neighbours.repaints;
    open.canvas.ReplaceContents(contents);

    EXPECT_TRUE(open.canvas.backgroundPic.isNull()) << "a file without a background picture leaves none";
    EXPECT_EQ(open.canvas.backgroundColor, QColor(9, 9, 9));
    ASSERT_EQ(open.canvas.mPics.size(), 1u);
    EXPECT_EQ(open.canvas.mPics[0], text);
    EXPECT_EQ(open.canvas.editingPic, nullptr);
    EXPECT_EQ(open.canvas.mDragging, nullptr);
    EXPECT_GT(text->Image.width(), 4) << "rendered from its fields";
    EXPECT_FALSE(onEditingBackground(*text));
    EXPECT_EQ(open.neighbours.repaints, repaints) << "the Load handler asks for the paint";
}

namespace {

// An objects file put together field by field, as a damaged or hostile one may be: an empty header,
// a background picture, then the object count and the records added after it.
class RawObjectsFile {
public:
    RawObjectsFile(const QByteArray& backgroundPng, quint32 count) {
        out_.writeBytes(QByteArray(kEmptyHeaderBytes, '\0'));
        colour();
        picture(backgroundPng);
        out_.writeUInt32(count);
    }
    RawObjectsFile& object(const QByteArray& imagePng, const QByteArray& maskPng) {
        return record(imagePng, maskPng, false, QString(), 24);
    }
    RawObjectsFile& text(const QString& text, quint32 size) { return record({}, {}, true, text, size); }
    RawObjectsFile& objects(int count, const QByteArray& imagePng, const QByteArray& maskPng) {
        for (int i = 0; i < count; ++i) {
            object(imagePng, maskPng);
        }
        return *this;
    }
    QByteArray bytes() const { return out_.bytes(); }

private:
    void colour() {
        for (int i = 0; i < 3; ++i) {
            out_.writeUInt32(0);
        }
    }
    void picture(const QByteArray& png) {
        out_.writeUInt32(quint32(png.size()));
        out_.writeBytes(png);
    }
    RawObjectsFile& record(const QByteArray& imagePng, const QByteArray& maskPng, bool isText,
                           const QString& text, quint32 size) {
        picture(imagePng);
        picture(maskPng);
        out_.writeBool(isText);
        out_.writeDouble(1.0);
        out_.writeBool(false);
        colour();
        out_.writeShortString(QString());
        out_.writeBool(false);
        out_.writeUInt32(size);
        out_.writeShortString(text);
        out_.writeBool(false);
        out_.writeInt32(0);
        out_.writeInt32(0);
        return *this;
    }

    LittleEndianWriter out_;
};

// The PNG file with a byte of its pixel data changed: its checksums no longer match.
QByteArray damagedPixels(QByteArray png) {
    // The last 16 bytes are the pixel chunk's checksum and the end chunk; the byte before them is
    // the last of the pixel data.
    png[png.size() - 17] = char(png[png.size() - 17] ^ 0x55);
    return png;
}

} // namespace

namespace {

// Pictures at the size of the canvas and at the decoders' own limit for one picture (8192 x 8192, as
// in a hostile file of 783 KB that held four of them), small in bytes.
struct BlankPictures {
    QByteArray canvas = test_support::blankPng(1024, 768);
    QByteArray limit = test_support::blankPng(8192, 8192);
};

const BlankPictures& blank() {
    static const BlankPictures pictures;
    return pictures;
}

// A line of the widest characters at the largest size renders 16384 pixels wide and over a thousand
// high, besides its mask.
const QString kLongLine(255, QLatin1Char('W'));

// How a composition's limit is put to the user.
const QString kLimitInWords =
    QStringLiteral("(512 MB of pictures in memory, such as eight photos of 12 megapixels)");

QString tooLarge(const QString& what) {
    return QStringLiteral("The file is too large for an objects file: ") + what +
           QStringLiteral(", goes beyond what one composition may hold ") + kLimitInWords +
           QStringLiteral(". Where it was made, save it again with fewer or smaller pictures.");
}

} // namespace

TEST(ObjectsFile, WhatTheEditorCanHoldLoadsWithinTheBudget) {
    using editor::kObjectBytes;
    using editor::kObjectsFileByteBudget;
    ASSERT_EQ(qint64(8192) * 8192, pictures::kMaxImagePixels);
    const qint64 mostObjects = kObjectsFileByteBudget / kObjectBytes;
    ASSERT_EQ(mostObjects, 16384);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"a picture at the reader's limit with its mask beside a canvas-sized background",
         RawObjectsFile(blank().canvas, 1).object(blank().limit, blank().limit).bytes()},
        {"as many empty objects as the budget holds",
         RawObjectsFile({}, quint32(mostObjects)).objects(int(mostObjects), {}, {}).bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const editor::ObjectsFileReading reading = readObjectsFile(c.bytes);
        EXPECT_EQ(reading.fault, ObjectsFileFault::None) << reading.failure.toStdString();
        EXPECT_TRUE(reading.contents.has_value());
    }
}

TEST(ObjectsFile, HostileFilesAreRefusedWithoutDecodingAPicture) {
    using editor::kObjectBytes;
    using editor::kObjectsFileByteBudget;
    const QByteArray& canvasPng = blank().canvas;
    const QByteArray& limitPng = blank().limit;
    ASSERT_LT(limitPng.size(), 100 * 1024) << "small in bytes, like the hostile file";
    const qint64 mostObjects = kObjectsFileByteBudget / kObjectBytes;

    struct Case {
        const char* name;
        QByteArray bytes;
        ObjectsFileFault fault;
        QString failure; // the whole message where it names what did not fit
    };
    const Case cases[] = {
        {"a background one row beyond a single picture's limit",
         RawObjectsFile(test_support::blankPng(8192, 8193), 0).bytes(), ObjectsFileFault::TooLarge,
         tooLarge(QStringLiteral("the background picture, 8192 x 8193 pixels"))},
        {"a background at the limit beside an object at the limit",
         RawObjectsFile(limitPng, 1).object(limitPng, {}).bytes(), ObjectsFileFault::TooLarge,
         tooLarge(QStringLiteral("picture 1, 8192 x 8192 pixels"))},
        {"four pictures at that limit", RawObjectsFile({}, 2).objects(2, limitPng, limitPng).bytes(),
         ObjectsFileFault::TooLarge, tooLarge(QStringLiteral("picture 2, 8192 x 8192 pixels"))},
        {"twelve pictures at that limit",
         RawObjectsFile({}, 6).objects(6, limitPng, limitPng).bytes(),
         ObjectsFileFault::TooLarge,
         {}},
        {"one empty object more than the budget holds",
         RawObjectsFile({}, quint32(mostObjects + 1)).objects(int(mostObjects + 1), {}, {}).bytes(),
         ObjectsFileFault::TooLarge, tooLarge(QStringLiteral("16385 objects"))},
        {"a flood of text objects each rendering 16384 pixels wide",
         [] {
             RawObjectsFile file({}, 50);
             for (int i = 0; i < 50; ++i) {
                 file.text(kLongLine, 1023);
             }
             return file.bytes();
         }(),
         ObjectsFileFault::TooLarge,
         {}},
        // Refused for its size although its pixels are damaged: it was weighed before it was decoded.
        {"pictures beyond the budget with damaged pixels",
         RawObjectsFile(damagedPixels(limitPng), 1).object(damagedPixels(limitPng), {}).bytes(),
         ObjectsFileFault::TooLarge,
         {}},
        {"a picture within the budget with damaged pixels",
         RawObjectsFile(damagedPixels(canvasPng), 0).bytes(),
         ObjectsFileFault::Damaged,
         {}},
        // Its height's top byte changed claims 1024 x 855,638,784, which its header's checksum denies.
        {"a picture whose header is damaged",
         RawObjectsFile(QByteArray(canvasPng).replace(20, 1, "3"), 0).bytes(),
         ObjectsFileFault::Damaged,
         {}},
        {"a picture cut short",
         RawObjectsFile(canvasPng.left(canvasPng.size() / 2), 0).bytes(),
         ObjectsFileFault::Damaged,
         {}},
        {"a picture length of 1 GiB in a small file",
         RawObjectsFile({}, 0).bytes().replace(kEmptyHeaderBytes + 12, 4, le32(1u << 30)),
         ObjectsFileFault::Damaged,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const editor::ObjectsFileReading reading = readObjectsFile(c.bytes);
        EXPECT_EQ(reading.fault, c.fault);
        EXPECT_FALSE(reading.contents.has_value());
        if (c.fault == ObjectsFileFault::TooLarge) {
            EXPECT_TRUE(
                reading.failure.startsWith(QStringLiteral("The file is too large for an objects file: ")))
                << reading.failure.toStdString();
            EXPECT_TRUE(reading.failure.contains(QStringLiteral(" pixels, ")) ||
                        reading.failure.contains(QStringLiteral(" objects, ")))
                << "names what did not fit: " << reading.failure.toStdString();
            if (!c.failure.isEmpty()) {
                EXPECT_EQ(reading.failure, c.failure);
            }
        } else {
            EXPECT_EQ(reading.failure, QStringLiteral("It is not an objects file, or it is damaged."));
        }
    }
}

TEST(ObjectsFile, ATextObjectWeighsItsRenderingAndMaskAlikeOnLoadAndOnSave) {
    using editor::kObjectBytes;
    // A text object stored without its rendering, as a file of 125 bytes may hold it: the canvas
    // renders it when it takes it, and holds the rendering and its mask.
    const QByteArray bytes = RawObjectsFile({}, 1).text(QStringLiteral("CQ CQ"), 240).bytes();
    DragPic measured;
    measured.isText = true;
    measured.textString = QStringLiteral("CQ CQ");
    measured.textSize = 240;
    measured.scale = 1.0;
    const QSize rendering = measured.textPictureSize();
    ASSERT_FALSE(rendering.isEmpty());
    const qint64 exact = kObjectBytes + qint64(rendering.width()) * rendering.height() * (4 + 1);

    // Just within and just beyond the budget, for Load.
    for (const qint64 budgetBytes : {exact, exact - 1}) {
        SCOPED_TRACE(budgetBytes - exact);
        LittleEndianReader in(bytes);
        ASSERT_TRUE(in.skip(kEmptyHeaderBytes));
        editor::ObjectsBudget budget(budgetBytes);
        CanvasContents contents;
        EXPECT_EQ(editor::ReadObjects(in, contents, budget), budgetBytes == exact);
        EXPECT_EQ(budget.exceeded(), budgetBytes != exact);
        if (budgetBytes != exact) {
            EXPECT_EQ(
                budget.refused(),
                QStringLiteral("text 1, %1 x %2 pixels").arg(rendering.width()).arg(rendering.height()));
        }
    }

    // Loaded onto the canvas, rendered there, it weighs the same for Save and is written again.
    const editor::ObjectsFileReading reading = readObjectsFile(bytes);
    ASSERT_TRUE(reading.contents.has_value()) << reading.failure.toStdString();
    BareCanvas bare;
    bare.canvas.ReplaceContents(reading.contents->canvas);
    ASSERT_EQ(bare.canvas.mPics.at(0)->Image.size(), rendering);
    for (const qint64 budgetBytes : {exact, exact - 1}) {
        SCOPED_TRACE(budgetBytes - exact);
        editor::ObjectsBudget budget(budgetBytes);
        EXPECT_EQ(editor::weighComposition(bare.canvas.backgroundPic, bare.canvas.mPics, budget),
                  budgetBytes == exact);
    }
    QString why;
    EXPECT_TRUE(writeObjectsFile(HeaderSettings{}, bare.canvas, &why).has_value()) << why.toStdString();
}

TEST(ObjectsFile, AFileBeyondTheLargestSizeIsRefusedUnread) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("huge.obj")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1 GiB of file: sparse, so it costs the disk nothing.
    ASSERT_TRUE(file.resize(qint64(1) << 30));
    file.close();
    const editor::ObjectsFileReading reading = editor::readObjectsFileAt(file.fileName());
    EXPECT_EQ(reading.fault, ObjectsFileFault::TooLarge);
    EXPECT_FALSE(reading.contents.has_value());

    const editor::ObjectsFileReading missing =
        editor::readObjectsFileAt(folder.filePath(QStringLiteral("gone.obj")));
    EXPECT_EQ(missing.fault, ObjectsFileFault::Unreadable);
    EXPECT_FALSE(missing.failure.isEmpty());
}

namespace {

// A camera photo's worth of smooth colour at its own size, as Load Image adds it.
QImage photo(int w, int h) {
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            line[x] = qRgb(x * 255 / w, y * 255 / h, (x / 16 + y / 16) & 255);
        }
    }
    return picture;
}

} // namespace

TEST(ObjectsFile, CompositionsOfPhotosAreSavedAndLoadBackEqual) {
    struct Case {
        const char* name;
        std::vector<QSize> photos;
    };
    const Case cases[] = {
        {"a 4000 x 3000 photo", {QSize(4000, 3000)}},
        {"a 1920 x 1080 photo", {QSize(1920, 1080)}},
        {"two photos together", {QSize(1920, 1080), QSize(1600, 1200)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenCanvas open; // a 1024 x 768 canvas, its white background picture
        for (const QSize size : c.photos) {
            ASSERT_TRUE(open.canvas.AddPictureFrom(photo(size.width(), size.height()), 10, 20));
            open.canvas.mPics.back()->scale = 640.0 / size.width(); // shrunk with the wheel
        }
        QString why;
        const std::optional<QByteArray> bytes = writeObjectsFile(HeaderSettings{}, open.canvas, &why);
        ASSERT_TRUE(bytes.has_value()) << why.toStdString();
        const editor::ObjectsFileReading reading = readObjectsFile(*bytes);
        ASSERT_TRUE(reading.contents.has_value()) << reading.failure.toStdString();
        const CanvasContents& back = reading.contents->canvas;
        EXPECT_EQ(straight(back.backgroundPic), straight(open.canvas.backgroundPic));
        ASSERT_EQ(back.pics.size(), open.canvas.mPics.size());
        for (std::size_t i = 0; i < back.pics.size(); ++i) {
            const DragPic& was = *open.canvas.mPics[i];
            const DragPic& is = *back.pics[i];
            EXPECT_EQ(is.Image.size(), was.Image.size());
            EXPECT_TRUE(straight(is.Image) == straight(was.Image));
            EXPECT_TRUE(is.mask == was.mask);
            EXPECT_EQ(is.scale, was.scale);
            EXPECT_EQ(is.x, 10);
            EXPECT_EQ(is.y, 20);
        }
    }
}

TEST(ObjectsFile, AFileOfAnEarlierBuildWithA12MegapixelPhotoLoads) {
    // As earlier builds wrote it: the photo, and its mask in three colours, black throughout.
    const QImage picture = photo(4000, 3000);
    QImage mask(picture.size(), QImage::Format_RGB32);
    mask.fill(QColor(0, 0, 0));
    const QByteArray bytes =
        RawObjectsFile({}, 1).object(pictures::encodePng(picture), pictures::encodePng(mask)).bytes();
    ASSERT_LT(bytes.size(), 1 << 20);
    const editor::ObjectsFileReading reading = readObjectsFile(bytes);
    ASSERT_TRUE(reading.contents.has_value()) << reading.failure.toStdString();
    const DragPic& pic = *reading.contents->canvas.pics.at(0);
    EXPECT_TRUE(straight(pic.Image) == straight(picture));
    EXPECT_EQ(pic.mask.size(), picture.size());
    EXPECT_EQ(pic.mask.format(), QImage::Format_Grayscale8) << "one byte a pixel";
    EXPECT_EQ(qRed(pic.mask.pixel(1234, 2345)), 0);
}

TEST(ObjectsFile, SaveWritesOnlyWhatLoadTakesBackAndNamesWhatDoesNotFit) {
    // Two pictures at the reader's limit do not fit one file.
    BareCanvas bare;
    const QImage limit(8192, 8192, QImage::Format_RGB32);
    bare.canvas.AddPic(pictureObject(limit, 0, 0, 1.0, QImage()));
    bare.canvas.AddPic(pictureObject(limit, 0, 0, 1.0, QImage()));
    QString why;
    EXPECT_FALSE(writeObjectsFile(HeaderSettings{}, bare.canvas, &why).has_value());
    EXPECT_EQ(why, QStringLiteral("The composition is too large for an objects file: picture 2, 8192 x 8192 "
                                  "pixels, goes beyond what one composition may hold ") +
                       kLimitInWords +
                       QStringLiteral(". Remove an object or make it smaller, then save again."));
}

namespace {

// Photo n of a large composition: 4000 x 3000, a colour and a pattern of bars of its own, quick to
// compress and to compare.
QImage numberedPhoto(int n) {
    QImage picture(4000, 3000, QImage::Format_RGB32);
    picture.fill(QColor(30 * n, 255 - 30 * n, 11 * n));
    for (int y = n; y < picture.height(); y += 89 + n) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); x += 7 * n) {
            line[x] = qRgb(n, 2 * n, 255 - n);
        }
    }
    return picture;
}

QString refusedPicture(int number) {
    return QStringLiteral(
               "Picture %1, 4000 x 3000 pixels, cannot be added: with what the canvas holds it would "
               "go beyond what one composition may hold ")
               .arg(number) +
           kLimitInWords +
           QStringLiteral(
               ", and the objects file could not keep it. Remove a picture from the canvas, or add a "
               "smaller copy of this one.");
}

// A file's bytes that count what is read of them.
class CountingBuffer final : public QBuffer {
public:
    explicit CountingBuffer(const QByteArray& bytes) : bytes_(bytes) { setBuffer(&bytes_); }
    qint64 bytesRead = 0;

protected:
    qint64 readData(char* data, qint64 most) override {
        const qint64 read = QBuffer::readData(data, most);
        bytesRead += std::max<qint64>(read, 0);
        return read;
    }

private:
    QByteArray bytes_;
};

} // namespace

TEST(ObjectsFile, SixPhotosOf12MegapixelsAreCompressedOnceAndLoadBackEqual) {
    constexpr int kPhotos = 6;
    QByteArray bytes;
    qint64 rowsCompressed = 0;
    {
        OpenCanvas open;
        for (int n = 1; n <= kPhotos; ++n) {
            ASSERT_EQ(open.canvas.refusalToAdd(QSize(4000, 3000)), std::nullopt) << "photo " << n;
            ASSERT_TRUE(open.canvas.AddPictureFrom(numberedPhoto(n), 10 * n, 20 * n));
        }
        QBuffer device(&bytes);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        QString why;
        ASSERT_TRUE(editor::writeObjectsFile(device, HeaderSettings{}, editor::snapshotOf(open.canvas), &why,
                                             [&rowsCompressed](int) { ++rowsCompressed; }))
            << why.toStdString();
    } // the canvas goes before the file is read back: one composition in memory at a time
    EXPECT_EQ(rowsCompressed, 512 + kPhotos * (3000 + 3000))
        << "the background, then each photo and its mask, through the compressor once";

    const editor::ObjectsFileReading reading = readObjectsFile(bytes);
    ASSERT_TRUE(reading.contents.has_value()) << reading.failure.toStdString();
    const CanvasContents& back = reading.contents->canvas;
    ASSERT_EQ(back.pics.size(), std::size_t(kPhotos));
    QImage clear(4000, 3000, QImage::Format_Grayscale8);
    clear.fill(0);
    for (int n = 1; n <= kPhotos; ++n) {
        SCOPED_TRACE(n);
        const DragPic& pic = *back.pics[std::size_t(n - 1)];
        EXPECT_EQ(pic.Image.format(), QImage::Format_RGB32) << "held as an added photo is";
        EXPECT_TRUE(pic.Image == numberedPhoto(n));
        EXPECT_TRUE(pic.mask == clear);
        EXPECT_EQ(pic.x, 10 * n);
        EXPECT_EQ(pic.y, 20 * n);
    }
}

TEST(ObjectsFile, TheEditorAddsNoPictureThatAFileCouldNotHold) {
    // Eight photos of 12 megapixels fit beside the canvas's background (one photo and its mask shared by
    // every object here, to spare the test's memory: the weighing counts what each object holds).
    const QImage photo = numberedPhoto(1);
    QImage mask(photo.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    OpenCanvas open;
    int added = 0;
    while (!open.canvas.refusalToAdd(photo.size()) && added < 100) {
        open.canvas.AddPic(pictureObject(photo, 0, 0, 1.0, mask));
        ++added;
    }
    EXPECT_EQ(added, 8);
    EXPECT_EQ(open.canvas.refusalToAdd(photo.size()).value_or(QString()), refusedPicture(9));
    // A text object is no picture: the ninth picture keeps its number.
    open.canvas.AddPic(textObject(QStringLiteral("CQ")));
    EXPECT_EQ(open.canvas.refusalToAdd(photo.size()).value_or(QString()), refusedPicture(9));
    open.canvas.mPics.pop_back();

    // What the editor made is saved, and Load takes it whole: its weighing passes and the reading goes
    // on to decode the pictures (stopped after the first, to spare the test's memory).
    QString why;
    const std::optional<QByteArray> eight = writeObjectsFile(HeaderSettings{}, open.canvas, &why);
    ASSERT_TRUE(eight.has_value()) << why.toStdString();
    std::stop_source stop;
    const editor::ObjectsFileReading reading =
        readObjectsFile(*eight, stop.get_token(), [&stop](qint64) { stop.request_stop(); });
    EXPECT_EQ(reading.fault, ObjectsFileFault::Stopped) << reading.failure.toStdString();

    // A ninth put there past the editor: Save names it and says what to do.
    open.canvas.AddPic(pictureObject(photo, 0, 0, 1.0, mask));
    EXPECT_FALSE(writeObjectsFile(HeaderSettings{}, open.canvas, &why).has_value());
    EXPECT_EQ(why, QStringLiteral("The composition is too large for an objects file: picture 9, 4000 x 3000 "
                                  "pixels, goes beyond what one composition may hold ") +
                       kLimitInWords +
                       QStringLiteral(". Remove an object or make it smaller, then save again."));

    // A file of nine is refused by Load from the sizes it declares: of its pictures, only their headers
    // are read.
    const QByteArray photoPng = pictures::encodePng(photo);
    const QByteArray maskPng = pictures::encodePng(mask);
    CountingBuffer nine(RawObjectsFile({}, 9).objects(9, photoPng, maskPng).bytes());
    ASSERT_TRUE(nine.open(QIODevice::ReadOnly));
    const editor::ObjectsFileReading refused = readObjectsFile(nine);
    EXPECT_EQ(refused.fault, ObjectsFileFault::TooLarge);
    EXPECT_EQ(refused.failure, tooLarge(QStringLiteral("picture 9, 4000 x 3000 pixels")));
    EXPECT_LT(nine.bytesRead, 9 * (46 + 2 * 33) + 200) << "of " << nine.size() << " bytes";
}
